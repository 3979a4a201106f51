/*
 * Adds a plug-in name and type number to HttpManager, whose inherited code does the transport
 * work.
 */
#include "httpmanagerplugin.h"

HttpManagerPlugin::HttpManagerPlugin(QObject *parent) : HttpManager(parent)
{
}

HttpManagerPlugin::~HttpManagerPlugin() = default;

QString HttpManagerPlugin::pluginName() const
{
    return QStringLiteral("httpManager");
}

int HttpManagerPlugin::pluginType() const
{
    return 20;
}
