// The interface every plug-in root object of the system carries beside its QObject base.
// Header-only on purpose: plug-ins built apart from the loader need no code of it, which is also
// why it carries no export macro (an imported class would expect its vtable from the library).
#pragma once

#include <QObject>
#include <QString>

namespace PluginsSystem {

class IPlugin
{
public:
    virtual ~IPlugin() {}

    virtual QString pluginName() const = 0;
    virtual int pluginType() const = 0;
};

} // namespace PluginsSystem

Q_DECLARE_INTERFACE(PluginsSystem::IPlugin, "Velto.IPlugin")
