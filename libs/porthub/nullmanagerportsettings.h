// The store of a ports manager nobody gave a real one: keeps nothing, refuses every save.
#pragma once

#include "porthub_global.h"

#include "abstractmanagerportsettings.h"

#include <QObject>

namespace PortSystem {

class PORTHUB_EXPORT NullManagerPortSettings : public QObject, public AbstractManagerPortSettings
{
    Q_OBJECT

public:
    explicit NullManagerPortSettings(QObject* parent = nullptr);

    QStringList loadPorts() override;
    bool savePortSettings(const QHash<QString, QString>& settings, const QString& portName) override;
    void removePortSettings(const QString& portName) override;
    QHash<QString, QString> loadPortSettings(const QString& portName) override;
};

} // namespace PortSystem
