// Catalogue reads on "static": groups, commissions, rates, full provider records (cached for the
// active operator), provider lists, schemes and tags. Nothing here writes.
#include "sqlitewrk.h"

#include "log.h"
#include "sqltools.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

// The provider read logs under the signature of the operation that asked for the record.
#define LOG_ERROR_AS(where, msg) \
    Log::write(Log::SqlLogger, Log::Level::Error, Log::format(where, msg))

namespace {

// QVariantList is what SqlTools::chunks and SqlTools::bindAll are given here, so id lists pass
// through this before they reach a statement. Order and duplicates are kept.
QVariantList toVariants(const QList<int> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (int value : values)
        list << value;
    return list;
}

// The same conversion for text values: provider ids and scheme names, one variant per entry in the
// same order, so that positional placeholders line up with them.
QVariantList toVariants(const QStringList &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const QString &value : values)
        list << value;
    return list;
}

// Used on scheme names where the statement compares them with lower(s.paySchema). Both sides have
// to be lowered, or a name given as "Abc" would not match its own row.
QStringList lowered(const QStringList &values)
{
    QStringList list;
    list.reserve(values.size());
    for (const QString &value : values)
        list << value.toLower();
    return list;
}

// Serves the error text of getGroup only. The values that go into a statement are bound, not
// quoted.
QStringList quoted(const QStringList &values)
{
    QStringList list;
    list.reserve(values.size());
    for (const QString &value : values)
        list << QLatin1Char('\'') + value + QLatin1Char('\'');
    return list;
}

// A variant belongs to the first field whose name matches without regard to case; a variant of
// a field the provider lacks is dropped.
void attachVariant(Provider &provider, const QString &fieldName, const Attribute &variant)
{
    // Iterates by reference because the variant has to land in the provider's own field, not in a
    // copy. The fields must already be in the provider when this runs.
    for (Field &field : provider.fields) {
        if (field.name.compare(fieldName, Qt::CaseInsensitive) == 0) {
            field.variants << variant;
            return;
        }
    }
}

// One row of a provider's groups (group id, name, parent id or 0), in group and relation order:
// a group once, with each of its parents once.
void addGroupRow(GroupList &groups, int groupId, const QString &name, int parent)
{
    // Only the last group is compared, which is why the queries must sort by group id. Rows (3,
    // "A", 1), (3, "A", 2), (5, "B", 0) give group 3 with parents 1 and 2, then group 5 with no
    // parents; unsorted rows would open group 3 twice.
    if (groups.isEmpty() || groups.last().groupId != groupId) {
        Group group;
        group.groupId = groupId;
        group.name = name;
        groups << group;
    }
    QList<int> &parents = groups.last().parentIds;
    // 0 is what IFNULL yields for a group without a grouprel row, so it never becomes a parent.
    // The contains test absorbs repeated rows of the join.
    if (parent != 0 && !parents.contains(parent))
        parents << parent;
}

// Row readers shared by the reads of one provider and of a list.
Provider providerHead(const QSqlQuery &query)
{
    // Reads by position: id, name, currency, minimum, maximum, active, priority. The statements in
    // prefetchProviders and readProviderHead must both select in this order.
    Provider provider;
    provider.providerId = query.value(0).toString();
    provider.name = query.value(1).toString();
    provider.currencyId = query.value(2).toInt();
    provider.minAmount = query.value(3).toDouble();
    provider.maxAmount = query.value(4).toDouble();
    // Any non-zero number counts as active; a NULL converts to 0 and so reads as inactive.
    provider.active = query.value(5).toInt() != 0;
    provider.priority = query.value(6).toInt();
    return provider;
}

// Expects providerId, min, percent, fix in columns 0 to 3. The prefetch, the single read and the
// list of an operator's commissions all share it, so a change of column order has to be made in
// all three statements.
Commission commissionRow(const QSqlQuery &query)
{
    Commission commission;
    commission.providerId = query.value(0).toString();
    commission.min = query.value(1).toDouble();
    commission.percent = query.value(2).toDouble();
    commission.fix = query.value(3).toDouble();
    return commission;
}

// Reads five consecutive columns starting at from: 1 in the prefetch, where column 0 is the
// provider id, and 0 in getRate, which does not select the id. The provider id of the rate is left
// to the caller.
void readRate(const QSqlQuery &query, int from, Rate &rate)
{
    rate.provCurr = query.value(from).toInt();
    rate.provRate = query.value(from + 1).toDouble();
    rate.dealerCurr = query.value(from + 2).toInt();
    rate.dealerRate = query.value(from + 3).toDouble();
    rate.currForSend = query.value(from + 4).toInt();
}

// Run by getCommissionById, and also logged by readProvider when the prefetched rows hold no
// commission, a case in which no statement for the single provider exists to take the text from.
const QString CommissionOfProvider = QStringLiteral(
    "SELECT providerId, min, percent, fix FROM commission WHERE providerId = ? AND userId = ?");

// Makes the id list readable in an error message: 3 and 7 become "3,7", an empty list an empty
// text.
QString joinedIds(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

} // namespace

