/*
 * Gives the identification scheme its plug-in name and type; the base class does the rest.
 */
#include "schemeidentification.h"

SchemeIdentification::SchemeIdentification(QObject *parent) : IdentificationScheme(parent)
{
}

QString SchemeIdentification::pluginName() const
{
    return QStringLiteral("identification");
}

int SchemeIdentification::pluginType() const
{
    return 20;
}
