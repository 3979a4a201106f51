// Helpers every statement of the store shares: placeholder lists for bound value lists,
// identifier quoting, and the texts its messages quote.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlDatabase;
class QSqlQuery;

namespace SqlTools {

// Upper bound of bound values in one IN list; SQLite builds of any age accept it.
constexpr int MaxInList = 999;

// "?,?,?" for `count` values.
QString placeholders(int count);

// The list cut into slices of at most MaxInList values, so that each slice fits one statement.
QList<QVariantList> chunks(const QVariantList &values);

// An SQL identifier in double quotes, inner quotes doubled.
QString quoteIdentifier(const QString &name);

// A text for a NOT NULL column: Qt binds a null QString as NULL, an empty one as ''.
QVariant notNull(const QString &text);

// Binds each value of the list in order (positional).
void bindAll(QSqlQuery &query, const QVariantList &values);

// Commits; a commit that fails is rolled back, so the connection is not left inside it.
bool commit(QSqlDatabase &db);

// The driver's error text and the statement of a query, as the store's messages quote them.
QString errorText(const QSqlQuery &query);
QString statement(const QSqlQuery &query);

} // namespace SqlTools
