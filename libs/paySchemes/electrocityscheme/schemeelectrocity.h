// The plug-in "electrocity" (type "payscheme"): one scheme object per process, handed out by the
// plug-in's instance function and kept by the host for every electricity payment.
#pragma once

#include "electrocityscheme.h"

#include "iplugin.h"

class SchemeElectrocity : public ElectrocityScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "schemeelectrocity.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    SchemeElectrocity();
    ~SchemeElectrocity() override;

    QString pluginName() const override;
    int pluginType() const override;
};
