// The "payscheme" plug-in "ensp": its root object is the scheme itself, one per load.
#pragma once

#include "iplugin.h"
#include "enspscheme.h"

class SchemeEnsp : public EnspScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "ensp.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit SchemeEnsp(QObject *parent = nullptr);
    ~SchemeEnsp() override;

    QString pluginName() const override;
    int pluginType() const override;
};
