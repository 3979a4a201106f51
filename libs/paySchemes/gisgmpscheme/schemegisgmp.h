// The plug-in "gisgmp" (type "payscheme"): one scheme object per process, handed out by the
// plug-in's instance function and kept by the host for every state payment.
#pragma once

#include "gisgmpscheme.h"

#include "iplugin.h"

class SchemeGisgmp : public GisgmpScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "schemegisgmp.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    SchemeGisgmp();
    ~SchemeGisgmp() override;

    QString pluginName() const override;
    int pluginType() const override;
};
