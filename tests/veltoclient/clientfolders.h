// The folders a started client sees, for in-process tests: a program folder with "plugins" (the
// build's plug-ins) beside it and "../language" (the test's translation and the built help
// collection) above it, made the current folder once per test program; and a fresh writable folder
// (XDG_DATA_HOME) per case, which may get databases made by the real upgrader beforehand.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ClientFolders
{
public:
    // Lays out the program folder and makes it the current folder; false with the reason.
    bool layOut(QString &error);
    // A new, empty writable folder for the next start; the previous one is removed.
    QString freshWritable();
    // Copies upgraded databases into the writable folder's "databases".
    bool seedDatabases(QString &error);

    QString root() const { return m_root.path(); }
    QString programFolder() const { return m_root.path() + QStringLiteral("/bin"); }
    QString languageFolder() const { return m_root.path() + QStringLiteral("/language"); }
    // The program's writable path, ending with a separator.
    QString writable() const;
    QString monthFolder() const;
    // The day file of a logger: "DefaultLogger", "GateLogger", "SqlLogger" or "DeviceHub".
    QString dayFile(const QString &logger) const;
    static QString readAll(const QString &path);
    // Every log file under the writable folder, read together.
    QString allLogs() const;
    // The permission bits of a file or folder as the file system keeps them; -1 when it is missing.
    static int modeOf(const QString &path);
    // Each entry at or below path that grants other users anything, as "path 0644": a folder
    // entered, a file read or written. A file directly in a "logos" folder may be read by others.
    // Links are not followed.
    static QStringList openToOthers(const QString &path);

private:
    QTemporaryDir m_root;
    std::unique_ptr<QTemporaryDir> m_data;
};
