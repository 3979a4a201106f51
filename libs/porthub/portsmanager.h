// The machine's ports, made once at start from the serial enumerator and shared by every device
// bound to a line, and the store of each port's line settings. GUI thread only.
#pragma once

#include "porthub_global.h"

#include "abstractport.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>

namespace PortSystem {

class AbstractManagerPortSettings;

class PORTHUB_EXPORT PortsManager : public QObject
{
    Q_OBJECT

public:
    static PortsManager* instance();

    // Registers the lines the enumerator reports now; later lines are not seen.
    explicit PortsManager(QObject* parent = nullptr);
    ~PortsManager() override;

    // Not owned. Stored settings are not read again. Null puts the manager's own null store back.
    void setManagerSettings(AbstractManagerPortSettings* store);
    AbstractManagerPortSettings* managerSettings() const;

    QStringList ports() const;
    QSharedPointer<AbstractPort> port(const QString& name) const;
    // The registered ports that are not open now: those detection may try.
    QStringList avaiblePorts() const;
    QList<QSharedPointer<AbstractPort> > avaibleSerialPorts() const;
    QList<QSharedPointer<AbstractPort> > avaibleParallelPorts() const;

    void initialize();
    void updateSettings();

    bool savePortSettings(const QString& name) const;
    // Changes the port's settings object in place; the port applies them at its next open().
    bool loadPortSettings(const QString& name);

private:
    QString m_logger;
    AbstractManagerPortSettings* m_store;
    AbstractManagerPortSettings* m_nullStore;
    QHash<QString, QSharedPointer<AbstractPort> > m_ports;
};

} // namespace PortSystem
