// What the device tests share: the fixture plug-ins registered with the process's plug-in loader,
// the device emulator every fixture driver speaks to, and the fixtures' call records.
#pragma once

#include "abstractdevice.h"
#include "ptypair.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QStringList>

namespace DeviceFixtures {

// Registers the fixture folder's plug-ins with PluginsManager::instance() (once per program).
void registerPlugins();

// The fixture driver's device object (the plug-in object itself), loaded on first use.
QSharedPointer<DeviceHub::AbstractDevice> device(const QString& pluginName);
QSharedPointer<QObject> plugin(const QString& pluginName);

// A device that answers the fixture driver pluginName with its own name, only at its line rate.
PtyPair::Responder emulator(const QByteArray& pluginName, int rate, const QByteArray& deviceName);

// The calls the fixture recorded ("<place in the interface> <operation>"), and clearing them.
QStringList calls(const QSharedPointer<QObject>& fixture);
void clearCalls(const QSharedPointer<QObject>& fixture);

// Puts the fixture drivers back on a null port, stopped.
void resetDevices();

// How often the driver pluginName asked on this line.
int requests(const PtyPair& pty, const QByteArray& pluginName);

} // namespace DeviceFixtures
