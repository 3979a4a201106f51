// The "payscheme" plug-in "carprice": its root object is the scheme itself, one per load.
#pragma once

#include "carpricescheme.h"
#include "iplugin.h"

class SchemeCarPrice : public CarPriceScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "carprice.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit SchemeCarPrice(QObject *parent = nullptr);
    ~SchemeCarPrice() override;

    QString pluginName() const override;
    int pluginType() const override;
};
