// Operators: registration, sign-in look-ups, the active operator, balances and the secrets that
// the gateway needs back (password, pass phrase), kept sealed in the "users" file.
#include "sqlitewrk.h"

#include "log.h"
#include "sqltools.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The same constant goes to sealSecret in addNewUser and to openSecret in getUserInfo, so the name
// given when a secret is stored and when it is read cannot drift apart.
const QString PasswordColumn = QStringLiteral("password");
const QString PassPhraseColumn = QStringLiteral("passPhrase");

// Both forms the store writes: ISO text with a "T" and SQLite's local time with a blank.
QDateTime readDateTime(const QVariant &value)
{
    const QString text = value.toString();
    // A NULL or empty column means no sign-in is recorded and gives a null QDateTime, the
    // counterpart of the null text addNewUser binds for a null lastLogin.
    if (text.isEmpty())
        return QDateTime();
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    // addNewUser stores the ISO form, setActiveUser the one SQLite's datetime() makes, so a row
    // can hold either. Text that fits neither comes back as an invalid QDateTime.
    if (!time.isValid())
        time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return time;
}

} // namespace

// Stores the path in one user's row, or in the active row when userId is -1. There is no return
// value, so a failure shows up in the log alone; an id without a row is no SQL error and logs
// nothing.
void SQLiteWrk::setUserPrivateKey(QString keyPath, qint32 userId)
{
    // The second argument, false, keeps Qt from opening the connection on demand. It has to be
    // open already, or the statement fails and takes the error branch; the other look-ups here
    // work the same way.
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    if (userId == -1) {
        query.prepare(QStringLiteral("UPDATE users SET privateKey = ? WHERE active = 1"));
        query.addBindValue(keyPath);
    } else {
        query.prepare(QStringLiteral("UPDATE users SET privateKey = ? WHERE userId = ?"));
        query.addBindValue(keyPath);
        query.addBindValue(userId);
    }
    if (!query.exec())
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error updating private key %1 for userId = %2 (if userId = -1 "
                                 "it's current active user)")
                      .arg(keyPath, QString::number(userId)));
}

// Empties a table but keeps its definition. A table name cannot be bound as a value, so it is
// spliced into the text, which is why it is both quoted and compared with the list of existing
// tables before anything runs.
bool SQLiteWrk::truncateTable(const QString &table, const QString &connection)
{
    // Built ahead of the check so that the refusal message can quote the statement too.
    const QString text = QStringLiteral("DELETE FROM %1").arg(SqlTools::quoteIdentifier(table));
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    // Only a table that the named database really has may be emptied.
    const bool known = db.isOpen() && !table.isEmpty()
                       && !table.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive)
                       && db.tables(QSql::Tables).contains(table);
    // The tests run from left to right, so the table list is fetched only from an open connection.
    // Names starting with "sqlite_" belong to SQLite itself and are refused, and the comparison is
    // case-sensitive: "Users" does not match a table created as "users".
    if (!known) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error trancate table '%1' from database '%2': error in query "
                                 "'%3': %4")
                      .arg(table, connection, text, QStringLiteral("unknown table")));
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(text)) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error trancate table '%1' from database '%2': error in query "
                                 "'%3': %4")
                      .arg(table, connection, text, SqlTools::errorText(query)));
        return false;
    }
    LOG_INFO(Log::SqlLogger,
             QStringLiteral("Truncate table '%1' from database '%2'").arg(table, connection));
    return true;
}

