/*
 * Presents the utility payment scheme to the host as the plug-in "ensp".
 */
#include "schemeensp.h"

SchemeEnsp::SchemeEnsp(QObject *parent) : EnspScheme(parent)
{
}

SchemeEnsp::~SchemeEnsp() = default;

QString SchemeEnsp::pluginName() const
{
    return QStringLiteral("ensp");
}

int SchemeEnsp::pluginType() const
{
    return 20;
}
