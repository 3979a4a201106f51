// The queue of gateway and service commands in "command": types and result codes are stored as
// key names, states as numbers, times as SQLite's local-time texts.
#include "sqlitewrk.h"

#include "log.h"
#include "metaenumhelper.h"
#include "sqltools.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// Key names of the given command type numbers; a number without a key adds nothing.
QVariantList typeNames(const QList<int> &numbers)
{
    // The list can come out shorter than the numbers passed in, so callers size their placeholders
    // by the returned list and not by their own.
    const QMetaEnum meta = QMetaEnum::fromType<CommandType::TypeId>();
    QVariantList names;
    for (int number : numbers) {
        const QString name = MetaEnumHelper::keyName(meta, number);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// Commands of the gateway handler.
const QString HandlerName = QStringLiteral("vevuvoridi");

} // namespace

// Moves the handler's commands of four types from status 1 or 2 to status 4, so that getCommand
// and getNewCommandsFor no longer pick them up. True means that the statement ran; it is also the
// answer when no row matched.
bool SQLiteWrk::setOldCommandToError()
{
    const QVariantList types = typeNames({CommandType::ProviderList, CommandType::Commissions,
                                          CommandType::Rates, CommandType::MaxId});
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    query.prepare(QStringLiteral("UPDATE commandQueue SET status = 4 WHERE whom = ? AND "
                                 "status IN (1, 2) AND type IN (%1)")
                      .arg(SqlTools::placeholders(types.size())));
    // The placeholders are positional: the one for whom stands before the IN list, so it has to be
    // bound before the types.
    query.addBindValue(HandlerName);
    SqlTools::bindAll(query, types);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error set old command to error: \"%1\"")
                                      .arg(SqlTools::errorText(query)));
        return false;
    }
    return true;
}

// Queues a command with status 1, the state in which getCommand and getNewCommandsFor find it. The
// generated id is written into the caller's command before the insert, so it is there even when
// the insert fails; only the return value tells whether the row exists.
bool SQLiteWrk::addCommand(Command &command)
{
    // Replaces any id the caller had set. The same text without braces is stored, and
    // getCommandByID and the other look-ups by id compare with it.
    command.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    query.prepare(QStringLiteral(
        "INSERT INTO commandQueue (id, params, type, runOrder, postDate, stateUpdate, status, "
        "who, whom) VALUES (?, ?, ?, ?, datetime('now', 'localtime'), "
        "datetime('now', 'localtime'), 1, ?, ?)"));
    // A type without a key name is stored as an empty name, as are missing names of the ends.
    SqlTools::bindAll(query, {command.id, command.params,
                              SqlTools::notNull(MetaEnumHelper::keyName(command.type)),
                              command.runOrder, SqlTools::notNull(command.who),
                              SqlTools::notNull(command.whom)});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add command: \"%1\"\n%2")
                                      .arg(SqlTools::errorText(query), SqlTools::statement(query)));
        return false;
    }
    LOG_INFO(Log::SqlLogger, QStringLiteral("Insert command:\n%1").arg(SqlTools::statement(query)));
    return true;
}

// Counts the commands for one receiver in status 1 or 2, limited to the types numbered 0 to 3. A
// failed query also gives 0, so the result alone does not tell an empty queue from an error.
qint32 SQLiteWrk::getCommandCount(QString whom)
{
    // The type column holds key names, so the numbers have to be translated before they can be
    // compared with it.
    const QVariantList types = typeNames({0, 1, 2, 3});
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM commandQueue WHERE status IN (1, 2) AND "
                                 "whom = ? AND type IN (%1)")
                      .arg(SqlTools::placeholders(types.size())));
    query.addBindValue(whom);
    SqlTools::bindAll(query, types);
    // COUNT(*) yields a row even when nothing matches, so a missing row is treated as an error
    // here and not as a count of zero.
    if (!query.exec() || !query.next()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error calc command count: \"%1\"")
                                      .arg(SqlTools::errorText(query)));
        return 0;
    }
    return query.value(0).toInt();
}

