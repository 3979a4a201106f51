// The support bundle of the settings window's feedback page: the operator's account text, the
// configuration, the recent logs and, on request, the payments database, zipped where the
// operator chooses. Secrets stay out: the files are staged in a private copy laid out like the
// writable folder, the staged configuration has its passwords blanked, the staged payments database
// its pay-out SMS codes and voucher PINs, and key files never go in.
#include "settingswidget.h"

#include "abstractdb.h"
#include "instanceholder.h"
#include "log.h"
#include "privatefiles.h"
#include "savefilequestion.h"
#include "settingscontent.h"
#include "userinfo.h"
#include "utillity.h"
#include "ziper.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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
    if (!PrivateFiles::makeFolder(QFileInfo(staged).absolutePath()))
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

void clearText(QDomElement element)
{
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
}

// A payment's fields text without the value of its field "code" (a pay-out's SMS code), or its
// attributes text without the value of its parameter "voucher" (a sold voucher's PIN). A text that
// is no XML goes whole: what it holds cannot be told.
QString blankedXml(const QString &text, bool attributes)
{
    QDomDocument document;
    if (!document.setContent(text))
        return QLatin1String("");
    if (attributes) {
        const QDomNodeList parameters = document.documentElement().elementsByTagName(QStringLiteral("parameter"));
        for (int i = 0; i < parameters.size(); ++i) {
            const QDomElement parameter = parameters.at(i).toElement();
            if (parameter.attribute(QStringLiteral("name")).trimmed().compare(QLatin1String("voucher"), Qt::CaseInsensitive) == 0)
                clearText(parameter);
        }
    } else {
        for (QDomElement field = document.documentElement().firstChildElement(); !field.isNull();
             field = field.nextSiblingElement()) {
            if ((field.tagName() == QLatin1String("field") || field.tagName() == QLatin1String("service_field"))
                && field.attribute(QStringLiteral("name")) == QLatin1String("code"))
                clearText(field);
        }
    }
    return document.toString(1);
}

// Blanks the secrets of every payment of the staged database that may hold one, then rebuilds the
// file so that no freed page keeps the old values; false with the reason when that fails.
bool blankPayments(QSqlDatabase &db, QString &error)
{
    const auto fail = [&error](const QSqlError &reason) {
        error = reason.text();
        return false;
    };
    struct Row
    {
        QVariant ptId, userId, data, attributes;
    };
    QList<Row> rows;
    QSqlQuery select(db);
    select.setForwardOnly(true);
    if (!select.exec(QStringLiteral("SELECT ptId, userId, data, attributes FROM payTransaction "
                                    "WHERE data LIKE '%\"code\"%' OR attributes LIKE '%voucher%'")))
        return fail(select.lastError());
    while (select.next()) {
        const QString attributes = select.value(3).toString();
        rows.append({select.value(0), select.value(1), blankedXml(select.value(2).toString(), false),
                     attributes.isEmpty() ? select.value(3) : QVariant(blankedXml(attributes, true))});
    }
    select.finish();
    if (!db.transaction())
        return fail(db.lastError());
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE payTransaction SET data = ?, attributes = ? WHERE ptId = ? AND userId = ?"));
    for (const Row &row : qAsConst(rows)) {
        update.addBindValue(row.data);
        update.addBindValue(row.attributes);
        update.addBindValue(row.ptId);
        update.addBindValue(row.userId);
        if (!update.exec()) {
            fail(update.lastError());
            db.rollback();
            return false;
        }
    }
    update.finish();
    if (!db.commit())
        return fail(db.lastError());
    QSqlQuery vacuum(db);
    return vacuum.exec(QStringLiteral("VACUUM")) || fail(vacuum.lastError());
}

// The staged payments database without pay-out SMS codes and voucher PINs; false (and the copy
// removed) when they could not be blanked. The live database is never opened here.
bool blankDatabaseSecrets(const QString &staged)
{
    const QString connection = QStringLiteral("supportBundleCopy");
    QString error;
    bool blanked = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(staged);
        if (db.open())
            blanked = blankPayments(db, error);
        else
            error = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (blanked)
        return true;
    QFile::remove(staged);
    LOG_INFO(Log::DefaultLogger,
             QStringLiteral("Support bundle: databases/base.dat left out: its secrets cannot be blanked: %1").arg(error));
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

    // The operator's login and key path: written only into the private staging folder, owner-only,
    // and gone with it once the archive is made.
    QFile userInfo(staging.path() + QStringLiteral("/userInfo.txt"));
    if (userInfo.open(QIODevice::WriteOnly | QIODevice::Truncate) && userInfo.setPermissions(PrivateFiles::FileMode)) {
        UserInfo user;
        if (const auto db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database")))
            db->getActiveUser(user);
        QTextStream stream(&userInfo);
        stream.setCodec("UTF-8");
        stream << user.getFields();
        stream.flush();
        userInfo.close();
        if (stream.status() == QTextStream::Ok && userInfo.error() == QFileDevice::NoError)
            files << userInfo.fileName();
    }
    if (QFileInfo::exists(root + QStringLiteral("Config.conf")) && stage(root, QStringLiteral("Config.conf"), staging.path(), staged)
        && blankSecrets(staged))
        files << staged;
    const QString database = QStringLiteral("databases/base.dat");
    if (withDatabase && QFileInfo::exists(root + database) && stage(root, database, staging.path(), staged)
        && blankDatabaseSecrets(staged))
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