// Seals both secrets, then inserts the row with a zero balance and overdraft. The active flag is
// stored as given; other rows and the cached active id stay as they are, since switching operators
// is the work of setActiveUser.
bool SQLiteWrk::addNewUser(const UserInfo &user)
{
    QString password;
    QString passPhrase;
    // Both secrets must be sealed before the insert is even prepared: if either fails, the method
    // returns false and no row is written.
    if (!sealSecret(user.password, PasswordColumn, password)
        || !sealSecret(user.passPhrase, PassPhraseColumn, passPhrase))
        return false;

    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    query.prepare(QStringLiteral(
        "INSERT INTO users (userId, pointId, dealerId, currencyId, userName, pointName, "
        "dealerName, login, password, passPhrase, privateKey, publicKey, address, active, "
        "signType, hash, lastLogin, overdraft, balance) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"));
    // Values are positional and must follow the column list: 17 are bound for 19 columns, the last
    // two being the literal zeros. The hash is stored in lower case because the look-up by hash
    // lowers its argument before comparing.
    SqlTools::bindAll(query, {user.userId, user.pointId, user.dealerId, user.currencyId,
                              user.userName, user.pointName, user.dealerName, user.login,
                              password, passPhrase, user.privateKey, user.publicKey,
                              user.address, user.active ? 1 : 0, SqlTools::notNull(user.signType),
                              SqlTools::notNull(user.hash.toLower()),
                              user.lastLogin.isNull() ? QString()
                                                      : user.lastLogin.toString(Qt::ISODate)});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error add new user: error in query '%1': %2")
                                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return false;
    }
    // The statement text is the prepared one with its question marks, so the bound values, the
    // password among them, do not appear in the message.
    LOG_INFO(Log::SqlLogger, QStringLiteral("Add new user: %1").arg(SqlTools::statement(query)));
    return true;
}

// True means the statement ran, not that a row went away: an id that is not in the table also
// gives true. The cached active id is left alone, so a caller that removes the active user has to
// deal with it.
bool SQLiteWrk::deleteUser(qint32 userId)
{
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    query.prepare(QStringLiteral("DELETE FROM users WHERE userId = ?"));
    query.addBindValue(userId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error delete user '%1': error in query '%2': %3")
                                      .arg(userId)
                                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return false;
    }
    LOG_INFO(Log::SqlLogger, QStringLiteral("Delete user '%1'").arg(userId));
    return true;
}

qint32 SQLiteWrk::getActiveUserId()
{
    // -1 stands for "nothing cached", so any other value is answered without touching the
    // database. Code that changes which row is active, or its userId, must update the cache as
    // setActiveUser and updateOperator do.
    if (m_activeUserId != -1)
        return m_activeUserId;
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    if (!query.exec(QStringLiteral("SELECT userId FROM users WHERE active = 1"))) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get active user: error in query '%1': %2")
                                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return -1;
    }
    if (!query.next()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Not found active user"));
        return -1;
    }
    // The id found is returned but not cached, so while the cache holds -1 each call asks the
    // table again.
    return query.value(0).toInt();
}

// Reads the row itself rather than a cached value, because updateBalance and updateOperator can
// change the currency at any time. Returns -1 when the query fails or no row is active.
int SQLiteWrk::getActiveUserCurrencyId()
{
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    if (!query.exec(QStringLiteral("SELECT currencyId FROM users WHERE active = 1"))) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error find active user currencyId: error in query '%1': %2")
                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return -1;
    }
    if (!query.next()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Not found active user currencyId"));
        return -1;
    }
    return query.value(0).toInt();
}

bool SQLiteWrk::getActiveUser(UserInfo &user)
{
    // When there is no active user the id passed on is -1, which normally matches no row, so the
    // look-up returns false and leaves user as it was.
    return getUserInfo(getActiveUserId(), user);
}

// Moves the active flag in two steps, first clearing it on all rows and then setting it on one.
// The reverse order would wipe the new flag, and without the clearing two rows could be active,
// which the queries on "active = 1" do not expect.
bool SQLiteWrk::setActiveUser(qint32 userId)
{
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    if (!query.exec(QStringLiteral("UPDATE users SET active = 0"))) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error set all user as inactive: error in query '%1': %2")
                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return false;
    }
    // Stamps the sign-in in the same statement; getRegistredUsers sorts by this time, so the
    // latest operator is offered first.
    query.prepare(QStringLiteral("UPDATE users SET active = 1, "
                                 "lastLogin = datetime('now', 'localtime') WHERE userId = ?"));
    query.addBindValue(userId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error set active user '%1': error in query '%2': %3")
                      .arg(userId)
                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return false;
    }
    // Reached only after both updates ran, so a failed statement leaves the cached id at its
    // former value.
    m_activeUserId = userId;
    return true;
}

