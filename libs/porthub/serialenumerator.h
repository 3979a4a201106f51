// The serial lines of the machine, as the ports manager registers them at start. Tests replace the
// source with lines of their own (pseudo-terminals), so that no test ever opens a real line.
#pragma once

#include "porthub_global.h"

#include <QList>
#include <QString>

#include <functional>

namespace PortSystem {

class PORTHUB_EXPORT SerialEnumerator
{
public:
    struct Line
    {
        QString physName;   // the device path, the port's name
        QString friendName; // what the log calls it
    };
    using Source = std::function<QList<Line>()>;

    static QList<Line> getPorts();
    // An empty source gives the machine's lines again.
    static void setSource(const Source& source);
};

} // namespace PortSystem
