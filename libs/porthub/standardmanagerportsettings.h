// Port settings kept in a QSettings object: group "ports", one sub-group per port name (see
// SettingsGroupName for names with a slash), one text value per key of the port's map.
// GUI thread only.
#pragma once

#include "porthub_global.h"

#include "abstractmanagerportsettings.h"

#include <QObject>

class QSettings;

namespace PortSystem {

class PORTHUB_EXPORT StandardManagerPortSettings : public QObject, public AbstractManagerPortSettings
{
    Q_OBJECT

public:
    // Null: the application's default QSettings, owned by the store.
    StandardManagerPortSettings(QSettings* settings, QObject* parent = nullptr);
    ~StandardManagerPortSettings() override;

    QStringList loadPorts() override;
    bool savePortSettings(const QHash<QString, QString>& settings, const QString& portName) override;
    void removePortSettings(const QString& portName) override;
    QHash<QString, QString> loadPortSettings(const QString& portName) override;

    void setGroupName(const QString& name);
    QString groupName() const;

private:
    QString m_logger;
    QSettings* m_settings;
    bool m_ownSettings;
    QString m_groupName;
};

} // namespace PortSystem
