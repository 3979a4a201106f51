// The "payscheme" plug-in "cardtransfer": its root object is the scheme itself, one per load.
#pragma once

#include "iplugin.h"
#include "banktransferscheme.h"

class SchemeCardTransfer : public BankTransferScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "cardtransfer.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    explicit SchemeCardTransfer(QObject *parent = nullptr);
    ~SchemeCardTransfer() override;

    QString pluginName() const override;
    int pluginType() const override;
};
