// Helpers of the upgrader tests: databases of any version of the chain, built by running the
// upgrader on an empty folder with the update files up to that version, and small SQL helpers.
#pragma once

#include "sqlfile.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace UpgradeFixture {

// Copies the compiled-in update files whose new version is at most maxVersion into folder.
bool copyUpdateFiles(const QString& folder, const QString& maxVersion);

// Creates users, command, base and static at the version in dbDir (files up to it in scratch).
bool createDatabases(const QString& dbDir, const QString& version, const QString& scratch);

// Direct SQL on one database file.
using SqlFile::exec;
using SqlFile::execBound;
using SqlFile::rows;
using SqlFile::value;

// Installs a message handler that records warnings ("connection still in use" and such).
void startCapturingWarnings();
QStringList capturedWarnings();

} // namespace UpgradeFixture
