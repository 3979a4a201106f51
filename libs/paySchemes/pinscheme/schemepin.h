// The "payscheme" plug-in "pin": its root object is the scheme itself, one per load.
#pragma once

#include "iplugin.h"
#include "pinscheme.h"

class SchemePin : public PinScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "pin.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit SchemePin(QObject *parent = nullptr);
    ~SchemePin() override;

    QString pluginName() const override;
    int pluginType() const override;
};
