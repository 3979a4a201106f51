// The "httpmanager" plug-in: the HTTP transport as a core plug-in. The loader and the registry use
// the metadata name "httpmanager"; pluginName() and the object name read "httpManager".
#pragma once

#include "httpmanager.h"
#include "iplugin.h"

class HttpManagerPlugin : public HttpManager, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "httpmanager.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit HttpManagerPlugin(QObject *parent = nullptr);
    ~HttpManagerPlugin() override;

    QString pluginName() const override;
    int pluginType() const override;
};
