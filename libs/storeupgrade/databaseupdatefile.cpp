/*
 * Turns one XML update file into three rule lists held in memory. load() parses the document and
 * hands its root to one reader per list: create rules first, then transfer rules, then, if asked
 * for, backup rules. The readers walk the tree with elements() and stop at the first malformed
 * element, leaving the reason in errorText. No SQL is run here; the getters return the lists as
 * the last load() left them, so they are empty before it.
 */
#include "databaseupdatefile.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>

namespace DatabaseTools {

namespace {

// Collects descendants at any depth, in document order, not just direct children. The order
// matters because steps and queries are stored in the order found here.
QList<QDomElement> elements(const QDomElement& parent, const QString& tag)
{
    QList<QDomElement> result;
    const QDomNodeList nodes = parent.elementsByTagName(tag);
    for (int i = 0; i < nodes.count(); ++i)
        result.append(nodes.at(i).toElement());
    return result;
}

// SQL must sit in a CDATA section that is the first child. An element with no children has a null
// first child and fails this test too.
bool startsWithCData(const QDomElement& element)
{
    return element.firstChild().isCDATASection();
}

} // namespace

DatabaseUpdateFile::DatabaseUpdateFile(const DatabaseUpdateFileInfo& info)
    : m_info(info)
{
}

DatabaseUpdateFileInfo DatabaseUpdateFile::fileInfo() const
{
    return m_info;
}

// Rules from an earlier load survive a file that cannot be opened, because the lists are cleared
// only after open() succeeds. After a later failure the lists hold whatever was read before the
// faulty element, so use them only when this returns true.
bool DatabaseUpdateFile::load(QString& errorText, bool withBackup)
{
    QFile file(m_info.absolutePath());
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = QStringLiteral("error open file '%1': %2").arg(m_info.absolutePath(), file.errorString());
        return false;
    }
    m_transferRules.clear();
    m_createRules.clear();
    m_backupRules.clear();

    QDomDocument document;
    QString parserMessage;
    if (!document.setContent(file.readAll(), &parserMessage)) {
        errorText = QStringLiteral("error in XML document: %1").arg(parserMessage);
        return false;
    }
    const QDomElement root = document.documentElement();
    if (!readCreateRules(root, errorText) || !readTransferRules(root, errorText))
        return false;
    // Without withBackup the backup section is not looked at, so its errors go unreported and
    // backupRules() stays empty.
    return !withBackup || readBackupRules(root, errorText);
}

bool DatabaseUpdateFile::readCreateRules(const QDomElement& root, QString& errorText)
{
    // The root itself may be a <database>: elementsByTagName looks below it only.
    QList<QDomElement> databases = elements(root, QStringLiteral("database"));
    if (root.tagName() == QLatin1String("database"))
        databases.prepend(root);
    int databaseNumber = 0;
    for (const QDomElement& database : databases) {
        // Numbers start at 1 and serve the error texts only; a root that is itself a database
        // element is number 1.
        ++databaseNumber;
        if (!database.hasAttribute(QStringLiteral("name"))) {
            errorText = QStringLiteral("not found attribute 'name' into [%1]<database>").arg(databaseNumber);
            return false;
        }
        DatabaseCreateRule rule;
        rule.name = database.attribute(QStringLiteral("name"));
        if (!readSteps(database, QStringLiteral("DDL"), databaseNumber, rule.ddlSteps, errorText)
            || !readSteps(database, QStringLiteral("DML"), databaseNumber, rule.dmlSteps, errorText))
            return false;
        m_createRules.append(rule);
    }
    return true;
}

