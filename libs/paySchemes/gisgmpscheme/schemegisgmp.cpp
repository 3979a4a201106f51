/*
 * Gives the host this plug-in's fixed name and type number, while payment behaviour stays
 * inherited.
 */
#include "schemegisgmp.h"

SchemeGisgmp::SchemeGisgmp() = default;

SchemeGisgmp::~SchemeGisgmp() = default;

QString SchemeGisgmp::pluginName() const
{
    return QStringLiteral("gisgmp");
}

int SchemeGisgmp::pluginType() const
{
    return 20;
}
