/*
 * Adds only the plug-in name and type to the inherited voucher sale.
 */
#include "schemepin.h"

SchemePin::SchemePin(QObject *parent) : PinScheme(parent)
{
}

SchemePin::~SchemePin() = default;

QString SchemePin::pluginName() const
{
    return QStringLiteral("pin");
}

int SchemePin::pluginType() const
{
    return 20;
}
