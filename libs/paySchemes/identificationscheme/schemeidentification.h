// The "identification" plug-in: the client identification as a payment scheme plug-in. Qt's
// plug-in factory keeps its one instance, made again only after the earlier one was destroyed.
#pragma once

#include "identificationscheme.h"
#include "iplugin.h"

class SchemeIdentification : public IdentificationScheme, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "identification.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    // Invokable so that a fresh scheme can be made from the loaded plug-in's meta-object (tests).
    Q_INVOKABLE explicit SchemeIdentification(QObject *parent = nullptr);

    QString pluginName() const override;
    int pluginType() const override;
};
