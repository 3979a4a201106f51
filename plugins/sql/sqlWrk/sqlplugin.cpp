/*
 * Presents the SQLiteWrk store as plug-in "database", adding no database work itself.
 */
#include "sqlplugin.h"

SqlPlugin::SqlPlugin(QObject *parent)
    : SQLiteWrk(parent)
{
}

SqlPlugin::~SqlPlugin() = default;

QString SqlPlugin::pluginName() const
{
    return QStringLiteral("database");
}

int SqlPlugin::pluginType() const
{
    return 20;
}