// Rows of many providers for one operator, keyed by provider id. readList holds one in m_prefetch
// while it builds its list, and the single-provider readers take their rows from it instead of
// querying.
struct SQLiteWrk::Prefetch
{
    // The ids that were asked for, whether or not rows were found. It tells "read, and there is
    // nothing" from "not read", so a reader must test it before it trusts a missing key in the
    // maps below.
    QSet<QString> ids;
    QHash<QString, QList<Field>> fields;
    // Field name with its variant. They are kept apart from the fields until readProviderFields
    // joins them by name.
    QHash<QString, QList<QPair<QString, Attribute>>> variants;
    // Holds one scheme per provider, since getProviderPaymentSchemas returns no more than the
    // first. A provider without schemes has no entry.
    QHash<QString, QString> firstScheme;
    QHash<QString, ProviderTagList> tags;
    // The rest of a provider as readProvider reads it for the list's operator.
    qint32 user = 0;
    // False when the users table has no row for the operator. That is not a failed prefetch:
    // prefetchedHead then reports each provider as not found.
    bool userKnown = false;
    int userCurrency = 0; // of a provider without a rate row
    QHash<QString, Provider> heads; // id, name, currency, amounts, active flag, priority
    QHash<QString, GroupList> groups;
    QHash<QString, Rate> rates;
    // A provider without an entry keeps a default commission, and readProvider logs that none was
    // found.
    QHash<QString, Commission> commissions;
};

// Gives either a set that covers all the ids or a null pointer; a partly filled set is never
// handed out, because readers take an absent row in it to mean that the database has none.
QSharedPointer<SQLiteWrk::Prefetch> SQLiteWrk::prefetch(const QStringList &ids, qint32 userId)
{
    auto rows = QSharedPointer<Prefetch>::create();
    // The operator's own rows come first. If they cannot be read the rest is pointless, as
    // readProvider needs both halves from the same set.
    if (!prefetchProviders(*rows, ids, userId))
        return QSharedPointer<Prefetch>();
    // The columns are those of readProviderFields with providerId in front, so each index in the
    // loop below is one higher than there. "default" is quoted because it is an SQL keyword.
    const QString fieldText = QStringLiteral(
        "SELECT providerId, pfId, caption, type, format, regexp, required, minLength, maxLength, "
        "\"default\", tabOrder FROM payField WHERE providerId IN (%1)");
    const QString variantText = QStringLiteral(
        "SELECT providerId, pfId, \"key\", \"value\" FROM payFieldVariant WHERE providerId IN (%1)");
    // tabOrder, then ppsId, is the order the single read uses. It must stay the same here, as the
    // first row of each provider decides its scheme.
    const QString schemeText = QStringLiteral(
        "SELECT providerId, paySchema FROM providerPaySchemas WHERE providerId IN (%1) "
        "ORDER BY providerId, tabOrder, ppsId");
    const QString tagText = QStringLiteral(
        "SELECT providerId, paySchema, flag FROM providerTags WHERE providerId IN (%1)");
    // Each chunk needs statements of its own, since the number of placeholders follows its size.
    // SQLite limits how many parameters one statement may bind, so a long id list cannot go into a
    // single IN.
    for (const QVariantList &chunk : SqlTools::chunks(toVariants(ids))) {
        const QString in = SqlTools::placeholders(chunk.size());
        QSqlDatabase db = QSqlDatabase::database(m_staticConnection, false);
        QSqlQuery field(db), variant(db), scheme(db), tag(db);
        // The chain stops at the first statement that fails to prepare, and the result is tested
        // before anything is executed.
        const bool prepared = field.prepare(fieldText.arg(in)) && variant.prepare(variantText.arg(in))
                              && scheme.prepare(schemeText.arg(in)) && tag.prepare(tagText.arg(in));
        for (QSqlQuery *query : {&field, &variant, &scheme, &tag})
            SqlTools::bindAll(*query, chunk);
        // A failure here only costs speed: each provider is then read on its own, with its errors.
        if (!prepared || !field.exec() || !variant.exec() || !scheme.exec() || !tag.exec())
            return QSharedPointer<Prefetch>();
        while (field.next()) {
            Field f;
            f.name = field.value(1).toString();
            f.caption = field.value(2).toString();
            f.type = field.value(3).toString();
            f.format = field.value(4).toString();
            f.regExp = field.value(5).toString();
            f.required = field.value(6).toInt() != 0;
            f.minLength = field.value(7).toInt();
            f.maxLength = field.value(8).toInt();
            f.defaultValue = field.value(9).toString();
            f.tabOrder = field.value(10).toInt();
            // The rows come without an order by provider, so each is filed under its own id;
            // operator[] creates the list at the first row of a provider.
            rows->fields[field.value(0).toString()] << f;
        }
        while (variant.next())
            rows->variants[variant.value(0).toString()]
                << qMakePair(variant.value(1).toString(),
                             Attribute(variant.value(2).toString(), variant.value(3).toString()));
        while (scheme.next()) {
            const QString id = scheme.value(0).toString();
            // Rows arrive sorted, so the first one seen for an id wins and the later ones are
            // skipped: with tabOrder 1 and 2, the scheme of tabOrder 1 stays.
            if (!rows->firstScheme.contains(id))
                rows->firstScheme.insert(id, scheme.value(1).toString());
        }
        while (tag.next())
            rows->tags[tag.value(0).toString()] << ProviderTag{tag.value(1).toString(),
                                                                tag.value(2).toString()};
        // Taken from the chunk, not from the rows, so that a provider without fields, schemes or
        // tags is also marked as read and is not queried again.
        for (const QVariant &id : chunk)
            rows->ids.insert(id.toString());
    }
    return rows;
}

