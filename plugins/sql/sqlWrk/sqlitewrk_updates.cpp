// Catalogue updates from gateway answers on "static". Each update deletes and re-inserts in one
// transaction, so a failed insert keeps the previous rows (an operator never loses its providers,
// rates or commissions to a half-done update). Inserts run as batches of one prepared statement.
#include "sqlitewrk.h"

#include "log.h"
#include "sqltools.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include <initializer_list>

namespace {

// One prepared statement with one value list per positional parameter. The lists are vectors:
// a QList of QVariant would allocate every cell on its own.
struct Batch
{
    // Must contain as many placeholders as the columnCount given to the constructor, because run
    // binds one value per column by position.
    QString text;
    // Indexed by column first and row second. Every add appends one value to each list, which
    // keeps them equally long; run takes the row count from the first list alone.
    QVector<QVector<QVariant>> columns;

    Batch(const QString &statement, int columnCount)
        : text(statement)
        , columns(columnCount)
    {
    }

    // The row must have exactly columnCount values, in the order of the placeholders; the index is
    // not checked. For two columns, adding {7, 1} and then {8, 2} leaves the lists 7, 8 and 1, 2.
    void add(std::initializer_list<QVariant> row)
    {
        int column = 0;
        for (const QVariant &value : row)
            columns[column++].append(value);
    }

    // Opens no transaction, so rows executed before a failure remain until the caller rolls back.
    // The query belongs to the caller, which can still read the error and statement from it
    // afterwards. An empty batch is prepared, executes nothing and succeeds.
    bool run(QSqlQuery &query) const
    {
        if (!query.prepare(text))
            return false;
        // SQLite has no array binding: Qt's execBatch runs this same loop over the columns.
        // The first failing row stops the batch.
        const int rowCount = columns.isEmpty() ? 0 : columns.first().size();
        for (int row = 0; row < rowCount; ++row) {
            for (int column = 0; column < columns.size(); ++column)
                query.bindValue(column, columns.at(column).at(row));
            if (!query.exec())
                return false;
        }
        return true;
    }
};

// Call it while the query still holds the failed statement, since both the error and the SQL text
// are read from it.
QString failure(const QString &prefix, const QSqlQuery &query)
{
    return QStringLiteral("%1\"%2\"\n%3").arg(prefix, SqlTools::errorText(query),
                                               SqlTools::statement(query));
}

} // namespace

