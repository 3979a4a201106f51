/*
 * Gives the plug-in its name and type; DefaultPaymentScheme does the paying.
 */
#include "schemedefault.h"

SchemeDefault::SchemeDefault(QObject *parent) : DefaultPaymentScheme(parent)
{
}

SchemeDefault::~SchemeDefault() = default;

QString SchemeDefault::pluginName() const
{
    return QStringLiteral("default");
}

int SchemeDefault::pluginType() const
{
    return 20;
}
