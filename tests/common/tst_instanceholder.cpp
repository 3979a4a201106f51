// The registry's typed lookup: missing keys, objects of another type, letter case and ownership.
#include "abstractsetting.h"
#include "instanceholder.h"

#include <QtTest>

namespace {

// Tests a process-wide registry that keeps objects under string keys and hands them out as the
// type asked for. Two fake services are put in once, before the tests, and stay there for the
// whole run, so the tests share state and run in the order of their declaration. Lookups give a
// null pointer when the key is missing or the object is of another type. The last tests add a null
// entry and replace a service, which changes the registry for whatever follows them.
class FakeSetting : public AbstractSetting
{
public:
    QString valueByName(const QString &) const override { return QString(); }
    bool setValueByName(const QString &, const QString &) override { return false; }
};

// Has no Q_OBJECT macro, which qobject_cast requires of its target, so get<FakeStore>() can only
// work through another kind of cast.
class FakeStore : public QObject
{
};

} // namespace

class TestInstanceHolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstanceHolder::instance()->put("database", QSharedPointer<QObject>(new FakeStore));
        InstanceHolder::instance()->put("settings", QSharedPointer<QObject>(new FakeSetting));
    }

    void singleton()
    {
        QVERIFY(InstanceHolder::instance() != nullptr);
        QCOMPARE(InstanceHolder::instance(), InstanceHolder::instance());
    }

    void missingKeyGivesNullAndNoEntry()
    {
        // The key "handler" must not be put by any other test here. The two checks after this one
        // show that asking for a key does not create it, as operator[] on a Qt map would.
        QVERIFY(InstanceHolder::instance()->get<AbstractSetting>("handler").isNull());
        QVERIFY(!InstanceHolder::instance()->haveName("handler"));
        QVERIFY(!InstanceHolder::instance()->names().contains("handler"));
    }

    void typedLookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("asStore");
        QTest::addColumn<bool>("asSetting");
        QTest::newRow("store") << "database" << true << false;
        QTest::newRow("settings") << "settings" << false << true;
        // The key differs from "database" only in its first letter, and nothing is found.
        QTest::newRow("other case") << "Database" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }

    void typedLookup()
    {
        QFETCH(QString, key);
        QFETCH(bool, asStore);
        QFETCH(bool, asSetting);
        QCOMPARE(!InstanceHolder::instance()->get<FakeStore>(key).isNull(), asStore);
        QCOMPARE(!InstanceHolder::instance()->get<AbstractSetting>(key).isNull(), asSetting);
        // Both fakes are QObjects, so asking for the base type succeeds wherever one of the typed
        // lookups does.
        QCOMPARE(!InstanceHolder::instance()->get<QObject>(key).isNull(), asStore || asSetting);
    }

    void resultSharesTheEntry()
    {
        // A weak pointer does not keep the object alive, so it can tell whether the registry still
        // owns the service once the block's strong pointer is gone.
        QWeakPointer<QObject> watch;
        {
            QSharedPointer<AbstractSetting> setting = InstanceHolder::instance()->get<AbstractSetting>("settings");
            QVERIFY(setting);
            watch = setting.staticCast<QObject>().toWeakRef();
        }
        // Dropping the result leaves the service in the registry, alive.
        QVERIFY(!watch.isNull());
        QVERIFY(InstanceHolder::instance()->haveName("settings"));
        // Comparing addresses shows that a lookup returns the registered object itself and not a
        // copy.
        QCOMPARE(InstanceHolder::instance()->get<QObject>("settings").data(), watch.toStrongRef().data());
    }

    void nullEntry()
    {
        InstanceHolder::instance()->put("empty", QSharedPointer<QObject>());
        // haveName() tells that the key was put, not that there is an object behind it; the
        // pointer from get() still has to be tested for null.
        QVERIFY(InstanceHolder::instance()->haveName("empty"));
        QVERIFY(InstanceHolder::instance()->get<QObject>("empty").isNull());
    }

    void secondPutReplacesAndKeepsHoldersAlive()
    {
        // This strong pointer is taken before the replacement and keeps the old store alive. With
        // both objects alive, different addresses prove that the second put took effect.
        QSharedPointer<FakeStore> first = InstanceHolder::instance()->get<FakeStore>("database");
        InstanceHolder::instance()->put("database", QSharedPointer<QObject>(new FakeStore));
        QSharedPointer<FakeStore> second = InstanceHolder::instance()->get<FakeStore>("database");
        QVERIFY(first && second);
        QVERIFY(first != second);
    }
};

QTEST_GUILESS_MAIN(TestInstanceHolder)
#include "tst_instanceholder.moc"
