// The "payscheme" plug-in "refund": its root object is the scheme itself, one per load.
#pragma once

#include "iplugin.h"
#include "refundscheme.h"

class SchemeRefund : public RefundScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "refund.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit SchemeRefund(QObject *parent = nullptr);
    ~SchemeRefund() override;

    QString pluginName() const override;
    int pluginType() const override;
};