// The operator, the provider rows, groups, rates and commissions of the list, each table read once
// by chunks; false when a statement fails (each provider is then read on its own, with its errors).
bool SQLiteWrk::prefetchProviders(Prefetch &rows, const QStringList &ids, qint32 userId)
{
    // Remembered so that readProvider can tell whether these rows belong to the operator it was
    // asked about.
    rows.user = userId;
    // Operators are read through the users connection, apart from the catalogue, so this cannot be
    // a join in the statements below.
    QSqlQuery users(QSqlDatabase::database(m_usersConnection, false));
    users.prepare(QStringLiteral("SELECT currencyId FROM users WHERE userId = ?"));
    users.addBindValue(userId);
    if (!users.exec())
        return false;
    // An unknown operator does not end the prefetch. Its currency becomes 0 and the refusal is
    // left to prefetchedHead, which logs it for each provider.
    rows.userKnown = users.next();
    rows.userCurrency = rows.userKnown ? users.value(0).toInt() : 0;
    // The inner join drops providers that are not assigned to the operator. They get no entry in
    // heads and are later reported as not found, as in the single read.
    const QString headText = QStringLiteral(
        "SELECT p.providerId, p.name, p.currencyId, p.minAmount, p.maxAmount, u.active, u.priority "
        "FROM provider p JOIN prvUser u ON u.providerId = p.providerId WHERE p.providerId IN (%1) "
        "AND u.userId = ?");
    // The left join keeps groups that have no parent. Sorting by group id within the provider is
    // what addGroupRow relies on, and grouprelId fixes the order of the parents.
    const QString groupText = QStringLiteral(
        "SELECT g.providerId, pg.groupId, pg.name, IFNULL(r.parentGroupId, 0) FROM prvGrp g "
        "JOIN providerGroup pg ON pg.groupId = g.groupId LEFT JOIN grouprel r ON r.groupId = pg.groupId "
        "WHERE g.providerId IN (%1) ORDER BY g.providerId, pg.groupId ASC, r.grouprelId ASC");
    const QString rateText = QStringLiteral(
        "SELECT providerId, provCurr, provRate, dealerCurr, dealerRate, currForSend FROM rates "
        "WHERE providerId IN (%1) AND userId = ?");
    const QString commissionText = QStringLiteral(
        "SELECT providerId, min, percent, fix FROM commission WHERE providerId IN (%1) AND userId = ?");
    for (const QVariantList &chunk : SqlTools::chunks(toVariants(ids))) {
        const QString in = SqlTools::placeholders(chunk.size());
        QSqlDatabase db = QSqlDatabase::database(m_staticConnection, false);
        QSqlQuery head(db), group(db), rate(db), commission(db);
        if (!head.prepare(headText.arg(in)) || !group.prepare(groupText.arg(in)) || !rate.prepare(rateText.arg(in))
            || !commission.prepare(commissionText.arg(in)))
            return false;
        // Ids are bound first because IN (%1) stands before userId = ? in the text. For three ids
        // the first three parameters are ids and the fourth is the operator.
        for (QSqlQuery *query : {&head, &group, &rate, &commission})
            SqlTools::bindAll(*query, chunk);
        // The group statement is left out: groups do not depend on the operator, and it has no
        // placeholder for one.
        for (QSqlQuery *query : {&head, &rate, &commission})
            query->addBindValue(userId);
        if (!head.exec() || !group.exec() || !rate.exec() || !commission.exec())
            return false;
        // The first row of an id, as the query of one provider takes its first.
        while (head.next()) {
            const Provider provider = providerHead(head);
            if (!rows.heads.contains(provider.providerId))
                rows.heads.insert(provider.providerId, provider);
        }
        while (group.next())
            addGroupRow(rows.groups[group.value(0).toString()], group.value(1).toInt(), group.value(2).toString(),
                        group.value(3).toInt());
        while (rate.next()) {
            // The id is set here because readRate fills only the currencies and rates, from column
            // 1 on.
            Rate found;
            found.providerId = rate.value(0).toString();
            readRate(rate, 1, found);
            // A second row for the same provider is ignored, which matches getRate reading a
            // single row.
            if (!rows.rates.contains(found.providerId))
                rows.rates.insert(found.providerId, found);
        }
        while (commission.next()) {
            const Commission found = commissionRow(commission);
            // As with rates, the first row counts, because getCommissionById also calls next()
            // once.
            if (!rows.commissions.contains(found.providerId))
                rows.commissions.insert(found.providerId, found);
        }
    }
    return true;
}

// Reads full records in the order of ids. The result has one entry per id, duplicates included; a
// provider that cannot be read leaves an empty Provider in its place, so positions still match the
// input.
ProviderList SQLiteWrk::readList(const QStringList &ids, qint32 userId)
{
    // A call made while a prefetch is already in place must neither replace nor clear it. A single
    // id skips the prefetch, since there is nothing to share between providers.
    const bool outer = !m_prefetch && ids.size() > 1;
    // The operator is resolved before it is stored, because readProvider compares the stored value
    // with a resolved one. A null result is fine: getProvider then queries for each id.
    if (outer)
        m_prefetch = prefetch(ids, resolveUser(userId));
    ProviderList providers;
    providers.reserve(ids.size());
    for (const QString &id : ids)
        providers << getProvider(id, userId);
    // The rows are valid for this one list only. If they stayed, later reads of the same ids would
    // be answered from them instead of from the database.
    if (outer)
        m_prefetch.reset();
    return providers;
}

