/*
 * Adds the plug-in name and type number to the send flow; the flow itself is inherited unchanged.
 */
#include "schemecreatetransfer.h"

SchemeCreateTransfer::SchemeCreateTransfer(QObject *parent) : CreateMoneyTransfer(parent)
{
}

SchemeCreateTransfer::~SchemeCreateTransfer() = default;

QString SchemeCreateTransfer::pluginName() const
{
    return QStringLiteral("createmoneytransfer");
}

int SchemeCreateTransfer::pluginType() const
{
    return 20;
}
