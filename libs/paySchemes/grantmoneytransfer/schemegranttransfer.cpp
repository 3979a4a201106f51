/*
 * Gives the inherited transfer scheme its plug-in name and type and adds no payment behaviour of
 * its own.
 */
#include "schemegranttransfer.h"

SchemeGrantTransfer::SchemeGrantTransfer(QObject *parent) : GrantMoneyTransfer(parent)
{
}

SchemeGrantTransfer::~SchemeGrantTransfer() = default;

QString SchemeGrantTransfer::pluginName() const
{
    return QStringLiteral("grantmoneytransfer");
}

int SchemeGrantTransfer::pluginType() const
{
    return 20;
}