// Fills id and name only; parentIds stays empty, unlike in getGroupsForProvider.
GroupList SQLiteWrk::getGroupsById(QList<int> ids)
{
    GroupList groups;
    for (const QVariantList &chunk : SqlTools::chunks(toVariants(ids))) {
        QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
        query.prepare(QStringLiteral("SELECT groupId, name FROM providerGroup WHERE groupId IN (%1)")
                          .arg(SqlTools::placeholders(chunk.size())));
        SqlTools::bindAll(query, chunk);
        if (!query.exec()) {
            LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get groups '%1': error in query '%2': %3")
                                          .arg(joinedIds(ids), SqlTools::statement(query),
                                               SqlTools::errorText(query)));
            // Groups gathered from earlier chunks are thrown away, so a caller gets all chunks or
            // an empty list, not a part of them.
            return GroupList();
        }
        while (query.next()) {
            Group group;
            group.groupId = query.value(0).toInt();
            group.name = query.value(1).toString();
            groups << group;
        }
    }
    return groups;
}

// Works in two steps: finds the ids of groups that hold at least one of the operator's providers
// with a wanted scheme, then loads the groups by id. Scheme names match without regard to case.
GroupList SQLiteWrk::getGroup(QStringList schemes, qint32 userId)
{
    const qint32 user = resolveUser(userId, true);
    const QStringList names = lowered(schemes);
    // Without names the filter vanishes, but a provider must still have some row in
    // providerPaySchemas to count. Two names give " WHERE lower(s.paySchema) IN (?,?)" in effect.
    const QString schemeFilter = names.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" WHERE lower(s.paySchema) IN (%1)")
                                           .arg(SqlTools::placeholders(names.size()));
    // The scheme table has no index on providerId: as a join it was scanned once per provider;
    // as a sub-select it is read once into a list.
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral(
                      "SELECT DISTINCT g.groupId FROM prvGrp g "
                      "WHERE g.groupId IN (SELECT groupId FROM providerGroup) "
                      "AND g.providerId IN (SELECT p.providerId FROM provider p "
                      "JOIN prvUser u ON u.providerId = p.providerId AND u.userId = ? "
                      "WHERE p.providerId IN (SELECT s.providerId FROM providerPaySchemas s%1)) "
                      "ORDER BY g.groupId ASC")
                      .arg(schemeFilter));
    // The operator's placeholder stands before those of the schemes in the text, so it has to be
    // bound first.
    query.addBindValue(user);
    SqlTools::bindAll(query, toVariants(names));
    QList<int> ids;
    // A failed query is logged and leaves ids empty, and the call below then runs with that empty
    // list.
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get group by schemes '%1': error in query '%2': %3")
                      .arg(quoted(names).join(QLatin1Char(',')), SqlTools::statement(query),
                           SqlTools::errorText(query)));
    } else {
        while (query.next())
            ids << query.value(0).toInt();
    }
    return getGroupsById(ids);
}

// The one-provider form of the group read in prefetchProviders. Both feed addGroupRow and must
// agree in joins and order, or a provider would look different alone and in a list.
GroupList SQLiteWrk::getGroupsForProvider(QString providerId)
{
    GroupList groups;
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral(
        "SELECT pg.groupId, pg.name, IFNULL(r.parentGroupId, 0) FROM prvGrp g "
        "JOIN providerGroup pg ON pg.groupId = g.groupId "
        "LEFT JOIN grouprel r ON r.groupId = pg.groupId "
        "WHERE g.providerId = ? ORDER BY pg.groupId ASC, r.grouprelId ASC"));
    query.addBindValue(providerId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get groups for provider '%1': error in query '%2': %3")
                      .arg(providerId, SqlTools::statement(query), SqlTools::errorText(query)));
        return groups;
    }
    while (query.next())
        addGroupRow(groups, query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt());
    return groups;
}

// Returns a default Commission both when the query fails and when there is no row. The log tells
// the two apart: an error for the first, an information entry for the second.
Commission SQLiteWrk::getCommissionById(QString providerId, qint32 userId)
{
    Commission commission;
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(CommissionOfProvider);
    SqlTools::bindAll(query, {providerId, resolveUser(userId, true)});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get commission for provider '%1': error in query '%2': %3")
                      .arg(providerId, SqlTools::statement(query), SqlTools::errorText(query)));
        return commission;
    }
    if (!query.next()) {
        LOG_INFO(Log::SqlLogger, QStringLiteral("Not found commission for provider '%1': %2")
                                     .arg(providerId, SqlTools::statement(query)));
        return commission;
    }
    return commissionRow(query);
}

// Covers all providers of the operator that have a commission row, sorted by provider id.
// Providers without a row are absent from the list rather than present with defaults.
CommissionList SQLiteWrk::getCommission(qint32 userId)
{
    CommissionList commissions;
    const qint32 user = resolveUser(userId, true);
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("SELECT providerId, min, percent, fix FROM commission "
                                 "WHERE userId = ? ORDER BY providerId"));
    query.addBindValue(user);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get commissions for user '%1': error in query '%2': %3")
                      .arg(QString::number(user), SqlTools::statement(query),
                           SqlTools::errorText(query)));
        return commissions;
    }
    while (query.next())
        commissions << commissionRow(query);
    return commissions;
}

