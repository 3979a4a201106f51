/*
 * Keeps named shared objects in one map behind a function-local static, built on the first call of
 * instance().
 */
#include "instanceholder.h"

#include "log.h"

InstanceHolder *InstanceHolder::instance()
{
    static InstanceHolder holder;
    return &holder;
}

void InstanceHolder::put(const QString &name, const QSharedPointer<QObject> &object)
{
    if (objects.contains(name))
        LOG_WARN(Log::DefaultLogger, QString("Object '%1' is registered again").arg(name));
    // Replacing an entry drops the registry's reference, which destroys the old object if nobody
    // else holds it.
    objects.insert(name, object);
}

bool InstanceHolder::haveName(const QString &name) const
{
    return objects.contains(name);
}

QStringList InstanceHolder::names() const
{
    return objects.keys();
}

void InstanceHolder::clear()
{
    // Released outside the map: a service's destructor may look into the registry.
    QMap<QString, QSharedPointer<QObject>> released;
    // From here a lookup finds an empty registry, even while the objects are being destroyed.
    released.swap(objects);
    released.clear();
}
