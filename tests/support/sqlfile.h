// Direct SQL on one database file through a connection of its own, opened and removed again by
// every call: for arranging rows and checking what the code under test wrote.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace SqlFile {

// Runs the statements in turn; the first failure comes back as text, empty when all ran.
QString exec(const QString &path, const QStringList &statements);
bool execBound(const QString &path, const QString &statement, const QVariantList &values);
QList<QVariantList> rows(const QString &path, const QString &query,
                         const QVariantList &values = QVariantList());
// The first column of the first row; invalid when there is none or the query fails.
QVariant value(const QString &path, const QString &query,
               const QVariantList &values = QVariantList());

} // namespace SqlFile
