// Named groups of text values under one QSettings group: what the port and the device stores both
// keep ("ports/<name>/<key>", "devices/<name>/<key>"). Names go through SettingsGroupName, so names
// holding "/" round-trip. The callers check and log their own arguments.
#pragma once

#include "porthub_global.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QSettings;

namespace PortSystem {

class PORTHUB_EXPORT SettingsGroups
{
public:
    static QStringList names(QSettings* settings, const QString& group);
    static void remove(QSettings* settings, const QString& group, const QString& name);
    static QHash<QString, QString> read(QSettings* settings, const QString& group, const QString& name);
    // Writes the values in the hash's order; stops at an empty key and answers false.
    static bool write(QSettings* settings, const QString& group, const QString& name,
                      const QHash<QString, QString>& values);
};

} // namespace PortSystem
