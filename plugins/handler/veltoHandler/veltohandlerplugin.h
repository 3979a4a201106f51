// The "handler" plug-in: the gateway handler as a core plug-in, registered and looked up as
// "handler".
#pragma once

#include "iplugin.h"
#include "veltohandler.h"

class VeltoHandlerPlugin : public VeltoHandler, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "handler.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    // Invokable so that a fresh handler can be made from the loaded plug-in's meta-object (tests).
    Q_INVOKABLE explicit VeltoHandlerPlugin(QObject *parent = nullptr);
    ~VeltoHandlerPlugin() override;

    QString pluginName() const override;
    int pluginType() const override;
};