bool DatabaseUpdateFile::readSteps(const QDomElement& database, const QString& section, int databaseNumber,
                                   QStringList& steps, QString& errorText) const
{
    // The placeholders are filled in the order step, database, section: a bad second step in the
    // first DDL block of the third database reads [2], [3], [1].
    const QString message = section == QLatin1String("DDL")
        ? QStringLiteral("incorrect CDATA section into [%1]<step> into [%2]<database> [%3]<DDL>")
        : QStringLiteral("incorrect CDATA section into [%1]<step> into [%2]<database> [%3]<DML> in file");
    int sectionNumber = 0;
    for (const QDomElement& block : elements(database, section)) {
        ++sectionNumber;
        int stepNumber = 0;
        for (const QDomElement& step : elements(block, QStringLiteral("step"))) {
            ++stepNumber;
            if (!startsWithCData(step)) {
                errorText = message.arg(stepNumber).arg(databaseNumber).arg(sectionNumber);
                return false;
            }
            steps.append(step.text());
        }
    }
    return true;
}

bool DatabaseUpdateFile::readTransferRules(const QDomElement& root, QString& errorText)
{
    // Each query becomes one rule that carries the names of the source and destination elements
    // around it, so one source can feed several destinations and tables.
    for (const QDomElement& transfer : elements(root, QStringLiteral("transfer"))) {
        for (const QDomElement& source : elements(transfer, QStringLiteral("sourcedatabase"))) {
            if (!source.hasAttribute(QStringLiteral("name"))) {
                errorText = QStringLiteral("not found attribute 'name' into <sourcedatabase>");
                return false;
            }
            for (const QDomElement& destination : elements(source, QStringLiteral("destinationdatabase"))) {
                if (!destination.hasAttribute(QStringLiteral("name"))) {
                    errorText = QStringLiteral("not found attribute 'name' into <destinationdatabase>");
                    return false;
                }
                for (const QDomElement& query : elements(destination, QStringLiteral("query"))) {
                    if (!readQuery(query, source.attribute(QStringLiteral("name")),
                                   destination.attribute(QStringLiteral("name")), m_transferRules, errorText))
                        return false;
                }
            }
        }
    }
    return true;
}

bool DatabaseUpdateFile::readBackupRules(const QDomElement& root, QString& errorText)
{
    for (const QDomElement& backup : elements(root, QStringLiteral("backup"))) {
        for (const QDomElement& database : elements(backup, QStringLiteral("database"))) {
            if (!database.hasAttribute(QStringLiteral("name"))) {
                errorText = QStringLiteral("not found attribute 'name' into <database>");
                return false;
            }
            const QString name = database.attribute(QStringLiteral("name"));
            for (const QDomElement& query : elements(database, QStringLiteral("query"))) {
                if (!readQuery(query, name, name, m_backupRules, errorText))
                    return false;
            }
        }
    }
    return true;
}

// Appends to the list the caller passes, so transfer and backup queries share these checks. The
// attribute destinationTable must be present, but an empty value passes.
bool DatabaseUpdateFile::readQuery(const QDomElement& query, const QString& source, const QString& destination,
                                   QList<TransferRule>& rules, QString& errorText)
{
    if (!query.hasAttribute(QStringLiteral("destinationTable"))) {
        errorText = QStringLiteral("not found attribute 'destinationTable' into <query>");
        return false;
    }
    if (!startsWithCData(query)) {
        errorText = QStringLiteral("is not CDATA section");
        return false;
    }
    rules.append(TransferRule{source, destination, query.attribute(QStringLiteral("destinationTable")), query.text()});
    return true;
}

QList<DatabaseCreateRule> DatabaseUpdateFile::createRules() const
{
    return m_createRules;
}

QList<TransferRule> DatabaseUpdateFile::transferRules() const
{
    return m_transferRules;
}

QList<TransferRule> DatabaseUpdateFile::backupRules() const
{
    return m_backupRules;
}

// Follows the create rules one to one: a database listed twice in the file appears twice here.
QStringList DatabaseUpdateFile::updatingDatabases() const
{
    QStringList names;
    for (const DatabaseCreateRule& rule : m_createRules)
        names.append(rule.name);
    return names;
}

} // namespace DatabaseTools
