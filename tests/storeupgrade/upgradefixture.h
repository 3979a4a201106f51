// Helpers of the upgrader tests: databases of any version of the chain, built by running the
// upgrader on an empty folder with the update files up to that version, and small SQL helpers.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace UpgradeFixture {

// Copies the compiled-in update files whose new version is at most maxVersion into folder.
bool copyUpdateFiles(const QString& folder, const QString& maxVersion);

// Creates users, command, base and static at the version in dbDir (files up to it in scratch).
bool createDatabases(const QString& dbDir, const QString& version, const QString& scratch);

// Runs statements on one database file; the first failure is returned as text.
QString exec(const QString& path, const QStringList& statements);

// Runs one statement with positional values bound.
bool execBound(const QString& path, const QString& statement, const QVariantList& values);

// The rows of a query, each row as a list of values.
QList<QVariantList> rows(const QString& path, const QString& query);

// The single value of a query (invalid on failure).
QVariant value(const QString& path, const QString& query);

// Installs a message handler that records warnings ("connection still in use" and such).
void startCapturingWarnings();
QStringList capturedWarnings();

} // namespace UpgradeFixture
