/*
 * Builds the folder tree a started client expects inside temporary directories, then reads back
 * what the client left there. The layout comes first and once, since it links into a fixed root
 * and changes the process's current folder. Each case then takes a fresh writable folder, may seed
 * databases into it, and starts the client. The log readers and the permission scan work on the
 * paths that result.
 */
#include "clientfolders.h"

#include "storefixture.h"
#include "utillity.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

bool ClientFolders::layOut(QString &error)
{
    if (!m_root.isValid() || !QDir().mkpath(programFolder()) || !QDir().mkpath(languageFolder())) {
        error = QStringLiteral("cannot make the program folder");
        return false;
    }
    // A link name that already exists makes QFile::link fail, so a second call on the same object
    // returns false.
    bool ok = QFile::link(QStringLiteral(VELTO_PLUGIN_DIR), programFolder() + QStringLiteral("/plugins"));
    for (const QString &name : {QStringLiteral("Help_ru.qhc"), QStringLiteral("Help_ru.qch"),
                                QStringLiteral("lang_ru.qm"), QStringLiteral("lang_en.qm")})
        ok &= QFile::link(QStringLiteral(VELTO_LANGUAGE_DIR) + QLatin1Char('/') + name,
                          languageFolder() + QLatin1Char('/') + name);
    // The &= does not short-circuit: each link and the copy is attempted even after a failure, and
    // one error covers them all.
    ok &= QFile::copy(QStringLiteral(VELTO_TEST_TRANSLATION), languageFolder() + QStringLiteral("/lang_xx.qm"));
    if (!ok || !QDir::setCurrent(programFolder())) {
        error = QStringLiteral("cannot link the plug-ins, the help or the translation");
        return false;
    }
    return true;
}

QString ClientFolders::freshWritable()
{
    // The new directory exists before reset deletes the old one, so the two paths differ.
    m_data.reset(new QTemporaryDir);
    qputenv("XDG_DATA_HOME", m_data->path().toUtf8());
    return writable();
}

bool ClientFolders::seedDatabases(QString &error)
{
    return StoreFixture::createDatabases(QDir(writable()).absolutePath(), error);
}

QString ClientFolders::writable() const
{
    return Utillity::getWritablePath();
}

QString ClientFolders::monthFolder() const
{
    return writable() + QStringLiteral("logs/") + QDate::currentDate().toString(QStringLiteral("yyyy_MM"));
}

QString ClientFolders::dayFile(const QString &logger) const
{
    // An unlisted logger leaves this empty, so its file lies directly in the month folder.
    // SqlLogger on the 5th gives "/sql/log_05.txt" below it.
    QString sub;
    if (logger == QLatin1String("GateLogger"))
        sub = QStringLiteral("/gate");
    else if (logger == QLatin1String("SqlLogger"))
        sub = QStringLiteral("/sql");
    else if (logger == QLatin1String("DeviceHub"))
        sub = QStringLiteral("/device");
    return monthFolder() + sub + QStringLiteral("/log_") + QDate::currentDate().toString(QStringLiteral("dd"))
           + QStringLiteral(".txt");
}

QString ClientFolders::readAll(const QString &path)
{
    // A file that cannot be opened reads as empty text.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString ClientFolders::allLogs() const
{
    QString text;
    QDirIterator it(writable() + QStringLiteral("logs"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        text += readAll(it.next());
    return text;
}

int ClientFolders::modeOf(const QString &path)
{
    struct stat status;
    // lstat reports on a link itself, not its target.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

QStringList ClientFolders::openToOthers(const QString &path)
{
    QStringList open;
    const auto judge = [&open](const QFileInfo &entry) {
        if (entry.isSymLink())
            return;
        const int mode = modeOf(entry.absoluteFilePath());
        const bool logo = entry.isFile() && entry.absoluteDir().dirName() == QLatin1String("logos");
        // A logo fails only on write bits: 0644 & 022 is 0 and passes, 0664 leaves 020. Elsewhere
        // 0644 & 077 leaves 044 and is listed. A mode of -1 has all bits set, so it is listed too.
        if (mode & (logo ? 022 : 077))
            open << QStringLiteral("%1 %2").arg(entry.absoluteFilePath()).arg(mode, 4, 8, QLatin1Char('0'));
    };
    const QFileInfo top(path);
    // A missing path yields an empty list, just like a closed one.
    if (!top.exists())
        return open;
    judge(top);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        judge(it.fileInfo());
    }
    return open;
}
