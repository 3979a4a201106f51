// The "database" plug-in: the store as the root object of a Qt plug-in of type "core".
#pragma once

#include "iplugin.h"
#include "sqlitewrk.h"

class SqlPlugin : public SQLiteWrk, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "sqlplugin.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    // Invokable so that a fresh store can be made from the loaded plug-in's meta-object (tests).
    Q_INVOKABLE explicit SqlPlugin(QObject *parent = nullptr);
    // Leaves the connections as they are: the program disconnects before it quits.
    ~SqlPlugin() override;

    QString pluginName() const override;
    int pluginType() const override;
};
