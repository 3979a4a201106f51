// The "payscheme" plug-in "createmoneytransfer": its root object is the scheme itself, one per load.
#pragma once

#include "iplugin.h"
#include "createmoneytransfer.h"

class SchemeCreateTransfer : public CreateMoneyTransfer, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "createmoneytransfer.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit SchemeCreateTransfer(QObject *parent = nullptr);
    ~SchemeCreateTransfer() override;

    QString pluginName() const override;
    int pluginType() const override;
};
