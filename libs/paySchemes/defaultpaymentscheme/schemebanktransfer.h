// The "payscheme" plug-in "banktransfer": its root object is the scheme itself, one per load.
#pragma once

#include "iplugin.h"
#include "banktransferscheme.h"

class SchemeBankTransfer : public BankTransferScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "banktransfer.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit SchemeBankTransfer(QObject *parent = nullptr);
    ~SchemeBankTransfer() override;

    QString pluginName() const override;
    int pluginType() const override;
};
