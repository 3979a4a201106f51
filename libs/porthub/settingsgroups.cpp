/*
 * Reads, writes, lists and removes named sub-groups, with every name encoded on the way in and
 * decoded on the way out. Each method closes as many group levels as it opened, so the caller's
 * QSettings ends at the level where it started.
 */
#include "settingsgroups.h"

#include "settingsgroupname.h"

#include <QSettings>

namespace PortSystem {

QStringList SettingsGroups::names(QSettings* settings, const QString& group)
{
    settings->beginGroup(group);
    const QStringList groups = settings->childGroups();
    settings->endGroup();
    QStringList names;
    for (const QString& entry : groups)
        names << SettingsGroupName::decode(entry);
    return names;
}

void SettingsGroups::remove(QSettings* settings, const QString& group, const QString& name)
{
    const QString entry = SettingsGroupName::encode(name);
    settings->beginGroup(group);
    // An empty name stops here, as no child group is called that; QSettings::remove with an empty
    // key would clear the whole current group.
    if (settings->childGroups().contains(entry, Qt::CaseSensitive))
        settings->remove(entry);
    settings->endGroup();
}

QHash<QString, QString> SettingsGroups::read(QSettings* settings, const QString& group, const QString& name)
{
    QHash<QString, QString> values;
    settings->beginGroup(group);
    settings->beginGroup(SettingsGroupName::encode(name));
    const QStringList keys = settings->childKeys();
    for (const QString& key : keys)
        values.insert(key, settings->value(key).toString());
    settings->endGroup();
    settings->endGroup();
    return values;
}

bool SettingsGroups::write(QSettings* settings, const QString& group, const QString& name,
                           const QHash<QString, QString>& values)
{
    settings->beginGroup(group);
    settings->beginGroup(SettingsGroupName::encode(name));
    bool written = true;
    for (auto entry = values.constBegin(); entry != values.constEnd(); ++entry) {
        // Leaves by break so that both groups are still closed. Values set before the empty key
        // stay set, and stored keys that the hash lacks are not removed.
        if (entry.key().isEmpty()) {
            written = false;
            break;
        }
        settings->setValue(entry.key(), entry.value());
    }
    settings->endGroup();
    settings->endGroup();
    return written;
}

} // namespace PortSystem
