// The "payscheme" plug-in "grantmoneytransfer": its root object is the scheme itself, one per load.
#pragma once

#include "iplugin.h"
#include "grantmoneytransfer.h"

class SchemeGrantTransfer : public GrantMoneyTransfer, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "grantmoneytransfer.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit SchemeGrantTransfer(QObject *parent = nullptr);
    ~SchemeGrantTransfer() override;

    QString pluginName() const override;
    int pluginType() const override;
};
