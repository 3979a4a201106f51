// Shared set-up of the flow tests: the real store ("database" plug-in loaded by the plug-in loader
// from the build's plug-in folder) on databases made by the real upgrader, the real settings object
// and a recording handler, each put into the registry under its key; a writable folder of its own.
#pragma once

#include "abstractdb.h"
#include "abstractsetting.h"
#include "recordinghandler.h"
#include "storefixture.h"

#include <QSharedPointer>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace FlowEnvironment {

// Points the writable folder (payment key, logos) at a temporary folder; once per process.
void useTemporaryWritableFolder();

// One test case's services, registered on open() and replaced by nulls on close().
class Services
{
public:
    ~Services();
    bool open(QString &error);
    void close();

    AbstractDb *store() const { return m_store.data(); }
    AbstractSetting *settings() const { return m_settings.data(); }
    RecordingHandler *handler() const { return m_handler.data(); }
    QString root() const { return m_root.path(); }
    QString databaseFile(const QString &name) const;

    // Makes <root>/bin the current folder, as the program does with its own folder, and creates
    // <root>/templates/<language>; returns that folder. close() goes back to the previous folder.
    QString enterProgramFolder(const QString &language);
    // Writes a template file into the templates folder of enterProgramFolder.
    bool writeTemplate(const QString &fileName, const QByteArray &content) const;

    // Registers an operator with that id and makes it the active one with the given money.
    bool addActiveOperator(qint32 userId, double balance, double overdraft);

    // Direct SQL on a database file of this case, through a connection of its own.
    QVariant value(const QString &database, const QString &query, const QVariantList &values = {}) const;
    bool exec(const QString &database, const QString &statement, const QVariantList &values = {}) const;

private:
    QTemporaryDir m_root;
    QString m_previousFolder;
    QString m_templates;
    QSharedPointer<AbstractDb> m_store;
    QSharedPointer<AbstractSetting> m_settings;
    QSharedPointer<RecordingHandler> m_handler;
};

// The messages without their "[signature]\n" head; a signature alone stays as it is.
using StoreFixture::texts;

// Registers nothing under a key: the registry keeps its entries, a null one reads as missing.
void unregister(const QString &key);

} // namespace FlowEnvironment
