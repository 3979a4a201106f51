/*
 * Reads the version out of every "*.dat" file in a folder once, at construction, and answers all
 * later questions from that list. Files added or changed afterwards are not noticed. The list is
 * kept sorted, and the minimum, maximum and integrity checks look only at its two ends, so they
 * rely on caseInsensitiveLessThan ordering by version first.
 */
#include "databasedir.h"

#include "databaseconnectionslist.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace DatabaseTools {

DatabaseDir::DatabaseDir(const QString& path)
    : m_path(path)
{
    initialize();
}

void DatabaseDir::initialize()
{
    const QDir dir(m_path);
    // A missing folder gives the same empty list as a folder without databases.
    if (!dir.exists())
        return;
    const QFileInfoList files = dir.entryInfoList(QStringList() << QStringLiteral("*.dat"), QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName().section(QLatin1Char('.'), 0, 0);
        DatabaseVersion version;
        // A file that does not open or has no readable version is left out without an error.
        if (readVersion(name, file.absoluteFilePath(), version))
            m_entries.append(DatabaseInfo(name, file.absoluteFilePath(), version));
    }
    // Stable, so entries that compare equal keep the file name order from entryInfoList.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const DatabaseInfo& a, const DatabaseInfo& b) { return caseInsensitiveLessThan(a, b); });
}

// One connection per file, closed again at once: two files whose names agree up to the first "."
// (base.dat, base.old.dat) are each read from their own file.
bool DatabaseDir::readVersion(const QString& name, const QString& path, DatabaseVersion& version)
{
    DatabaseConnectionsList connections;
    QString error;
    bool found = false;
    if (connections.createAndOpenConnection(name, path, error)) {
        // Ends with this block, so the query and its connection copy are gone before the
        // connection is removed below. Only the first row counts.
        QSqlQuery query(QSqlDatabase::database(name, false));
        if (query.exec(QStringLiteral("SELECT [version] FROM [version]")) && query.next())
            found = version.setFromString(query.value(0).toString());
    }
    connections.closeAndRemoveConnections();
    return found;
}

QList<DatabaseInfo> DatabaseDir::entryInfoList() const
{
    return m_entries;
}

QList<DatabaseInfo> DatabaseDir::entryInfoList(const DatabaseVersion& version) const
{
    QList<DatabaseInfo> result;
    for (const DatabaseInfo& info : m_entries) {
        if (info.version() == version)
            result.append(info);
    }
    return result;
}

DatabaseVersion DatabaseDir::minDatabaseVersion() const
{
    // An empty list gives a default DatabaseVersion; isEmpty tells the two cases apart.
    return m_entries.isEmpty() ? DatabaseVersion() : m_entries.first().version();
}

DatabaseVersion DatabaseDir::maxDatabaseVersion() const
{
    return m_entries.isEmpty() ? DatabaseVersion() : m_entries.last().version();
}

bool DatabaseDir::isEmpty() const
{
    return m_entries.isEmpty();
}

bool DatabaseDir::isVersionIntegrity() const
{
    return !m_entries.isEmpty() && m_entries.first().version() == m_entries.last().version();
}

} // namespace DatabaseTools