// Reads one command whatever its status is. A failed query and an unknown id both give a
// default-constructed Command; the log tells them apart, as an error or as information.
Command SQLiteWrk::getCommandByID(QString id)
{
    Command command;
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    query.prepare(QStringLiteral(
        "SELECT id, type, params, who, whom, runOrder FROM commandQueue WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find command by id=\"%1\" : \"%2\"")
                                      .arg(id, SqlTools::errorText(query)));
        return command;
    }
    if (!query.next()) {
        LOG_INFO(Log::SqlLogger, QStringLiteral("Command by id=\"%1\" not found").arg(id));
        return command;
    }
    command.id = query.value(0).toString();
    // Reverses the translation of addCommand, which stored the key name of the type.
    command.type = MetaEnumHelper::keyValue<CommandType::TypeId>(query.value(1).toString());
    command.params = query.value(2).toString();
    command.who = query.value(3).toString().toLower();
    command.whom = query.value(4).toString().toLower();
    command.runOrder = query.value(5).toInt();
    // The state is not taken from the row: the result carries 0 even for a command in progress.
    // getCommandStateById reads the stored status.
    command.state = 0;
    return command;
}

// Finds the next command for command.whom and fills the rest of the same object with it.
// Candidates are rows in status 1 and rows in status 2 whose last update is more than two minutes
// old; the lowest runOrder wins. Nothing is marked as taken here, so the same row is found again
// until changeCommandState gives it another status or a fresh update time. A row in status 2
// updated at 12:00:00 does not qualify at 12:02:00, but does at 12:02:01.
bool SQLiteWrk::getCommand(Command &command)
{
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    query.prepare(QStringLiteral(
        "SELECT id FROM commandQueue WHERE whom = ? AND (status = 1 OR (status = 2 AND "
        "stateUpdate < datetime('now', 'localtime', '-2 minutes'))) "
        "ORDER BY runOrder ASC LIMIT 1"));
    query.addBindValue(command.whom.toLower());
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find command: \"%1\"\n%2")
                                      .arg(SqlTools::errorText(query), SqlTools::statement(query)));
        return false;
    }
    // An empty queue answers false just as a failed query does, and leaves the caller's command
    // untouched.
    if (!query.next())
        return false;
    const Command found = getCommandByID(query.value(0).toString());
    // The members are copied one at a time, so anything else the caller's Command holds keeps its
    // value unless clearAttached resets it.
    command.id = found.id;
    command.type = found.type;
    command.runOrder = found.runOrder;
    command.params = found.params;
    command.state = found.state;
    command.who = found.who;
    command.whom = found.whom;
    command.clearAttached();
    return true;
}

// Lists the commands in status 0 or 1 by ascending runOrder. Unlike getCommand it leaves out
// status 2, however old the last update is. An error gives an empty list.
QList<Command> SQLiteWrk::getNewCommandsFor(QString whom)
{
    QList<Command> commands;
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    query.prepare(QStringLiteral("SELECT id FROM commandQueue WHERE whom = ? AND status IN (0, 1) "
                                 "ORDER BY runOrder ASC"));
    query.addBindValue(whom);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get new command for %1: \"%2\" (%3)")
                                      .arg(whom, SqlTools::errorText(query),
                                           SqlTools::statement(query)));
        return commands;
    }
    // Each id is read through getCommandByID, which uses a query object of its own, so the
    // position in this result is not disturbed.
    while (query.next())
        commands.append(getCommandByID(query.value(0).toString()));
    return commands;
}

// A failed query and an unknown id both leave the status at 0, which then goes through validValue
// like a stored number.
CommandState::StateId SQLiteWrk::getCommandStateById(QString id)
{
    int status = 0;
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    query.prepare(QStringLiteral("SELECT status FROM commandQueue WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec())
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error find command status by commandId=\"%1\" : \"%2\"")
                      .arg(id, SqlTools::errorText(query)));
    else if (query.next())
        status = query.value(0).toInt();
    return MetaEnumHelper::validValue<CommandState::StateId>(status);
}