// Replaces the rates of one user, carries their provider currency over to the provider table and
// then switches off providers whose currencies no longer fit. All of it shares one transaction, so
// a failure in any step brings back the old rates and the old currencies.
bool SQLiteWrk::updateRates(RateList &rates, qint32 userId)
{
    const qint32 user = resolveUser(userId);
    QSqlDatabase db = QSqlDatabase::database(m_staticConnection, false);
    if (!db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error delete rates from active user: \"%1\"")
                                      .arg(db.lastError().text()));
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM rates WHERE userId = ?"));
    query.addBindValue(user);
    if (!query.exec()) {
        // The text is taken before the rollback so that it describes the delete that failed.
        const QString error = SqlTools::errorText(query);
        db.rollback();
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error delete rates from active user: \"%1\"")
                                      .arg(error));
        return false;
    }
    // An empty list means the user has no rates: the delete is committed and the old rows are
    // gone. updateCommission treats an empty list the other way and keeps what it has.
    if (rates.isEmpty())
        return SqlTools::commit(db);

    // The update has no user condition, as a provider's currency is shared by all users. If a
    // provider occurs in several rates, the last one in the list decides. A rate for a provider
    // that is not stored changes no row and is not an error.
    Batch currencies(QStringLiteral("UPDATE provider SET currencyId = ? WHERE providerId = ?"), 2);
    Batch inserts(QStringLiteral("INSERT INTO rates (providerId, provCurr, provRate, dealerCurr, "
                                 "dealerRate, userId, currForSend) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  7);
    for (const Rate &rate : rates) {
        currencies.add({rate.provCurr, rate.providerId});
        inserts.add({SqlTools::notNull(rate.providerId), rate.provCurr, rate.provRate, rate.dealerCurr,
                     rate.dealerRate, user, rate.currForSend});
    }
    // The currencies must be written before the deactivation below, which compares
    // provider.currencyId with the rates.
    QSqlQuery currencyQuery(db);
    if (!currencies.run(currencyQuery)) {
        LOG_ERROR(Log::SqlLogger, failure(QStringLiteral("Error update providers currency: "),
                                          currencyQuery));
        db.rollback();
        return false;
    }
    QSqlQuery insertQuery(db);
    if (!inserts.run(insertQuery)) {
        LOG_ERROR(Log::SqlLogger, failure(QStringLiteral("Error insert rates: "), insertQuery));
        db.rollback();
        return false;
    }

    // Only the user's own currency is needed from here; the deactivation checks whether each rate
    // involves it.
    UserInfo info;
    getUserInfo(user, info);
    QSqlQuery deactivate(db);
    // A provider is switched off if one of its rates for this user includes the provider's
    // currency on neither side, or the user's currency on neither side. With a user currency of 1,
    // a rate between 2 and 3 switches its provider off, while one between 2 and 1 passes the
    // second test. The inserted rates must already be in place, since the join reads them.
    deactivate.prepare(QStringLiteral(
        "UPDATE prvUser SET active = 0 WHERE providerId IN ("
        "SELECT p.providerId FROM provider p "
        "JOIN prvUser u ON u.providerId = p.providerId AND u.userId = ? "
        "JOIN rates r ON r.providerId = p.providerId AND r.userId = ? "
        "WHERE (p.currencyId <> r.provCurr AND p.currencyId <> r.dealerCurr) "
        "OR (? <> r.provCurr AND ? <> r.dealerCurr))"));
    // The order follows the placeholders: the user for prvUser, the user for rates, then the
    // user's currency once for each side of the rate.
    SqlTools::bindAll(deactivate, {user, user, info.currencyId, info.currencyId});
    if (!deactivate.exec()) {
        LOG_ERROR(Log::SqlLogger, failure(QStringLiteral("Error update prvUser: "), deactivate));
        db.rollback();
        return false;
    }
    return SqlTools::commit(db);
}

// Ranges belong to no user, so the whole table is replaced. An empty list therefore leaves it
// empty.
bool SQLiteWrk::updateRanges(RangeList &ranges)
{
    QSqlDatabase db = QSqlDatabase::database(m_staticConnection, false);
    QSqlQuery query(db);
    // The delete runs only if the transaction was opened; otherwise it would take effect at once
    // and could not be undone.
    if (!db.transaction() || !query.exec(QStringLiteral("DELETE FROM ranges"))) {
        // A valid error on the query means the delete failed. Without one it was the transaction
        // that could not start, and the connection holds the reason.
        const QString error = query.lastError().isValid() ? SqlTools::errorText(query)
                                                          : db.lastError().text();
        db.rollback();
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error delete ranges: \"%1\"").arg(error));
        return false;
    }
    Batch inserts(QStringLiteral("INSERT INTO ranges (rangeId, providerId, fieldId, \"start\", "
                                 "\"end\") VALUES (?, ?, ?, ?, ?)"),
                  5);
    for (const Range &range : ranges)
        inserts.add({range.rangeId, SqlTools::notNull(range.providerId), SqlTools::notNull(range.fieldId),
                     SqlTools::notNull(range.start), SqlTools::notNull(range.end)});
    QSqlQuery insertQuery(db);
    if (!inserts.run(insertQuery)) {
        const QString error = SqlTools::errorText(insertQuery);
        db.rollback();
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error insert ranges: \"%1\"").arg(error));
        return false;
    }
    return SqlTools::commit(db);
}

