/*
 * Answers every store call at once without keeping anything, so the ports manager can use its
 * store unchecked; false from a save tells the caller nothing was kept.
 */
#include "nullmanagerportsettings.h"

namespace PortSystem {

NullManagerPortSettings::NullManagerPortSettings(QObject* parent)
    : QObject(parent)
{
}

QStringList NullManagerPortSettings::loadPorts() { return QStringList(); }
bool NullManagerPortSettings::savePortSettings(const QHash<QString, QString>&, const QString&) { return false; }
void NullManagerPortSettings::removePortSettings(const QString&) {}
QHash<QString, QString> NullManagerPortSettings::loadPortSettings(const QString&) { return QHash<QString, QString>(); }

} // namespace PortSystem
