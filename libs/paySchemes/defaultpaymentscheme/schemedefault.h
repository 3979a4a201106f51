// The "payscheme" plug-in "default": its root object is the scheme itself, one per load.
#pragma once

#include "iplugin.h"
#include "defaultpaymentscheme.h"

class SchemeDefault : public DefaultPaymentScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "default.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit SchemeDefault(QObject *parent = nullptr);
    ~SchemeDefault() override;

    QString pluginName() const override;
    int pluginType() const override;
};
