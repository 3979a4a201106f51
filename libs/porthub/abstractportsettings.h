// The line settings of a port as the port layer, the stores and the drivers pass them around: a flat
// text map to persist, a line of text for logs. Drivers built apart rely on the order of the virtuals.
#pragma once

#include "porthub_global.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace PortSystem {

class PORTHUB_EXPORT AbstractPortSettings
{
public:
    virtual ~AbstractPortSettings();

    virtual QStringList keys() const = 0;
    virtual bool isEmpty() const = 0;
    virtual bool fromHash(QHash<QString, QString> settings) = 0;
    virtual QHash<QString, QString> toHash() const = 0;
    virtual QString toString() const = 0;
};

} // namespace PortSystem
