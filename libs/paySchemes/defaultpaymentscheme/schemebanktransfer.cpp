/*
 * Gives the plug-in its name and type; the payment behaviour is inherited from BankTransferScheme
 * unchanged.
 */
#include "schemebanktransfer.h"

SchemeBankTransfer::SchemeBankTransfer(QObject *parent) : BankTransferScheme(parent)
{
}

SchemeBankTransfer::~SchemeBankTransfer() = default;

QString SchemeBankTransfer::pluginName() const
{
    return QStringLiteral("banktransfer");
}

int SchemeBankTransfer::pluginType() const
{
    return 20;
}
