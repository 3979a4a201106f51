/*
 * Gives this plug-in its own name and type; the transfer itself runs entirely in
 * BankTransferScheme.
 */
#include "schemecardtransfer.h"

SchemeCardTransfer::SchemeCardTransfer(QObject *parent) : BankTransferScheme(parent)
{
}

SchemeCardTransfer::~SchemeCardTransfer() = default;

QString SchemeCardTransfer::pluginName() const
{
    return QStringLiteral("cardtransfer");
}

int SchemeCardTransfer::pluginType() const
{
    return 20;
}