// Finds the userId for a hash and lets the overload by id fill the structure, so the column
// mapping exists in one place. The case of the given hash does not matter.
bool SQLiteWrk::getUserInfo(const QString &hash, UserInfo &user)
{
    const QString lowered = hash.toLower();
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    query.prepare(QStringLiteral("SELECT userId FROM users WHERE hash = ?"));
    query.addBindValue(lowered);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error find user info by hash '%1': error in query '%2': %3")
                      .arg(lowered, SqlTools::statement(query), SqlTools::errorText(query)));
        return false;
    }
    if (!query.next()) {
        // An unknown hash is an ordinary answer to a look-up, hence an info message, but the
        // result is false just as for a failed query.
        LOG_INFO(Log::SqlLogger, QStringLiteral("No found user info by hash '%1'").arg(lowered));
        return false;
    }
    return getUserInfo(static_cast<qint32>(query.value(0).toInt()), user);
}

// Fills the structure from one row, opening the sealed secrets on the way. Balance and overdraft
// are not part of it; getBalance reads those for the active user.
bool SQLiteWrk::getUserInfo(qint32 userId, UserInfo &user)
{
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    // The values below are fetched by their position in this list, for example password as 6 and
    // passPhrase as 8. A column added in the middle shifts all later numbers; append it at the end
    // instead.
    query.prepare(QStringLiteral(
        "SELECT userName, pointId, pointName, dealerId, dealerName, login, password, signType, "
        "passPhrase, privateKey, publicKey, address, currencyId, active, hash, lastLogin "
        "FROM users WHERE userId = ?"));
    query.addBindValue(userId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find user '%1': error in query '%2': %3")
                                      .arg(userId)
                                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return false;
    }
    if (!query.next()) {
        LOG_INFO(Log::SqlLogger, QStringLiteral("Not found user '%1'").arg(userId));
        return false;
    }
    // Nothing is written to user before a row has been found, so on false the caller's structure
    // is unchanged.
    user.userId = userId;
    user.userName = query.value(0).toString();
    user.pointId = query.value(1).toInt();
    user.pointName = query.value(2).toString();
    user.dealerId = query.value(3).toInt();
    user.dealerName = query.value(4).toString();
    user.login = query.value(5).toString();
    user.password = openSecret(query.value(6).toString(), PasswordColumn, userId);
    user.signType = query.value(7).toString();
    user.passPhrase = openSecret(query.value(8).toString(), PassPhraseColumn, userId);
    user.privateKey = query.value(9).toString();
    user.publicKey = query.value(10).toString();
    user.address = query.value(11).toString();
    user.currencyId = query.value(12).toInt();
    user.active = query.value(13).toInt() != 0;
    user.hash = query.value(14).toString();
    user.lastLogin = readDateTime(query.value(15));
    return true;
}

bool SQLiteWrk::getRegistredUsers(QStringList &logins, QStringList &keys)
{
    // Only key file paths go to the sign-in form's key box: a pass phrase there would be shown on
    // screen, and the form signs in with key files only.
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    if (!query.exec(QStringLiteral("SELECT login, privateKey FROM users ORDER BY lastLogin DESC"))) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get registred users: error in query '%1': %2")
                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return false;
    }
    // Cleared only once the query has succeeded; after a failure the caller still holds its former
    // lists.
    logins.clear();
    keys.clear();
    while (query.next()) {
        logins.append(query.value(0).toString());
        const QString key = query.value(1).toString();
        // Users without a key file add a login but no key, so the two lists may differ in length
        // and must not be paired by index.
        if (!key.isEmpty())
            keys.append(key);
    }
    // removeDuplicates keeps the first occurrence, so the order by latest sign-in survives: logins
    // A, B, A become A, B.
    logins.removeDuplicates();
    keys.removeDuplicates();
    return true;
}