// Sets rate on every path, so nothing the caller had in it survives. The provider's rate row is
// preferred; without one the operator's currency is used, and after a failed query only the
// provider id is filled.
void SQLiteWrk::getRate(QString providerId, Rate &rate, qint32 userId)
{
    Rate found;
    found.providerId = providerId;
    const qint32 user = resolveUser(userId, true);
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("SELECT provCurr, provRate, dealerCurr, dealerRate, currForSend "
                                 "FROM rates WHERE providerId = ? AND userId = ?"));
    SqlTools::bindAll(query, {providerId, user});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error find rate by provider %1: \"%2\"\n%3")
                                      .arg(providerId, SqlTools::errorText(query),
                                           SqlTools::statement(query)));
        rate = found;
        return;
    }
    if (query.next()) {
        readRate(query, 0, found);
        rate = found;
        return;
    }
    // Reached only when the provider has no rate row. The operator's currency comes from the users
    // connection.
    QSqlQuery currency(QSqlDatabase::database(m_usersConnection, false));
    currency.prepare(QStringLiteral("SELECT currencyId FROM users WHERE userId = ?"));
    currency.addBindValue(user);
    if (!currency.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error find curren cyId for user: error in query %1")
                      .arg(SqlTools::statement(currency)));
    } else {
        // The one currency goes into all three fields, while provRate and dealerRate keep the
        // defaults of Rate. For an operator with currencyId 5 all three become 5; an unknown
        // operator gives 0. readProvider repeats this rule for prefetched rows, so the two must
        // change together.
        const int id = currency.next() ? currency.value(0).toInt() : 0;
        found.provCurr = id;
        found.dealerCurr = id;
        found.currForSend = id;
    }
    rate = found;
}

// Returns a list of at most one scheme. Empty means that the provider has none or that the query
// failed; only the failure is logged.
QStringList SQLiteWrk::getProviderPaymentSchemas(const QString &providerId)
{
    if (m_prefetch && m_prefetch->ids.contains(providerId)) {
        // Once the id is known to be prefetched, a missing entry is the answer "no scheme", so no
        // query follows. The operator is not compared, because schemes do not depend on it.
        const auto found = m_prefetch->firstScheme.constFind(providerId);
        return found == m_prefetch->firstScheme.constEnd() ? QStringList() : QStringList{found.value()};
    }
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("SELECT paySchema FROM providerPaySchemas WHERE providerId = ? "
                                 "ORDER BY tabOrder, ppsId"));
    query.addBindValue(providerId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error find paySchemas for provider '%1': error in query %2: %3")
                      .arg(providerId, SqlTools::statement(query), SqlTools::errorText(query)));
        return QStringList();
    }
    // The scheme that comes first is the one the provider is paid with.
    return query.next() ? QStringList{query.value(0).toString()} : QStringList();
}

// Looks up the payment's provider through the base connection and passes it to the overload by
// provider id. An unknown payment gives an empty list without a log entry.
QStringList SQLiteWrk::getProviderPaymentSchemas(qlonglong paymentId)
{
    QSqlQuery query(QSqlDatabase::database(m_baseConnection, false));
    query.prepare(QStringLiteral("SELECT providerId FROM payTransaction WHERE ptId = ?"));
    query.addBindValue(paymentId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error find paySchemas for paymentId '%1': error in query %2: %3")
                      .arg(QString::number(paymentId), SqlTools::statement(query),
                           SqlTools::errorText(query)));
        return QStringList();
    }
    return query.next() ? getProviderPaymentSchemas(query.value(0).toString()) : QStringList();
}

ProviderTagList SQLiteWrk::getProviderTags(const QString &providerId)
{
    // Tags do not depend on the operator, so the id alone decides whether the prefetched rows
    // apply. value() gives an empty list for a provider without tags.
    if (m_prefetch && m_prefetch->ids.contains(providerId))
        return m_prefetch->tags.value(providerId);
    ProviderTagList tags;
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("SELECT paySchema, flag FROM providerTags WHERE providerId = ?"));
    query.addBindValue(providerId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error find providerTags for provider '%1': error in query %2: %3")
                      .arg(providerId, SqlTools::statement(query), SqlTools::errorText(query)));
        return tags;
    }
    while (query.next()) {
        ProviderTag tag;
        tag.paySchema = query.value(0).toString();
        tag.flag = query.value(1).toString();
        tags << tag;
    }
    return tags;
}

// Answers from the cache for the active operator and otherwise reads the record anew. Q_FUNC_INFO
// is passed down so that errors in the helpers appear under this method.
Provider SQLiteWrk::getProvider(const QString &providerId, qint32 userId)
{
    const qint32 user = resolveUser(userId);
    // The cache key is the provider id alone, while rate, commission, priority and active flag
    // belong to an operator. Another operator's record must therefore neither be looked up nor
    // stored there.
    if (user == m_activeUserId) {
        const auto cached = m_providerCache.constFind(providerId);
        if (cached != m_providerCache.constEnd())
            return cached.value();
    }
    bool complete = false;
    const Provider provider = readProvider(providerId, user, complete, Q_FUNC_INFO);
    // complete is true only if both the head and the fields with their variants were read. A
    // record that failed there is returned but not kept, so the next call tries again.
    if (complete && user == m_activeUserId && !m_providerCache.contains(providerId))
        m_providerCache.insert(providerId, provider);
    return provider;
}