// Replaces the commissions of one user and leaves those of others alone. An empty list counts as
// nothing to update: it returns true before the delete, and the stored rows stay.
bool SQLiteWrk::updateCommission(CommissionList &commissions, qint32 userId)
{
    if (commissions.isEmpty())
        return true;
    const qint32 user = resolveUser(userId);
    QSqlDatabase db = QSqlDatabase::database(m_staticConnection, false);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM commission WHERE userId = ?"));
    query.addBindValue(user);
    if (!db.transaction() || !query.exec()) {
        db.rollback();
        return false;
    }
    Batch inserts(QStringLiteral("INSERT INTO commission (providerId, userId, min, percent, fix) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  5);
    // One provider may have several entries with different values of min; each becomes its own
    // row, and nothing is merged here.
    for (const Commission &commission : commissions)
        inserts.add({SqlTools::notNull(commission.providerId), user, commission.min, commission.percent,
                     commission.fix});
    QSqlQuery insertQuery(db);
    if (!inserts.run(insertQuery)) {
        LOG_ERROR(Log::SqlLogger, failure(QStringLiteral("Error insert commission: "), insertQuery));
        db.rollback();
        return false;
    }
    return SqlTools::commit(db);
}

// Updates only the groups in the list; groups that are not mentioned keep their rows. The batches
// are filled before the transaction opens, so it covers database work only.
bool SQLiteWrk::updateGroup(GroupList &groups)
{
    if (groups.isEmpty())
        return true;
    Batch groupRows(QStringLiteral("INSERT INTO providerGroup (groupId, name) VALUES (?, ?)"), 2);
    Batch relations(QStringLiteral("INSERT INTO grouprel (groupId, parentGroupId) VALUES (?, ?)"),
                    2);
    QVariantList ids;
    QSet<int> seen;
    for (const Group &group : groups) {
        groupRows.add({group.groupId, SqlTools::notNull(group.name)});
        // A group with parents 1 and 2 gives two relation rows, and a group without parents gives
        // none.
        for (int parent : group.parentIds)
            relations.add({group.groupId, parent});
        // Only the ids used by the deletes are made unique. The insert batch still receives a row
        // for each entry of the list.
        if (!seen.contains(group.groupId)) {
            seen.insert(group.groupId);
            ids << group.groupId;
        }
    }

    QSqlDatabase db = QSqlDatabase::database(m_staticConnection, false);
    if (!db.transaction())
        return false;
    // Links are removed on both sides, where a listed group is the child and where it is the
    // parent. If group 5 is listed, a link from child 7 to parent 5 goes too, and it returns only
    // if 7 is in the list with 5 among its parents.
    const QStringList deletes = {QStringLiteral("DELETE FROM providerGroup WHERE groupId IN (%1)"),
                                 QStringLiteral("DELETE FROM grouprel WHERE groupId IN (%1)"),
                                 QStringLiteral("DELETE FROM grouprel WHERE parentGroupId IN (%1)")};
    for (const QString &text : deletes) {
        // SQLite limits the number of bound values in a statement, so a long id list is spread
        // over several deletes. They share the transaction, and a failure in a later slice also
        // undoes the earlier ones.
        for (const QVariantList &chunk : SqlTools::chunks(ids)) {
            QSqlQuery query(db);
            // Only the placeholder list is put into the text; the ids themselves are bound.
            query.prepare(text.arg(SqlTools::placeholders(chunk.size())));
            SqlTools::bindAll(query, chunk);
            if (!query.exec()) {
                db.rollback();
                return false;
            }
        }
    }
    QSqlQuery groupQuery(db);
    if (!groupRows.run(groupQuery)) {
        LOG_ERROR(Log::SqlLogger, failure(QStringLiteral("Error insert groups: "), groupQuery));
        db.rollback();
        return false;
    }
    QSqlQuery relationQuery(db);
    if (!relations.run(relationQuery)) {
        db.rollback();
        return false;
    }
    return SqlTools::commit(db);
}

// Replaces the logos of the listed items and leaves the rest. With an empty list there is no slice
// to delete and no row to insert, so the commit changes nothing.
bool SQLiteWrk::updateLogos(const LogoList &logos)
{
    // The logos table has no key: the rows of the listed items go in one statement per slice of
    // ids, not one per logo, each of which would read the whole table.
    QVariantList ids;
    Batch inserts(QStringLiteral("INSERT INTO logos (itemId, isProvider, url, hash) "
                                 "VALUES (?, ?, ?, ?)"),
                  4);
    for (const Logo &logo : logos) {
        ids << logo.itemId;
        inserts.add({logo.itemId, logo.isProvider ? 1 : 0, logo.url, logo.hash});
    }
    QSqlDatabase db = QSqlDatabase::database(m_staticConnection, false);
    if (!db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error delete logos: \"%1\"\n")
                                      .arg(db.lastError().text()));
        return false;
    }
    // All slices are deleted before the first insert. If the two were mixed, an item listed twice
    // could have its new row removed by a later slice.
    for (const QVariantList &chunk : SqlTools::chunks(ids)) {
        QSqlQuery deleteQuery(db);
        deleteQuery.prepare(QStringLiteral("DELETE FROM logos WHERE itemId IN (%1)")
                                .arg(SqlTools::placeholders(chunk.size())));
        SqlTools::bindAll(deleteQuery, chunk);
        if (!deleteQuery.exec()) {
            LOG_ERROR(Log::SqlLogger, failure(QStringLiteral("Error delete logos: "), deleteQuery));
            db.rollback();
            return false;
        }
    }
    QSqlQuery insertQuery(db);
    if (!inserts.run(insertQuery)) {
        LOG_ERROR(Log::SqlLogger, failure(QStringLiteral("Error insert logos: "), insertQuery));
        db.rollback();
        return false;
    }
    return SqlTools::commit(db);
}

