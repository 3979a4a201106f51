// Setting keys of the edition this file is compiled for: built twice, once with VELTO_EDITION_MIREL.
#include "settingkey.h"

#include <QtTest>

// Pins the numbers and names of the setting keys for the edition being compiled. Each row carries
// the expected number for both editions, and VELTO_EDITION_MIREL decides which of them is
// compared. Names and numbers are checked in both directions, and unknown names have to give
// noKey. The size of the enumeration is checked too, so a key added or removed shows up even if no
// row mentions it.
class TestSettingKey : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("partner");
        QTest::newRow("dealer") << int(SettingKey::info__dealerName) << "info__dealerName" << 0 << 0;
        QTest::newRow("KKM password") << int(SettingKey::printers__KKMPassword) << "printers__KKMPassword" << 12 << 12;
        QTest::newRow("gate") << int(SettingKey::uri__gateUrl) << "uri__gateUrl" << 16 << 16;
        QTest::newRow("export") << int(SettingKey::main__exportDir) << "main__exportDir" << 17 << 17;
        // From here on the partner numbers are one lower, because uri__updateUrl, number 18 in the
        // standard edition, is absent there. Keys up to 17 are the same in both.
        QTest::newRow("language") << int(SettingKey::main__language) << "main__language" << 19 << 18;
        QTest::newRow("skin") << int(SettingKey::main__skin) << "main__skin" << 20 << 19;
        QTest::newRow("inform") << int(SettingKey::main__informNewVersion) << "main__informNewVersion" << 21 << 20;
        QTest::newRow("proxy") << int(SettingKey::proxy__useProxy) << "proxy__useProxy" << 22 << 21;
        QTest::newRow("proxy port") << int(SettingKey::proxy__port) << "proxy__port" << 26 << 25;
        QTest::newRow("timer") << int(SettingKey::main__timerInterval) << "main__timerInterval" << 27 << 26;
        QTest::newRow("update") << int(SettingKey::main__updateProviders) << "main__updateProviders" << 28 << 27;
        QTest::newRow("schema host") << int(SettingKey::uri__schemaHost) << "uri__schemaHost" << 30 << 29;
        QTest::newRow("cash server") << int(SettingKey::uri__cashServer) << "uri__cashServer" << 31 << 30;
        QTest::newRow("logo server") << int(SettingKey::uri__logoServer) << "uri__logoServer" << 32 << 31;
        QTest::newRow("update server") << int(SettingKey::uri__updateServer) << "uri__updateServer" << 33 << 32;
        // noKey is not the last number: in the standard edition it is 29 and the schema host
        // follows at 30. Code that runs up to noKey would miss the keys after it.
        QTest::newRow("no key") << int(SettingKey::noKey) << "noKey" << 29 << 28;
    }

    void numbers()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        QFETCH(int, standard);
        QFETCH(int, partner);
#ifdef VELTO_EDITION_MIREL
        QCOMPARE(key, partner);
        // QFETCH declares both numbers in either edition, so the one not compared is marked as
        // unused to avoid a compiler warning.
        Q_UNUSED(standard)
#else
        QCOMPARE(key, standard);
        Q_UNUSED(partner)
#endif
        QCOMPARE(SettingKey::getName(static_cast<SettingKey::Id>(key)), name);
        if (!name.isEmpty())
            QCOMPARE(int(SettingKey::getId(name)), key);
    }

    void editionList()
    {
        const QMetaObject &meta = SettingKey::staticMetaObject;
        // The enumeration is found by its name at run time, so renaming Id would break this lookup
        // without a compile error.
        const QMetaEnum keys = meta.enumerator(meta.indexOfEnumerator("Id"));
#ifdef VELTO_EDITION_MIREL
        QCOMPARE(keys.keyCount(), 33);
        // A name that only the other edition knows is treated like any unknown name.
        QCOMPARE(int(SettingKey::getId("uri__updateUrl")), int(SettingKey::noKey));
#else
        // The numbers run from 0 to 33, with 33 the update server, which makes 34 keys; without
        // uri__updateUrl there are 33.
        QCOMPARE(keys.keyCount(), 34);
        QCOMPARE(int(SettingKey::getId("uri__updateUrl")), 18);
#endif
        QCOMPARE(int(SettingKey::getId("nonsense")), int(SettingKey::noKey));
        QCOMPARE(int(SettingKey::getId("")), int(SettingKey::noKey));
    }
};

QTEST_GUILESS_MAIN(TestSettingKey)
#include "tst_settingkey.moc"