// Builds a record in steps: head, then schemes, groups, tags, rate and commission, and the fields
// last. Each part comes either from the prefetch of readList or from its own query.
Provider SQLiteWrk::readProvider(const QString &providerId, qint32 userId, bool &complete,
                                 const char *where)
{
    // Set before anything can return, so every early exit reports an incomplete record.
    complete = false;
    // Inside readList the rows come from its prefetch: the same rows, read once for the list.
    const Prefetch *rows = m_prefetch && m_prefetch->user == userId && m_prefetch->ids.contains(providerId)
                               ? m_prefetch.data()
                               : nullptr;
    Provider provider;
    // Without a head there is nothing to attach the other parts to, so the rest is skipped and an
    // empty Provider is returned. The cause has been logged by the helper.
    if (!(rows ? prefetchedHead(*rows, providerId, provider, where)
               : readProviderHead(providerId, userId, provider, where)))
        return Provider();
    provider.schemes = getProviderPaymentSchemas(provider.providerId);
    provider.groups = rows ? rows->groups.value(provider.providerId) : getGroupsForProvider(provider.providerId);
    provider.tags = getProviderTags(provider.providerId);
    if (rows) {
        const auto rate = rows->rates.constFind(provider.providerId);
        if (rate != rows->rates.constEnd()) {
            provider.rate = rate.value();
        } else {
            // As getRate: no rate row, the operator's own currency throughout.
            provider.rate = Rate();
            provider.rate.providerId = provider.providerId;
            provider.rate.provCurr = rows->userCurrency;
            provider.rate.dealerCurr = rows->userCurrency;
            provider.rate.currForSend = rows->userCurrency;
        }
    } else {
        getRate(provider.providerId, provider.rate, userId);
    }
    // Commission is looked up for active providers only; an inactive one keeps the default and
    // causes no "not found" entry.
    if (provider.active) {
        if (!rows) {
            provider.commission = getCommissionById(provider.providerId, userId);
        } else if (rows->commissions.contains(provider.providerId)) {
            provider.commission = rows->commissions.value(provider.providerId);
        } else {
            LOG_INFO(Log::SqlLogger, QStringLiteral("Not found commission for provider '%1': %2")
                                         .arg(provider.providerId, CommissionOfProvider));
        }
    }
    // The provider is returned even if its fields could not be read; the false result only keeps
    // it out of the cache.
    complete = readProviderFields(provider, where);
    return provider;
}

// Provider id, name, currency, amounts, active flag and priority of the operator's provider.
bool SQLiteWrk::readProviderHead(const QString &providerId, qint32 userId, Provider &provider, const char *where)
{
    // The operator is checked first, in its own database, so that an unknown operator and an
    // unknown provider give different messages.
    QSqlQuery user(QSqlDatabase::database(m_usersConnection, false));
    user.prepare(QStringLiteral("SELECT userId FROM users WHERE userId = ?"));
    user.addBindValue(userId);
    if (!user.exec()) {
        LOG_ERROR_AS(where,
                  QStringLiteral("Error get provider by id '%1': error in query '%2': %3")
                      .arg(providerId, SqlTools::statement(user), SqlTools::errorText(user)));
        return false;
    }
    if (!user.next()) {
        LOG_ERROR_AS(where, QStringLiteral("Provider '%1' not found: not found user '%2'")
                                      .arg(providerId, QString::number(userId)));
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    // Both conditions must hold, so a provider that exists but is not assigned to this operator is
    // also "not found".
    query.prepare(QStringLiteral(
        "SELECT p.providerId, p.name, p.currencyId, p.minAmount, p.maxAmount, u.active, "
        "u.priority FROM provider p JOIN prvUser u ON u.providerId = p.providerId "
        "WHERE p.providerId = ? AND u.userId = ?"));
    SqlTools::bindAll(query, {providerId, userId});
    if (!query.exec()) {
        LOG_ERROR_AS(where,
                  QStringLiteral("Error find provider '%1': error in query '%2': %3")
                      .arg(providerId, SqlTools::statement(query), SqlTools::errorText(query)));
        return false;
    }
    if (!query.next()) {
        LOG_ERROR_AS(where, QStringLiteral("Provider '%1' not found").arg(providerId));
        return false;
    }
    // The output is written only here, after all checks; on any false return it is left as it was.
    provider = providerHead(query);
    return true;
}

// Stands in for readProviderHead when rows are prefetched. It makes the same decisions in the same
// order with the same "not found" messages, so the log does not show which way was taken.
bool SQLiteWrk::prefetchedHead(const Prefetch &rows, const QString &providerId, Provider &provider, const char *where)
{
    if (!rows.userKnown) {
        LOG_ERROR_AS(where, QStringLiteral("Provider '%1' not found: not found user '%2'")
                                      .arg(providerId, QString::number(rows.user)));
        return false;
    }
    const auto head = rows.heads.constFind(providerId);
    if (head == rows.heads.constEnd()) {
        LOG_ERROR_AS(where, QStringLiteral("Provider '%1' not found").arg(providerId));
        return false;
    }
    provider = head.value();
    return true;
}

// Appends the fields and then attaches their variants. False means one of the two queries failed;
// the provider may by then already hold its fields.
bool SQLiteWrk::readProviderFields(Provider &provider, const char *where)
{
    // Only the id is checked, since fields and variants are the same for every operator. Returning
    // true is right even with no fields, because a prefetch exists only if all its statements
    // succeeded.
    if (m_prefetch && m_prefetch->ids.contains(provider.providerId)) {
        for (const Field &field : m_prefetch->fields.value(provider.providerId))
            provider.appendField(field);
        for (const auto &row : m_prefetch->variants.value(provider.providerId))
            attachVariant(provider, row.first, row.second);
        return true;
    }
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral(
        "SELECT pfId, caption, type, format, regexp, required, minLength, maxLength, "
        "\"default\", tabOrder FROM payField WHERE providerId = ?"));
    query.addBindValue(provider.providerId);
    if (!query.exec()) {
        LOG_ERROR_AS(where,
                  QStringLiteral("Error find fields for provider '%1': error in query '%2': %3")
                      .arg(provider.providerId, SqlTools::statement(query),
                           SqlTools::errorText(query)));
        return false;
    }
    while (query.next()) {
        Field field;
        field.name = query.value(0).toString();
        field.caption = query.value(1).toString();
        field.type = query.value(2).toString();
        field.format = query.value(3).toString();
        field.regExp = query.value(4).toString();
        field.required = query.value(5).toInt() != 0;
        field.minLength = query.value(6).toInt();
        field.maxLength = query.value(7).toInt();
        field.defaultValue = query.value(8).toString();
        field.tabOrder = query.value(9).toInt();
        provider.appendField(field);
    }

    // This has to follow the field loop: attachVariant searches the fields already in the provider
    // and drops a variant that finds none.
    QSqlQuery variants(QSqlDatabase::database(m_staticConnection, false));
    // Column 1, the provider id, is not used below; key and value are therefore read from columns
    // 2 and 3.
    variants.prepare(QStringLiteral("SELECT pfId, providerId, \"key\", \"value\" "
                                    "FROM payFieldVariant WHERE providerId = ?"));
    variants.addBindValue(provider.providerId);
    if (!variants.exec()) {
        LOG_ERROR_AS(where,
                  QStringLiteral("Error find fieldVariant for provider '%1': error in query '%2': %3")
                      .arg(provider.providerId, SqlTools::statement(variants),
                           SqlTools::errorText(variants)));
        return false;
    }
    while (variants.next())
        attachVariant(provider, variants.value(0).toString(),
                      Attribute(variants.value(2).toString(), variants.value(3).toString()));
    return true;
}