// Sets both output arguments on every path. The text is the stored report, preceded by the
// description of the code when one is found in the current language: a description "Refused" and a
// report "limit" give "Refused: limit".
void SQLiteWrk::getCommandResultCodeById(QString id, RequestResultCode::CodeId &code,
                                         QString &text)
{
    QString codeName;
    QString report;
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    query.prepare(QStringLiteral("SELECT resultCode, report FROM commandQueue WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find command by id=\"%1\" : \"%2\"")
                                      .arg(id, SqlTools::errorText(query)));
    } else if (query.next()) {
        codeName = query.value(0).toString();
        report = query.value(1).toString();
    }
    // Success also stands when the query failed, when no row has the id, or when the row has no
    // result code yet.
    code = RequestResultCode::Success;
    if (!codeName.isEmpty())
        code = MetaEnumHelper::keyValue<RequestResultCode::CodeId>(codeName);
    text = report;
    if (code == RequestResultCode::NoResponse)
        return;

    // The language code is itself a translatable string. Without a matching translation Qt returns
    // the source text, so the descriptions are then looked up under "ru".
    const QString lang = QCoreApplication::translate(
                             "QObject", "ru",
                             "it is selected language(for request result code description)")
                             .toLower();
    const QString key = MetaEnumHelper::keyName(code);
    // The descriptions are read over the static connection while the queue is read over the
    // command connection, hence two queries instead of a join.
    QSqlQuery desc(QSqlDatabase::database(m_staticConnection, false));
    desc.prepare(QStringLiteral(
        "SELECT \"desc\" FROM requestResultCode WHERE rrcId = ? AND lang = ? COLLATE NOCASE"));
    SqlTools::bindAll(desc, {key, lang});
    // The text already holds the plain report, so a failed or empty look-up loses only the
    // description.
    if (!desc.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find requestResultCode by id=%1: \"%2\"")
                                      .arg(key, SqlTools::errorText(desc)));
        return;
    }
    if (desc.next())
        text = desc.value(0).toString() + QStringLiteral(": ") + report;
}

// Writes the state, the result code and the report together. It returns false only when the
// statement fails; an unknown id changes nothing and still gives true. Renewing stateUpdate
// restarts the two minutes after which getCommand offers a command in status 2 again.
bool SQLiteWrk::changeCommandState(QString id, CommandState::StateId state,
                                   RequestResultCode::CodeId code, QString report)
{
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    query.prepare(QStringLiteral("UPDATE commandQueue SET status = ?, "
                                 "stateUpdate = datetime('now', 'localtime'), resultCode = ?, "
                                 "report = ? WHERE id = ?"));
    // The status is stored as a number and the code as its key name, the forms in which
    // getCommandStateById and getCommandResultCodeById read them back.
    SqlTools::bindAll(query, {static_cast<int>(state), MetaEnumHelper::keyName(code), report, id});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error change command state (id=%1): \"%2\"\n%3")
                                      .arg(id, SqlTools::errorText(query),
                                           SqlTools::statement(query)));
        return false;
    }
    if (query.numRowsAffected() > 0)
        LOG_INFO(Log::SqlLogger,
                 QStringLiteral("Change command state:\n%1").arg(SqlTools::statement(query)));
    return true;
}

// An empty string can mean a failed query, an unknown id or a command without a report; callers
// cannot tell these apart by the result.
QString SQLiteWrk::getCommandReport(QString id)
{
    QSqlQuery query(QSqlDatabase::database(m_commandConnection, false));
    query.prepare(QStringLiteral("SELECT report FROM commandQueue WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error find command report by commandId=\"%1\" : \"%2\"")
                      .arg(id, SqlTools::errorText(query)));
        return QString();
    }
    return query.next() ? query.value(0).toString() : QString();
}
