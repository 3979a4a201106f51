/*
 * Gives the payment scheme the name and type it reports as a plug-in.
 */
#include "schemecarprice.h"

SchemeCarPrice::SchemeCarPrice(QObject *parent) : CarPriceScheme(parent)
{
}

SchemeCarPrice::~SchemeCarPrice() = default;

QString SchemeCarPrice::pluginName() const
{
    return QStringLiteral("carprice");
}

int SchemeCarPrice::pluginType() const
{
    return 20;
}