// Collects the ids of the operator's providers, sorted, and leaves the full records to readList,
// which needs the whole list at once to prefetch it.
ProviderList SQLiteWrk::getProviderList(qint32 userId)
{
    ProviderList providers;
    const qint32 user = resolveUser(userId);
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("SELECT providerId FROM prvUser WHERE userId = ? "
                                 "ORDER BY providerId"));
    query.addBindValue(user);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get provider list for user '%1': error in query '%2': %3")
                      .arg(QString::number(user), SqlTools::statement(query),
                           SqlTools::errorText(query)));
        return providers;
    }
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString();
    return readList(ids, user);
}

// Maps provider id to currency id. Ids without a provider row are simply absent, and repeated ids
// end up as one entry.
QMap<QString, int> SQLiteWrk::getProvidersCurrencyId(QStringList providerIds)
{
    QMap<QString, int> currencies;
    for (const QVariantList &chunk : SqlTools::chunks(toVariants(providerIds))) {
        QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
        query.prepare(QStringLiteral("SELECT providerId, currencyId FROM provider "
                                     "WHERE providerId IN (%1) ORDER BY providerId")
                          .arg(SqlTools::placeholders(chunk.size())));
        SqlTools::bindAll(query, chunk);
        if (!query.exec()) {
            LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get provider currency list: \"%1\"")
                                          .arg(SqlTools::errorText(query)));
            // As with the groups, results of earlier chunks are dropped on failure, so an empty
            // map can also mean an error.
            return QMap<QString, int>();
        }
        while (query.next())
            currencies.insert(query.value(0).toString(), query.value(1).toInt());
    }
    return currencies;
}

