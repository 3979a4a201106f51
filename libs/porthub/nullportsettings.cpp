/*
 * Holds no values: a check for unset settings passes, as isEmpty answers false, but the map is
 * empty and every load is refused.
 */
#include "nullportsettings.h"

namespace PortSystem {

NullPortSettings::NullPortSettings(QObject* parent)
    : QObject(parent)
{
}

QStringList NullPortSettings::keys() const { return QStringList(); }
bool NullPortSettings::isEmpty() const { return false; }
bool NullPortSettings::fromHash(QHash<QString, QString>) { return false; }
QHash<QString, QString> NullPortSettings::toHash() const { return QHash<QString, QString>(); }
QString NullPortSettings::toString() const { return QString(); }

} // namespace PortSystem
