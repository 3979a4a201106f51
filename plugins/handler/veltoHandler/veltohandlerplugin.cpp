#include "veltohandlerplugin.h"

VeltoHandlerPlugin::VeltoHandlerPlugin(QObject *parent) : VeltoHandler(parent)
{
}

VeltoHandlerPlugin::~VeltoHandlerPlugin() = default;

QString VeltoHandlerPlugin::pluginName() const
{
    return QStringLiteral("handler");
}

int VeltoHandlerPlugin::pluginType() const
{
    return 20;
}
