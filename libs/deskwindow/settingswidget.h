// The settings window: every setting of the desk on four pages (SettingsContent), filled from the
// settings object when opened and written key by key on Save, with the system printer, scanner
// driver and proxy applied at once. Two header buttons switch the interface language. The full
// form (main window) also searches the serial ports for a receipt printer and builds the support
// bundle; the reduced form (sign-in screen) shows only the connection and feedback pages.
#pragma once

#include "deskwindow_global.h"

#include "abstractdevice.h"
#include "dialogwidget.h"
#include "printerdevice.h"
#include "settingkey.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

class AbstractSetting;
class DeviceDetector;
class QButtonGroup;
class QSignalMapper;
class SettingsContent;

class DESKWINDOW_EXPORT SettingsWidget : public DialogWidget
{
    Q_OBJECT
public:
    explicit SettingsWidget(bool full, QWidget *parent = nullptr);
    ~SettingsWidget() override;

    bool isFull() const { return m_full; }
    void selectNext(bool onlyFocus) override;

    // Absolute paths of the files below the folder changed at most 7 days before today.
    QStringList findRecentFiles(QString folder, bool recursive);

signals:
    void closeSettings();

protected:
    void changeEvent(QEvent *event) override;

public slots:
    void onLangChange(int id);
    void paramChanged(QString name);
    void onSaveClick();
    void onCancelClick();
    void onFindClick();
    void onCollectClick();
    void onDeviceDetectorDeviceDetected(QSharedPointer<DeviceHub::AbstractDevice> device);
    void onDeviceDetectorScanFinished();
    void onWaitTimeout();
    void onCloseSettings();
    void onFindScannersClick();
    void getDevicesInfo();

private:
    void retranslate();
    void initFields();
    // Writes the changed keys; false (with the message shown) when a value is refused or a write fails.
    bool saveSetting();
    // The first refused value among the changed keys, as a message naming its field; empty when none.
    QString checkValues() const;
    QString widgetValue(QWidget *widget, bool &known) const;
    QWidget *keyWidget(SettingKey::Id key) const;
    void showProblem(const QString &text);
    void findSystemPrinters();
    void updateCheckPrinterState();
    void setScannerDriversList();
    QSharedPointer<AbstractSetting> settings() const;

    bool m_full;
    SettingsContent *content;
    QButtonGroup *langGroup;
    QSignalMapper *mapper;
    QList<SettingKey::Id> changedKeys;
    DeviceDetector *detector = nullptr;
    bool closePending = false;
    QHash<int, QSharedPointer<DeviceHub::PrinterDevice>> modelDrivers;
    bool printerStateShown = false;
    QString shownPrinterName; // empty: no receipt printer answers
};
