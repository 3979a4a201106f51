// The process-wide registry of shared services: a string key ("settings", "database", "handler",
// "httpmanager", scheme plug-in names) to a shared QObject. Entries live until the program ends.
#pragma once

#include "common_global.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class COMMON_EXPORT InstanceHolder
{
public:
    static InstanceHolder *instance();

    // Puts the object under the key. A second put under the same key replaces the entry (holders
    // of the first object keep it alive through their own shared pointers).
    void put(const QString &name, const QSharedPointer<QObject> &object);
    bool haveName(const QString &name) const;
    QStringList names() const;
    // Drops every entry: the program's end, before the application object goes, so that no
    // registered service (its timers, its network manager) outlives it.
    void clear();

    // The entry as T, sharing the entry's reference count; null when the key is missing (no entry
    // is created), the object is null, not a T, or already being destroyed.
    template <typename T>
    QSharedPointer<T> get(const QString &name) const
    {
        const auto it = objects.constFind(name);
        if (it == objects.constEnd() || it.value().isNull())
            return QSharedPointer<T>();
        return it.value().template dynamicCast<T>();
    }

private:
    InstanceHolder() = default;
    Q_DISABLE_COPY(InstanceHolder)

    // GUI thread only, as every user of the registry; not locked.
    QMap<QString, QSharedPointer<QObject>> objects;
};
