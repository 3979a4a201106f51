/*
 * Answers the plug-in interface for the electricity scheme with a fixed name and type number.
 */
#include "schemeelectrocity.h"

SchemeElectrocity::SchemeElectrocity() = default;

SchemeElectrocity::~SchemeElectrocity() = default;

QString SchemeElectrocity::pluginName() const
{
    return QStringLiteral("electrocity");
}

int SchemeElectrocity::pluginType() const
{
    return 20;
}
