// A settings object held in memory, registered once per test program under "settings".
#pragma once

#include "abstractsetting.h"
#include "instanceholder.h"

#include <QMap>
#include <QSharedPointer>

class TestSetting : public AbstractSetting
{
public:
    QString valueByName(const QString &keyName) const override { return values.value(keyName); }
    bool setValueByName(const QString &keyName, const QString &value) override
    {
        values[keyName] = value;
        return true;
    }

    // The registry keeps its first entry for good, so every test shares this one.
    static TestSetting *registered()
    {
        static TestSetting *setting = [] {
            auto *created = new TestSetting;
            InstanceHolder::instance()->put(QStringLiteral("settings"), QSharedPointer<QObject>(created));
            return created;
        }();
        return setting;
    }

    QMap<QString, QString> values;
};
