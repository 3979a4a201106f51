#include "databasedatatransfer.h"

#include "log.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace DatabaseTools {

namespace {
// Operator credentials never reach an error text (and so never a log).
const QStringList SecretColumns = {QStringLiteral("password"), QStringLiteral("passPhrase"),
                                   QStringLiteral("privateKey")};
}

DatabaseDataTransfer::DatabaseDataTransfer()
    : m_logger(QString::fromLatin1(Log::DatabaseUpdater))
{
}

bool DatabaseDataTransfer::transfer(const QList<TransferRule>& rules)
{
    if (rules.isEmpty()) {
        m_errorText = QStringLiteral("transfer rules is empty");
        return false;
    }
    bool result = startTransfer(rules);
    if (result)
        result = m_connectionList.commitConnections(m_errorText);
    if (!result)
        m_connectionList.rollbackConnections();
    m_connectionList.closeAndRemoveConnections();
    m_openTransactions.clear();
    return result;
}

bool DatabaseDataTransfer::startTransfer(const QList<TransferRule>& rules)
{
    for (const TransferRule& rule : rules) {
        const QString sourceName = connectAndOpenTransaction(rule.source);
        if (sourceName.isEmpty())
            return false;
        const QString destinationName = connectAndOpenTransaction(rule.destination);
        if (destinationName.isEmpty())
            return false;
        if (!copyRows(rule, sourceName, destinationName))
            return false;
    }
    return true;
}

bool DatabaseDataTransfer::copyRows(const TransferRule& rule, const QString& sourceName,
                                    const QString& destinationName)
{
    QSqlQuery select(QSqlDatabase::database(sourceName, false));
    // Rows are read one at a time: a large payment table is never held in memory.
    select.setForwardOnly(true);
    if (!select.exec(rule.query)) {
        m_errorText = QStringLiteral("error in query '%1' for database '%2' to '%3': '%4'")
                          .arg(rule.query, rule.source, rule.destination, select.lastError().text());
        return false;
    }
    Log::debug(m_logger, QStringLiteral("'%1' for database '%2'").arg(rule.query, rule.source));
    if (!select.next())
        return true;
    // Every row of one query has the same columns, so one prepared insert serves them all.
    QSqlRecord record = select.record();
    const QString statement = insertStatement(rule.destinationTable, record);
    const QString insertedLine = QStringLiteral("'%1' for database '%2'").arg(statement, rule.destination);
    QSqlQuery insert(QSqlDatabase::database(destinationName, false));
    bool ok = insert.prepare(statement);
    do {
        for (int i = 0; ok && i < record.count(); ++i)
            insert.bindValue(i, select.value(i));
        if (!ok || !insert.exec()) {
            for (int i = 0; i < record.count(); ++i)
                record.setValue(i, select.value(i));
            m_errorText = QStringLiteral("error in query '%1' for database '%2' to '%3'. '%4': values %5")
                              .arg(statement, rule.source, rule.destination, insert.lastError().text(),
                                   valuesText(record));
            return false;
        }
        Log::debug(m_logger, insertedLine);
    } while (select.next());
    return true;
}

// Names come from the update file and the source's result record only; values are always bound.
QString DatabaseDataTransfer::insertStatement(const QString& table, const QSqlRecord& record)
{
    QStringList columns;
    QStringList placeholders;
    for (int i = 0; i < record.count(); ++i) {
        columns << QStringLiteral("[%1]").arg(record.fieldName(i));
        placeholders << QLatin1Char(':') + record.fieldName(i);
    }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
        .arg(table, columns.join(QLatin1Char(',')), placeholders.join(QStringLiteral(", ")));
}

QString DatabaseDataTransfer::valuesText(const QSqlRecord& record)
{
    QStringList values;
    for (int i = 0; i < record.count(); ++i)
        values << (SecretColumns.contains(record.fieldName(i)) ? QString() : record.value(i).toString());
    return values.join(QLatin1Char(','));
}

QString DatabaseDataTransfer::connectAndOpenTransaction(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (m_openTransactions.contains(name))
        return name;
    if (!QFileInfo::exists(path)) {
        m_errorText = QStringLiteral("database '%1' not exists").arg(path);
        return QString();
    }
    QString openError;
    if (!m_connectionList.createAndOpenConnection(name, path, openError)) {
        m_errorText = QStringLiteral("error creating and opening connection for database '%1': %2").arg(path, openError);
        return QString();
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.transaction()) {
        m_errorText = QStringLiteral("error opening transaction for database '%1': %2").arg(path, db.lastError().text());
        return QString();
    }
    m_openTransactions.append(name);
    return name;
}

QString DatabaseDataTransfer::lastError() const
{
    return m_errorText;
}

} // namespace DatabaseTools
