/*
 * Gives the travel contract scheme its plug-in name and type; ItourScheme does the work.
 */
#include "schemeitour.h"

SchemeItour::SchemeItour(QObject *parent) : ItourScheme(parent)
{
}

SchemeItour::~SchemeItour() = default;

QString SchemeItour::pluginName() const
{
    return QStringLiteral("itur");
}

int SchemeItour::pluginType() const
{
    return 20;
}
