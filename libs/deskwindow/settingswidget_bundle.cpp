// The support bundle of the settings window's feedback page: the operator's account text, the
// configuration, the recent logs and, on request, the payments database, zipped where the
// operator chooses. Secrets stay out: the files are staged in a private copy laid out like the
// writable folder, the staged configuration has its passwords blanked and key files never go in.
#include "settingswidget.h"

#include "abstractdb.h"
#include "instanceholder.h"
#include "log.h"
#include "savefilequestion.h"
#include "settingscontent.h"
#include "userinfo.h"
#include "utillity.h"
#include "ziper.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

namespace {

// Entries of the configuration that hold passwords.
const QStringList secretEntries{QStringLiteral("proxy/pwd"), QStringLiteral("printers/KKMPassword")};

QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}

// The store's key file, the payment integrity key and every operator's private key file.
QSet<QString> keyFiles(const QString &root)
{
    QSet<QString> keys{canonical(root + QStringLiteral("payment.key")),
                       canonical(root + QStringLiteral("databases.key"))};
    const auto db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    if (!db)
        return keys;
    QStringList ids;
    db->getRegisteredUserIds(ids);
    for (const QString &id : qAsConst(ids)) {
        UserInfo user;
        if (db->getUserInfo(id.toInt(), user) && !user.privateKey.isEmpty())
            keys << canonical(user.privateKey);
    }
    return keys;
}

bool isKeyFile(const QString &path, const QSet<QString> &keys)
{
    const QString real = canonical(path);
    const QString suffix = QFileInfo(real).suffix().toLower();
    return keys.contains(real) || suffix == QLatin1String("key") || suffix == QLatin1String("pvk")
           || suffix == QLatin1String("pem");
}

// Copies root/relative into the staging folder under the same relative path.
bool stage(const QString &root, const QString &relative, const QString &staging, QString &staged)
{
    staged = staging + QLatin1Char('/') + relative;
    if (!QDir().mkpath(QFileInfo(staged).absolutePath()))
        return false;
    QFile source(root + relative);
    if (!source.copy(staged)) {
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Support bundle: %1 left out: %2").arg(relative, source.errorString()));
        return false;
    }
    return true;
}

// The staged configuration without its passwords; false (and the copy removed) when they could
// not be blanked.
bool blankSecrets(const QString &staged)
{
    {
        QSettings copy(staged, QSettings::IniFormat);
        copy.setIniCodec("UTF-8");
        for (const QString &entry : secretEntries) {
            if (copy.contains(entry))
                copy.setValue(entry, QString());
        }
        copy.sync();
        if (copy.status() == QSettings::NoError)
            return true;
    }
    QFile::remove(staged);
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Support bundle: Config.conf left out: its passwords cannot be blanked"));
    return false;
}

} // namespace

void SettingsWidget::onCollectClick()
{
    LOG_FN(Log::DefaultLogger);
    const auto *appendDb = content->findChild<QCheckBox *>(QStringLiteral("appendDbFlag"));
    const bool withDatabase = appendDb && appendDb->isChecked();
    const QString archive = SaveFileQuestion::ask(this, tr("Save to"), tr("Archive (*.zip)"));
    if (archive.isEmpty())
        return;

    const QString root = Utillity::getWritablePath();
    QTemporaryDir staging;
    if (!staging.isValid()) {
        LOG_INFO(Log::DefaultLogger, archive + QStringLiteral(" failed to compress"));
        showProblem(tr("The archive %1 could not be made: no room for its files.").arg(archive));
        return;
    }
    QStringList files;
    QString staged;

    QFile userInfo(root + QStringLiteral("userInfo.txt"));
    if (userInfo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        UserInfo user;
        if (const auto db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database")))
            db->getActiveUser(user);
        QTextStream stream(&userInfo);
        stream.setCodec("UTF-8");
        stream << user.getFields();
        stream.flush();
        userInfo.close();
        if (stage(root, QStringLiteral("userInfo.txt"), staging.path(), staged))
            files << staged;
    }
    if (QFileInfo::exists(root + QStringLiteral("Config.conf")) && stage(root, QStringLiteral("Config.conf"), staging.path(), staged)
        && blankSecrets(staged))
        files << staged;
    const QString database = QStringLiteral("databases/base.dat");
    if (withDatabase && QFileInfo::exists(root + database) && stage(root, database, staging.path(), staged))
        files << staged;
    const QSet<QString> keys = keyFiles(root);
    for (const QString &log : findRecentFiles(root + QStringLiteral("logs"), true)) {
        if (isKeyFile(log, keys))
            continue;
        if (stage(root, QDir(root).relativeFilePath(log), staging.path(), staged))
            files << staged;
    }

    Ziper ziper;
    if (ziper.zipFiles(files, archive)) {
        showProblem(QString());
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(archive).absolutePath()));
        return;
    }
    LOG_INFO(Log::DefaultLogger, archive + QStringLiteral(" failed to compress"));
    showProblem(tr("The archive %1 could not be made.").arg(archive));
}

QStringList SettingsWidget::findRecentFiles(QString folder, bool recursive)
{
    QStringList found;
    const QDir dir(folder);
    if (!dir.exists())
        return found;
    const QDate today = QDate::currentDate();
    for (const QFileInfo &entry : dir.entryInfoList()) {
        // Links stay out: a linked folder may loop, a linked file may lie anywhere.
        if (entry.isSymLink())
            continue;
        if (entry.isFile()) {
            if (entry.lastModified().date().daysTo(today) <= 7)
                found << entry.absoluteFilePath();
        } else if (recursive && entry.isDir() && entry.fileName() != QLatin1String(".")
                   && entry.fileName() != QLatin1String("..")) {
            found << findRecentFiles(entry.absoluteFilePath(), true);
        }
    }
    return found;
}