namespace {

// The seven tables of a provider catalogue, filled while walking the providers once.
struct ProviderRows
{
    // One entry per provider in the answer. updateProvider uses these ids to delete the old rows
    // before the batches below are inserted.
    QVariantList ids;
    Batch provider{QStringLiteral("INSERT INTO provider (providerId, name, currencyId, minAmount, "
                                  "maxAmount) VALUES (?, ?, ?, ?, ?)"),
                   5};
    Batch field{QStringLiteral("INSERT INTO payField (pfId, providerId, caption, required, "
                               "tabOrder, \"default\", regexp, type, minLength, maxLength, format) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                11};
    Batch variant{QStringLiteral("INSERT INTO payFieldVariant (pfId, providerId, \"key\", "
                                 "\"value\") VALUES (?, ?, ?, ?)"),
                  4};
    Batch group{QStringLiteral("INSERT INTO prvGrp (providerId, groupId) VALUES (?, ?)"), 2};
    Batch user{QStringLiteral("INSERT INTO prvUser (userId, providerId, active, priority) "
                              "VALUES (?, ?, ?, ?)"),
               4};
    Batch tag{QStringLiteral("INSERT INTO providerTags (providerId, paySchema, flag) "
                             "VALUES (?, ?, ?)"),
              3};
    Batch scheme{QStringLiteral("INSERT INTO providerPaySchemas (providerId, paySchema, tabOrder) "
                                "VALUES (?, ?, ?)"),
                 3};

    // Only fills the lists and does not touch the database, so it can run before the transaction.
    // The keys of priorities must be in lower case, because the lookup converts the provider id
    // before searching.
    void collect(const ProviderList &providers, qint32 userId, int userCurrency,
                 const QHash<QString, int> &priorities)
    {
        for (const Provider &p : providers) {
            const QVariant id = SqlTools::notNull(p.providerId);
            ids << id;
            provider.add({id, p.name, p.currencyId, p.minAmount, p.maxAmount});
            for (const Field &f : p.fields) {
                // The values must stay in the column order of the field statement. Variants repeat
                // the field name and the provider id, and that pair is what ties them to their
                // field.
                field.add({SqlTools::notNull(f.name), id, SqlTools::notNull(f.caption), f.required ? 1 : 0,
                           f.tabOrder, f.defaultValue, f.regExp, SqlTools::notNull(f.type), f.minLength,
                           f.maxLength, f.format});
                for (const Attribute &a : f.variants)
                    variant.add({SqlTools::notNull(f.name), id, SqlTools::notNull(a.name), SqlTools::notNull(a.value)});
            }
            for (const Group &g : p.groups)
                group.add({id, g.groupId});
            // The provider starts active only if its currency equals the user's. The priority
            // comes from the user's previous row, and a provider that had none gets 0.
            user.add({userId, id, p.currencyId == userCurrency ? 1 : 0,
                      priorities.value(p.providerId.toLower(), 0)});
            for (const ProviderTag &t : p.tags)
                tag.add({id, t.paySchema, t.flag});
            // The position in the list is stored as tabOrder, so the order survives in the table:
            // the first scheme gets 0, the second 1.
            for (int i = 0; i < p.schemes.size(); ++i)
                scheme.add({id, SqlTools::notNull(p.schemes.at(i)), i});
        }
    }
};

} // namespace

// Replaces the listed providers in the catalogue tables and the user's whole provider list. The
// steps depend on their order: read the old priorities, build the rows, delete, insert, commit,
// and only then drop the cache.
bool SQLiteWrk::updateProvider(ProviderList &providers, qint32 userId)
{
    const qint32 user = resolveUser(userId);
    UserInfo info;
    getUserInfo(user, info);

    QSqlDatabase db = QSqlDatabase::database(m_staticConnection, false);
    // The priorities have to be read before the deletes, because the provider list being stored
    // does not carry them and the prvUser rows that hold them are about to go.
    QHash<QString, int> priorities;
    {
        // The inner block destroys the query before the transaction starts, so no open read is
        // left on the connection.
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT providerId, priority FROM prvUser WHERE userId = ?"));
        query.addBindValue(user);
        if (query.exec()) {
            while (query.next())
                priorities.insert(query.value(0).toString().toLower(), query.value(1).toInt());
        }
    }
    ProviderRows rows;
    rows.collect(providers, user, info.currencyId, priorities);

    if (!db.transaction()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error delete provider: \"%1\"\n")
                                      .arg(db.lastError().text()));
        return false;
    }
    // Every delete runs, so that the log names each one that failed.
    bool deleted = true;
    // An empty table name marks prvUser, the one table cleared by user instead of by provider id.
    // A provider missing from the list thus disappears from this user's list, while its rows in
    // the other tables remain.
    const QList<QPair<QString, QString>> byId = {
        {QStringLiteral("prvGrp"), QStringLiteral("Error delete provider groups: ")},
        {QStringLiteral("payFieldVariant"), QStringLiteral("Error delete field variant: ")},
        {QStringLiteral("payField"), QStringLiteral("Error delete field: ")},
        {QStringLiteral("provider"), QStringLiteral("Error delete provider: ")},
        {QString(), QStringLiteral("Error delete providerUser: ")},
        {QStringLiteral("providerPaySchemas"), QStringLiteral("Error delete providerPaySchemas: ")},
        {QStringLiteral("providerTags"), QStringLiteral("Error delete providerTags: ")}};
    for (const auto &step : byId) {
        if (step.first.isEmpty()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("DELETE FROM prvUser WHERE userId = ?"));
            query.addBindValue(user);
            if (!query.exec()) {
                LOG_ERROR(Log::SqlLogger, QStringLiteral("%1\"%2\"\n%3")
                                              .arg(step.second, SqlTools::errorText(query),
                                                   QString::number(user)));
                deleted = false;
            }
            continue;
        }
        for (const QVariantList &chunk : SqlTools::chunks(rows.ids)) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("DELETE FROM %1 WHERE providerId IN (%2)")
                              .arg(step.first, SqlTools::placeholders(chunk.size())));
            SqlTools::bindAll(query, chunk);
            if (!query.exec()) {
                LOG_ERROR(Log::SqlLogger, failure(step.second, query));
                deleted = false;
                // Gives up on the remaining slices of this table only; the outer loop goes on to
                // the next one.
                break;
            }
        }
    }
    // Nothing is inserted after a failed delete, and the rollback also restores the tables whose
    // deletes succeeded.
    if (!deleted) {
        db.rollback();
        return false;
    }

    // The list holds pointers to the batches inside rows, which must stay alive until the loop has
    // finished. Each batch is paired with its own log text, so a failure names the table
    // concerned.
    const QList<QPair<const Batch *, QString>> batches = {
        {&rows.provider, QStringLiteral("Error insert provider: ")},
        {&rows.field, QStringLiteral("Error insert field: ")},
        {&rows.variant, QStringLiteral("Error insert field variant: ")},
        {&rows.group, QStringLiteral("Error insert groups: ")},
        {&rows.user, QStringLiteral("Error insert prvUser: ")},
        {&rows.tag, QStringLiteral("Error insert providerTags: ")},
        {&rows.scheme, QStringLiteral("Error insert providerPaySchemas: ")}};
    for (const auto &batch : batches) {
        QSqlQuery query(db);
        if (!batch.first->run(query)) {
            LOG_ERROR(Log::SqlLogger, failure(batch.second, query));
            db.rollback();
            return false;
        }
    }
    if (!SqlTools::commit(db)) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error insert provider: \"%1\"\n")
                                      .arg(db.lastError().text()));
        return false;
    }
    // Cleared only after a successful commit. On the failing paths above the old rows are still in
    // the database, so the cached providers still match them.
    m_providerCache.clear();
    return true;
}
