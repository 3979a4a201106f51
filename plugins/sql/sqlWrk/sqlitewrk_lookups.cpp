// Small catalogue look-ups on "static": field variant values, logos of providers and groups, and
// the number ranges that contain a number.
#include "sqlitewrk.h"

#include "log.h"
#include "sqltools.h"

#include <QMultiMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Expects an executed query with itemId, url and hash in exactly this column order. The provider
// flag is not selected: the statement has already filtered by it, so the caller passes it in.
LogoList readLogos(QSqlQuery &query, bool isProvider)
{
    LogoList logos;
    while (query.next()) {
        Logo logo;
        logo.itemId = query.value(0).toString();
        logo.isProvider = isProvider;
        logo.url = query.value(1).toString();
        logo.hash = query.value(2).toString();
        logos << logo;
    }
    return logos;
}

// The logos of providers or of groups by item id; empty when a query fails.
LogoList logosOf(const QString &connection, const QVariantList &ids, bool isProvider)
{
    LogoList logos;
    // Each chunk gets a statement of its own, with as many placeholders as it has ids, so one IN
    // list does not grow with the whole list.
    for (const QVariantList &chunk : SqlTools::chunks(ids)) {
        QSqlQuery query(QSqlDatabase::database(connection, false));
        query.prepare(QStringLiteral("SELECT itemId, url, hash FROM logos "
                                     "WHERE isProvider = %1 AND itemId IN (%2)")
                          .arg(isProvider ? 1 : 0)
                          .arg(SqlTools::placeholders(chunk.size())));
        SqlTools::bindAll(query, chunk);
        if (!query.exec()) {
            LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get logos: error in query '%1': %2")
                                          .arg(SqlTools::statement(query),
                                               SqlTools::errorText(query)));
            // One failed chunk discards what the earlier ones found: the caller gets the result of
            // all chunks or nothing.
            return LogoList();
        }
        logos += readLogos(query, isProvider);
    }
    return logos;
}

} // namespace

// The narrowest of the three look-ups: provider, field and key must all match. When there is no
// row or the query fails, the key itself comes back, so the caller has something to show.
QString SQLiteWrk::getFieldVariantValue(const QString &providerId, const QString &fieldName,
                                        const QString &key)
{
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("SELECT \"value\" FROM payFieldVariant "
                                 "WHERE providerId = ? AND pfId = ? AND \"key\" = ?"));
    SqlTools::bindAll(query, {providerId, fieldName, key});
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get field variant: error in query '%1': %2 ")
                                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return key;
    }
    return query.next() ? query.value(0).toString() : key;
}

// Looks for the key among all fields of the provider, then widens the search to all providers when
// that brings nothing better than the key.
QString SQLiteWrk::getFieldVariantValue(const QString &providerId, const QString &key)
{
    QString value = key;
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("SELECT \"value\" FROM payFieldVariant "
                                 "WHERE providerId = ? AND \"key\" = ?"));
    SqlTools::bindAll(query, {providerId, key});
    if (!query.exec())
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get field variant: error in query '%1': %2 ")
                                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
    else if (query.next())
        value = query.value(0).toString();
    // An unchanged value serves as the sign that nothing was found. A stored value that equals its
    // key therefore also leads to the wider search.
    return value == key ? getFieldVariantValue(key) : value;
}

// The last step of the search, by key alone. Several rows may share a key, and without an ORDER BY
// it is not settled which of them supplies the value.
QString SQLiteWrk::getFieldVariantValue(const QString &key)
{
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("SELECT \"value\" FROM payFieldVariant WHERE \"key\" = ?"));
    query.addBindValue(key);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get field variant: error in query '%1': %2 ")
                                      .arg(SqlTools::statement(query), SqlTools::errorText(query)));
        return key;
    }
    return query.next() ? query.value(0).toString() : key;
}

// Joins the logos of the user's providers with those of the user's groups and of their direct
// parents. Parents of parents are not followed. If the provider query fails, that part stays empty
// and the group logos are still returned.
LogoList SQLiteWrk::getLogos(int userId)
{
    // The user is resolved once, so that the provider query and getGroup work for the same one.
    const qint32 user = resolveUser(userId);
    LogoList logos;
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(QStringLiteral("SELECT itemId, url, hash FROM logos WHERE isProvider = 1 AND "
                                 "itemId IN (SELECT providerId FROM prvUser WHERE userId = ?)"));
    query.addBindValue(user);
    if (query.exec())
        logos = readLogos(query, true);

    const GroupList groups = getGroup(QStringList(), user);
    // getGroup answers through getGroupsById, whose groups carry no parents: read them here, or
    // the logos of parent groups would never be listed.
    const QMultiMap<int, int> parents = parentGroups(groups);
    // Collects each group id once, in the order of first appearance: a parent shared by two
    // groups, or one that is itself in the list, is not asked for twice.
    QList<int> groupIds;
    for (const Group &group : groups) {
        if (!groupIds.contains(group.groupId))
            groupIds << group.groupId;
        QList<int> ofGroup = group.parentIds;
        if (ofGroup.isEmpty()) {
            ofGroup = parents.values(group.groupId);
            // QMultiMap::values returns the values of a key with the latest insertion first.
            // Parents inserted as 7 and then 9 come back as 9, 7; reversing restores the
            // grouprelId order in which parentGroups read them.
            std::reverse(ofGroup.begin(), ofGroup.end());
        }
        for (int parent : ofGroup) {
            // A parent id of 0 is not treated as a group and gets no logo look-up.
            if (parent != 0 && !groupIds.contains(parent))
                groupIds << parent;
        }
    }
    return logos + getLogos(groupIds);
}

