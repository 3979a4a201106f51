// The "payscheme" plug-in "itur": its root object is the scheme itself, one per load.
#pragma once

#include "iplugin.h"
#include "itourscheme.h"

class SchemeItour : public ItourScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "itur.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit SchemeItour(QObject *parent = nullptr);
    ~SchemeItour() override;

    QString pluginName() const override;
    int pluginType() const override;
};