// Fills only id, name, priority and active flag, in a single query and without the cache. These
// records must not be taken for full ones: fields, schemes, groups, rate and commission stay at
// their defaults.
ProviderList SQLiteWrk::getSmallProviderList(qint32 groupId, QStringList *schemes, qint32 userId)
{
    ProviderList providers;
    const qint32 user = resolveUser(userId);
    // A null pointer and an empty list both mean no filter by scheme. An empty list must not reach
    // the join, as it would leave IN without values.
    const bool byScheme = schemes && !schemes->isEmpty();
    // DISTINCT is needed because of the scheme join: a provider with two of the wanted schemes
    // would otherwise be listed twice.
    QString text = QStringLiteral("SELECT DISTINCT p.providerId, p.name, u.priority, u.active "
                                  "FROM provider p JOIN prvUser u ON u.providerId = p.providerId "
                                  "AND u.userId = ?");
    // A groupId of -1 means any group. The join is then left out, and so must be its value further
    // down.
    if (groupId != -1)
        text += QStringLiteral(" JOIN prvGrp g ON g.providerId = p.providerId AND g.groupId = ?");
    if (byScheme)
        text += QStringLiteral(" JOIN providerPaySchemas s ON s.providerId = p.providerId "
                               "AND s.paySchema IN (%1)")
                    .arg(SqlTools::placeholders(schemes->size()));
    // Highest priority first, and providers of equal priority by name.
    text += QStringLiteral(" ORDER BY u.priority DESC, p.name");

    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(text);
    // Values are bound by position, so the order follows the text: operator, group, schemes. With
    // group 4 and two schemes there are four parameters; without a group the schemes move up to
    // the second place.
    query.addBindValue(user);
    if (groupId != -1)
        query.addBindValue(groupId);
    if (byScheme)
        SqlTools::bindAll(query, toVariants(*schemes));
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get small provider list for group '%1', scheme '%2', "
                                 "user '%3': error in query '%4': %5")
                      .arg(QString::number(groupId),
                           schemes ? schemes->join(QLatin1Char(',')) : QString(),
                           QString::number(user), SqlTools::statement(query),
                           SqlTools::errorText(query)));
        return providers;
    }
    while (query.next()) {
        Provider provider;
        provider.providerId = query.value(0).toString();
        provider.name = query.value(1).toString();
        provider.priority = query.value(2).toInt();
        provider.active = query.value(3).toInt() != 0;
        providers << provider;
    }
    return providers;
}

// Gives full records of the operator's providers in one group, sorted by id. Here groupId is
// always bound as given; -1 has no special meaning as it has in getSmallProviderList.
ProviderList SQLiteWrk::getProviderByGroup(qint32 groupId, qint32 userId)
{
    ProviderList providers;
    const qint32 user = resolveUser(userId);
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral(
        "SELECT p.providerId FROM provider p "
        "JOIN prvUser u ON u.providerId = p.providerId AND u.userId = ? "
        "JOIN prvGrp g ON g.providerId = p.providerId AND g.groupId = ? ORDER BY p.providerId"));
    SqlTools::bindAll(query, {user, groupId});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get providers for group '%1': error in query '%2': %3 ")
                      .arg(QString::number(groupId), SqlTools::statement(query),
                           SqlTools::errorText(query)));
        return providers;
    }
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString();
    return readList(ids, user);
}

// Joins the two halves: getProviderIdsByScheme selects and sorts, readList loads the full records
// in that order.
ProviderList SQLiteWrk::getProviderByScheme(QStringList const &schemes, int userId)
{
    const qint32 user = resolveUser(userId);
    return readList(getProviderIdsByScheme(schemes, user), user);
}

// An empty list of schemes selects all providers of the operator. An empty result can also come
// from a failed query, which is logged.
QStringList SQLiteWrk::getProviderIdsByScheme(const QStringList &schemes, qint32 userId)
{
    QStringList ids;
    const qint32 user = resolveUser(userId);
    const QStringList names = lowered(schemes);
    QString text = QStringLiteral("SELECT p.providerId FROM provider p "
                                  "JOIN prvUser u ON u.providerId = p.providerId AND u.userId = ?");
    // Scheme names are compared in lower case on both sides, so "Abc" and "abc" select the same
    // providers. This join is added only if there are names to compare.
    if (!names.isEmpty())
        text += QStringLiteral(" JOIN providerPaySchemas s ON s.providerId = p.providerId "
                               "AND lower(s.paySchema) IN (%1)")
                    .arg(SqlTools::placeholders(names.size()));
    text += QStringLiteral(" ORDER BY p.providerId");

    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(text);
    // The operator is bound before the names because the prvUser join precedes the scheme join in
    // the text. With no names the operator is the only parameter.
    query.addBindValue(user);
    SqlTools::bindAll(query, toVariants(names));
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get provider ids by scheme '%1': error in query '%2': %3")
                      .arg(schemes.join(QLatin1Char(',')), SqlTools::statement(query),
                           SqlTools::errorText(query)));
        return ids;
    }
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

// Selects provider ids by priority and has readList load the full records. With nothing excluded,
// all providers of the operator are returned.
ProviderList SQLiteWrk::getFavoriteProvider(QStringList excludedSchemes, qint32 userId)
{
    ProviderList providers;
    const qint32 user = resolveUser(userId);
    QString text = QStringLiteral("SELECT p.providerId FROM provider p "
                                  "JOIN prvUser u ON u.providerId = p.providerId AND u.userId = ?");
    // excludedSchemes are compared exactly as given, without the lowering that
    // getProviderIdsByScheme does.
    if (!excludedSchemes.isEmpty())
        text += QStringLiteral(" JOIN providerPaySchemas s ON s.providerId = p.providerId "
                               "AND s.paySchema NOT IN (%1)")
                    .arg(SqlTools::placeholders(excludedSchemes.size()));
    // The id settles the order between providers of equal priority, so the result does not vary
    // from call to call. readList keeps this order.
    text += QStringLiteral(" ORDER BY u.priority DESC, p.providerId");

    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(text);
    query.addBindValue(user);
    SqlTools::bindAll(query, toVariants(excludedSchemes));
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error get providers for scheme '%1': error in query '%2': %3")
                      .arg(excludedSchemes.join(QLatin1Char(',')), SqlTools::statement(query),
                           SqlTools::errorText(query)));
        return providers;
    }
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString();
    return readList(ids, user);
}
