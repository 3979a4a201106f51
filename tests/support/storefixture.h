// Shared set-up of the store tests: the "database" plug-in as the plug-in loader hands it out from
// the build's "plugins" folder, databases made by the real upgrader, and direct SQL on the files
// for arranging rows and checking what the store wrote.
#pragma once

#include "abstractdb.h"
#include "sqlfile.h"

#include <QSharedPointer>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace StoreFixture {

// A plug-in's root object; the build's plug-ins are loaded once through PluginsSystem::PluginsManager.
QSharedPointer<QObject> loadedPlugin(const QString &name = QStringLiteral("database"));
// Drops the registry's and the loader's references to the plug-ins, as the program's end does before
// the application object goes: a plug-in kept past it (the transport with a reply in flight) leaves
// Qt's network thread objects behind. Runs by itself when the application object ends, once
// loadedPlugin() has loaded the plug-ins.
void releasePlugins();
// A new object of that plug-in's class; caller owns it.
QObject *freshInstance(const QString &name);

// A new store object of the loaded plug-in's class (fresh cache and active user); caller owns it.
AbstractDb *newStore();

// Copies upgraded databases (made once per process by DatabaseUpdater) into the folder.
bool copyDatabases(const QString &folder, QString &error);
// The same into <root>/databases.
bool createDatabases(const QString &root, QString &error);

// Direct SQL on one database file, through a connection of the fixture's own.
using SqlFile::exec;
using SqlFile::execBound;
using SqlFile::rows;
using SqlFile::value;

// The cash in the box made unreadable through a connection of the fixture's own, as a damaged page
// of the ledger would leave it: reading the balance fails (a view whose balance overflows takes the
// table's place) while rows can still be written (into the table beneath it). restoreLedger puts
// the table back with every row written meanwhile. Both on base.dat; the first failure as text.
QString spoilLedgerBalance(const QString &baseFile);
QString restoreLedger(const QString &baseFile);

// The messages without their "[signature]\n" head, as the store's texts give them.
QStringList texts(const QStringList &messages);

// What a scheme tells the operator when a deleted payment's cash went back out of the cash box
// (amounts in roubles, as the schemes' receipts show them).
QString handBackNote(qint64 cents);

// One test case's store: fresh databases in a temporary folder, a fresh store connected to them.
class StoreCase
{
public:
    ~StoreCase();
    bool open(QString &error);
    void close();

    AbstractDb *store() const { return m_store; }
    QString root() const { return m_root.path(); }
    QString folder() const { return m_root.path() + QStringLiteral("/databases"); }
    QString file(const QString &name) const { return folder() + QLatin1Char('/') + name + QStringLiteral(".dat"); }

private:
    QTemporaryDir m_root;
    AbstractDb *m_store = nullptr;
};

} // namespace StoreFixture
