// The scanner driver over the SANE library: lists the local scanners, lets the operator choose one
// and confirm its settings (both windows go to the host through showWindow), scans one page and
// saves it as PNG. GUI thread only; a scan blocks until its last byte is read.
#pragma once

#include "abstractscanner.h"
#include "iplugin.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QString>

#include <sane/sane.h>

class BaseSaneOption;

class SaneScanner : public DeviceHub::AbstractScanner, public PluginsSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velto.IPlugin" FILE "sanescanner.json")
    Q_INTERFACES(PluginsSystem::IPlugin)

public:
    // Data is read in blocks of this many bytes.
    static const int ReadBlock = 512000;

    explicit SaneScanner(QWidget* parent = nullptr);
    ~SaneScanner() override;

    QString pluginName() const override;
    int pluginType() const override;

    void initialize() override;
    void deinitialize() override;
    int getScannersCount() override;
    QStringList getAvailableScanners() override;
    bool selectScanner() override;
    bool prepareScan() override;
    void processScan() override;

private:
    bool fetchDevices();
    // Reads the settable, offered options with their current values, in option-number order.
    QMap<int, BaseSaneOption*> readOptions();
    bool writeOptions(const QMap<int, BaseSaneOption*>& options);
    bool scanAndSave(const QSet<QString>& readers);
    // The frame as an image over data, null when the layout is not known or data falls short.
    static QImage frameImage(const SANE_Parameters& frame, QByteArray& data);

    bool m_initialized = false;
    SANE_Handle m_device = nullptr;
    const SANE_Device** m_devices = nullptr;
};
