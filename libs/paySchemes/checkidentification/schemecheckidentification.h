// The "checkidentification" plug-in: the phone check as a payment scheme plug-in. Qt's plug-in
// factory keeps its one instance, made again only after the earlier one was destroyed.
#pragma once

#include "checkidentification.h"
#include "iplugin.h"

class SchemeCheckIdentification : public CheckIdentification, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "checkidentification.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    // Invokable so that a fresh check can be made from the loaded plug-in's meta-object (tests).
    Q_INVOKABLE explicit SchemeCheckIdentification(QObject *parent = nullptr);

    QString pluginName() const override;
    int pluginType() const override;
};