// Maps each group id to its parent ids, inserted in grouprelId order, on which getLogos relies
// when it reverses the values. If a chunk fails, the parents read so far are returned, unlike
// logosOf, which then returns nothing.
QMultiMap<int, int> SQLiteWrk::parentGroups(const GroupList &groups)
{
    QMultiMap<int, int> parents;
    QVariantList ids;
    for (const Group &group : groups)
        ids << group.groupId;
    for (const QVariantList &chunk : SqlTools::chunks(ids)) {
        QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
        query.prepare(QStringLiteral("SELECT groupId, parentGroupId FROM grouprel "
                                     "WHERE groupId IN (%1) ORDER BY grouprelId")
                          .arg(SqlTools::placeholders(chunk.size())));
        SqlTools::bindAll(query, chunk);
        if (!query.exec()) {
            LOG_ERROR(Log::SqlLogger, QStringLiteral("Error get logos: error in query '%1': %2")
                                          .arg(SqlTools::statement(query),
                                               SqlTools::errorText(query)));
            return parents;
        }
        while (query.next())
            parents.insert(query.value(0).toInt(), query.value(1).toInt());
    }
    return parents;
}

// The ids stay text here. Providers and groups share the logos table, and isProvider keeps a
// provider "12" apart from a group 12.
LogoList SQLiteWrk::getLogos(const QStringList &providerIds)
{
    QVariantList ids;
    for (const QString &id : providerIds)
        ids << id;
    return logosOf(m_staticConnection, ids, true);
}

// Group ids are bound as text, the form in which provider ids are compared with the same itemId
// column.
LogoList SQLiteWrk::getLogos(QList<int> groupIds)
{
    QVariantList ids;
    for (int id : groupIds)
        ids << QString::number(id);
    return logosOf(m_staticConnection, ids, false);
}

// Tells whether the provider has at least one range, for the given field or, when fieldId is
// empty, for any field. The number itself is not tested; findRangesByNumber does that. A failed
// query also answers false.
bool SQLiteWrk::providerFieldIsInRanges(QString providerId, QString fieldId)
{
    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    if (fieldId.isEmpty()) {
        query.prepare(QStringLiteral("SELECT 1 FROM ranges WHERE providerId = ? LIMIT 1"));
        query.addBindValue(providerId);
    } else {
        query.prepare(
            QStringLiteral("SELECT 1 FROM ranges WHERE providerId = ? AND fieldId = ? LIMIT 1"));
        SqlTools::bindAll(query, {providerId, fieldId});
    }
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error check provider and field in range. ProvId=\"%1\" "
                                 "fieldId=\"%2\" : \"%3")
                      .arg(providerId, fieldId, SqlTools::errorText(query)));
        return false;
    }
    return query.next();
}

// Returns the ranges that strictly enclose the number: with bounds 100 and 200, 150 is found,
// while 100 and 200 themselves are not. An empty list stands for no match and for a failed query
// alike.
RangeList SQLiteWrk::findRangesByNumber(QString number, bool forActiveUser)
{
    RangeList ranges;
    QString text = QStringLiteral("SELECT rangeId, providerId, fieldId, \"start\", \"end\" "
                                  "FROM ranges WHERE \"start\" < ? AND \"end\" > ?");
    if (forActiveUser)
        text += QStringLiteral(" AND providerId IN (SELECT providerId FROM prvUser WHERE userId = ?)");
    // Bound as a number, so that it is compared with the bounds as a number.
    bool isNumber = false;
    // The conversion fails for an empty text, for one with letters and for a value beyond 64 bits;
    // the text is then bound as it came. So "12345" is bound as an integer and "12a" as text.
    const qlonglong value = number.toLongLong(&isNumber);
    const QVariant bound = isNumber ? QVariant(value) : QVariant(number);

    QSqlQuery query(QSqlDatabase::database(m_staticConnection, false));
    query.prepare(text);
    // The number fills both bound comparisons, and the user id has to follow them because its
    // condition was appended at the end of the statement.
    SqlTools::bindAll(query, {bound, bound});
    if (forActiveUser)
        query.addBindValue(m_activeUserId);
    if (!query.exec()) {
        LOG_ERROR(Log::SqlLogger,
                  QStringLiteral("Error find range by number. number=\"%1\" : \"%2 (%3)")
                      .arg(number, SqlTools::errorText(query), SqlTools::statement(query)));
        return ranges;
    }
    while (query.next()) {
        Range range;
        range.rangeId = query.value(0).toInt();
        range.providerId = query.value(1).toString();
        range.fieldId = query.value(2).toString();
        range.start = query.value(3).toString();
        range.end = query.value(4).toString();
        ranges << range;
    }
    return ranges;
}

// Adds one entry per matching range, so a provider with two enclosing ranges appears twice.
// Callers that need distinct providers have to remove the repeats.
QStringList SQLiteWrk::findProvidersByNumber(QString number, bool forActiveUser)
{
    QStringList ids;
    for (const Range &range : findRangesByNumber(number, forActiveUser))
        ids << range.providerId;
    return ids;
}
