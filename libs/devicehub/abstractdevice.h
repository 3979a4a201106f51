// Any device bound to a port. Driver plug-ins are built apart from this library and called only
// through these virtuals, so their order is part of the interface and never changes. A driver
// class derives from its device base first and from PluginsSystem::IPlugin second.
#pragma once

#include "devicehub_global.h"

#include "abstractport.h"
#include "abstractportsettings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <atomic>

namespace DeviceHub {

class DEVICEHUB_EXPORT AbstractDevice : public QObject
{
    Q_OBJECT

public:
    enum DeviceType { Printer = 0, BillValidator = 1, Modem = 2, Watchdog = 3, BarScanner = 4 };
    Q_ENUM(DeviceType)

    // Starts on a null port, not enabled, the stop flag set.
    explicit AbstractDevice(QObject* parent = nullptr);
    ~AbstractDevice() override;

    virtual QHash<int, QString> supportedModels() const = 0;
    virtual void setModel(int model) = 0;
    virtual DeviceType deviceType() const = 0;
    virtual QString ROMVersion() = 0;
    // "name - port(settings)"
    virtual QString toString();

public slots:
    // Opens the bound port with its current settings and talks to the device; true when it
    // answers as this driver's device. Sets the enabled flag and the name. True at once when enabled.
    virtual bool enable() = 0;
    virtual void disable() = 0;
    bool isEnable() const;
    // Tries every entry of availablePortSettings() on the bound port until enable() succeeds.
    virtual bool scanOnCurrentPort();
    // May be called from another thread while scanOnCurrentPort() runs: ends it after the entry in progress.
    void stopScanOnCurrentPort();
    virtual QList<QSharedPointer<PortSystem::AbstractPortSettings> > availablePortSettings() = 0;

public:
    QSharedPointer<PortSystem::AbstractPort> port() const;
    // Rebinds the device; nothing is opened or closed.
    void setPort(const QSharedPointer<PortSystem::AbstractPort>& port);
    QString deviceName() const;
    QString deviceTypeText() const;

protected:
    QString m_logger;
    // Written by the driver: the name its device reports, and whether it is started.
    QString m_deviceName;
    bool m_enabled = false;

private:
    QSharedPointer<PortSystem::AbstractPort> m_port;
    std::atomic<bool> m_stopScan{true};
};

} // namespace DeviceHub
