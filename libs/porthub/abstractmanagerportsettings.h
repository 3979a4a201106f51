// Where the ports manager keeps each port's line settings as a text map, by port name. Drivers and
// the settings library are built apart: the order of the virtuals is fixed.
#pragma once

#include "porthub_global.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace PortSystem {

class PORTHUB_EXPORT AbstractManagerPortSettings
{
public:
    virtual ~AbstractManagerPortSettings();

    virtual QStringList loadPorts() = 0;
    virtual bool savePortSettings(const QHash<QString, QString>& settings, const QString& portName) = 0;
    virtual void removePortSettings(const QString& portName) = 0;
    virtual QHash<QString, QString> loadPortSettings(const QString& portName) = 0;
};

} // namespace PortSystem