bool SQLiteWrk::getRegisteredUserIds(QStringList &ids)
{
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    if (!query.exec(QStringLiteral("SELECT userId FROM users"))) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get registered user ids: \"%1\"")
                                      .arg(SqlTools::errorText(query)));
        return false;
    }
    ids.clear();
    // Ids are handed out as decimal text, in whatever order SQLite returns the rows, as the query
    // does not sort.
    while (query.next())
        ids.append(QString::number(query.value(0).toLongLong()));
    return true;
}

// Returns no status: if the query fails or no user is active, both arguments keep the values the
// caller gave them, so they should be initialised before the call.
void SQLiteWrk::getBalance(qreal &balance, qreal &overdraft)
{
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    if (!query.exec(QStringLiteral("SELECT balance, overdraft FROM users WHERE active=1"))) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get balance: error in query '%1': %2")
                                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return;
    }
    if (!query.next()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get balance: not found active user"));
        return;
    }
    balance = query.value(0).toDouble();
    overdraft = query.value(1).toDouble();
}

bool SQLiteWrk::updateBalance(int currencyId, qreal overdraft, qreal balance, qint32 userId)
{
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    // The two texts differ in their last placeholder: by id there are four values to bind, for the
    // active row three. The test on -1 here and the one before the extra bind must stay the same,
    // or the number of values no longer fits.
    query.prepare(userId == -1
                      ? QStringLiteral("UPDATE users SET currencyId = ?, overdraft = ?, "
                                       "balance = ? WHERE active = 1")
                      : QStringLiteral("UPDATE users SET currencyId = ?, overdraft = ?, "
                                       "balance = ? WHERE userId = ?"));
    SqlTools::bindAll(query, {currencyId, overdraft, balance});
    if (userId != -1)
        query.addBindValue(userId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error update balance: \"%1\"\n%2")
                                      .arg(SqlTools::errorText(query), SqlTools::statement(query)));
        return false;
    }
    return true;
}

// Updates the active row and, for a positive userId, gives that row the new id as well. With 5
// cached and 7 passed in, any row 7 is deleted, row 5 becomes row 7 and the cache changes to 7. An
// id of 0 or below leaves the row's id alone.
bool SQLiteWrk::updateOperator(QString dealerName, QString pointName, QString userName,
                               int currencyId, qreal overdraft, qreal balance, int userId)
{
    // The row that already holds the wanted id has to go first, otherwise the renumbering would
    // meet a second row with the same id. If the id equals the cached one, the active row has it
    // already and nothing is deleted.
    if (userId > 0 && userId != m_activeUserId) {
        // Without a cached id the row with that id may be the active one itself: keep it.
        bool isActiveRow = false;
        if (m_activeUserId == -1) {
            QSqlQuery check(QSqlDatabase::database(m_usersConnection, false));
            check.prepare(QStringLiteral("SELECT 1 FROM users WHERE userId = ? AND active = 1"));
            check.addBindValue(userId);
            // A check that cannot run counts as "active": when in doubt the row is kept rather
            // than deleted.
            isActiveRow = !check.exec() || check.next();
        }
        if (!isActiveRow)
            deleteUser(userId);
    }
    QSqlQuery query(QSqlDatabase::database(m_usersConnection, false));
    query.prepare(userId > 0 ? QStringLiteral("UPDATE users SET dealerName = ?, pointName = ?, "
                                              "userName = ?, currencyId = ?, overdraft = ?, "
                                              "balance = ?, userId = ? WHERE active = 1")
                             : QStringLiteral("UPDATE users SET dealerName = ?, pointName = ?, "
                                              "userName = ?, currencyId = ?, overdraft = ?, "
                                              "balance = ? WHERE active = 1"));
    SqlTools::bindAll(query, {dealerName, pointName, userName, currencyId, overdraft, balance});
    if (userId > 0)
        query.addBindValue(userId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error update operator information: \"%1\"\n%2")
                                      .arg(SqlTools::errorText(query), SqlTools::statement(query)));
        return false;
    }
    // The cache follows the renumbered row only after the update succeeded; left at the old id,
    // getActiveUser would look for a row that no longer exists.
    if (userId > 0)
        m_activeUserId = userId;
    return true;
}
