// The settings object over its INI file: round trip by key, flags, the file kept owner-only, and
// both editions' key numbers reaching the same entries.
#include "inisetting.h"
#include "memoryappender.h"
#include "mirelsettingkey.h"
#include "standardsettingkey.h"
#include "utillity.h"

#include "filemode.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Each test builds an IniSetting on a file of its own, acts through it, then checks the result
// from outside: with a second IniSetting, a plain QSettings, the raw bytes or the file mode. Tests
// share only the temporary home folder, so distinct file names keep one test's entries out of
// another. Data functions supply rows, and the test they are named after runs once for each row.
class TestIniSetting : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and removes the folder with it, so files made by one test
    // stay on disk while later ones run.
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // On Linux QStandardPaths takes its data location from this variable, so it is set before
        // any test builds a settings object on the default path.
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
    }

    void programFileInWritableFolder()
    {
        IniSetting settings;
        QCOMPARE(settings.filePath(), Utillity::getWritablePath() + "Config.conf");
        // Nothing has been set yet: construction alone has to create the file, already with its
        // narrow mode.
        QVERIFY(QFileInfo::exists(settings.filePath()));
        QCOMPARE(modeOf(settings.filePath()), 0600);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("url") << "uri__gateUrl" << "https://gate.example/xml";
        QTest::newRow("flag on") << "proxy__useProxy" << "1";
        QTest::newRow("flag off") << "printers__useDefaultAsCheck" << "0";
        QTest::newRow("cyrillic") << "info__dealerName" << QString::fromUtf8("ООО \"Ромашка\"");
        // These characters have meaning in an INI file: a semicolon can start a comment, a comma
        // separates list items and an equals sign ends the key. The value has to come back whole
        // despite them.
        QTest::newRow("separators") << "info__officeAddress" << "Street 1, office 2; floor=3";
        QTest::newRow("empty") << "proxy__host" << "";
    }

    void roundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        // All rows write to this one file, so later rows also run with the entries of earlier ones
        // present.
        const QString path = home.path() + "/roundtrip.conf";
        {
            // The inner scope destroys this object before the second one is built, so the value
            // must outlive the object that set it.
            IniSetting settings(path);
            QVERIFY(settings.setValueByName(key, value));
            QCOMPARE(settings.valueByName(key), value);
        }
        IniSetting reread(path);
        QCOMPARE(reread.valueByName(key), value);
        QCOMPARE(modeOf(path), 0600);
    }

    void byKeyAndSection()
    {
        const QString path = home.path() + "/sections.conf";
        {
            IniSetting settings(path);
            QVERIFY(settings.setValue(SettingKey::proxy__port, "3128"));
            QVERIFY(settings.setValue(SettingKey::main__timerInterval, "5000"));
            QCOMPARE(settings.value(SettingKey::proxy__port), QString("3128"));
            // An entry never set reads as an empty string. QString comparison treats null and
            // empty as equal.
            QCOMPARE(settings.value(SettingKey::main__skin), QString());
        }
        // Entries are kept by name in their sections, readable by any INI reader.
        QSettings raw(path, QSettings::IniFormat);
        // The part of the key name before the double underscore is the section and the rest is the
        // entry: proxy__port is found as proxy/port.
        QCOMPARE(raw.value("proxy/port").toString(), QString("3128"));
        QCOMPARE(raw.value("main/timerInterval").toString(), QString("5000"));
    }

    void bothEditionsShareEntries()
    {
        IniSetting settings(home.path() + "/editions.conf");
        QVERIFY(settings.setValueByName(StandardSettingKey::getName(StandardSettingKey::main__language), "ru"));
        // The same entry is number 19 in one enumeration and 18 in the other, so a number must not
        // be carried between them. The name from getName is what both share.
        QCOMPARE(StandardSettingKey::main__language, 19);
        QCOMPARE(MirelSettingKey::main__language, 18);
        QCOMPARE(settings.valueByName(MirelSettingKey::getName(MirelSettingKey::main__language)), QString("ru"));
    }

    void unknownKeys()
    {
        IniSetting settings(home.path() + "/unknown.conf");
        QVERIFY(!settings.setValueByName("nonsense", "x"));
        QVERIFY(!settings.setValueByName("", "x"));
        // The numeric overloads follow the same rule as the named ones: a write to an unknown key
        // returns false, a read gives an empty string.
        QVERIFY(!settings.setValue(SettingKey::noKey, "x"));
        QCOMPARE(settings.valueByName("nonsense"), QString());
        QCOMPARE(settings.value(SettingKey::noKey), QString());
    }

    void looseFileIsNarrowed()
    {
        const QString path = home.path() + "/loose.conf";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[main]\nlanguage=en\n");
        file.close();
        // Sets mode 0644 explicitly, so the starting point does not depend on the umask.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        IniSetting settings(path);
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(settings.value(SettingKey::main__language), QString("en"));
        QVERIFY(settings.setValue(SettingKey::main__language, "ru"));
        // A write can replace the file instead of changing it in place, so the mode is checked
        // again afterwards.
        QCOMPARE(modeOf(path), 0600);
    }

    void unwritableLocation()
    {
        // A file where the folder should be: nothing can be created below it, not even by root.
        const QString blocker = home.path() + "/blocker";
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        IniSetting settings(blocker + "/Config.conf");
        QVERIFY(!settings.setValue(SettingKey::proxy__host, "proxy"));
        // The refused value is not kept in memory either: reading gives an empty string, not
        // "proxy".
        QCOMPARE(settings.value(SettingKey::proxy__host), QString());
    }

    void damagedFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("cut inside a section name") << "cut in section" << true;
        QTest::newRow("a few bytes of garbage") << "garbage" << true;
        QTest::newRow("zeroed") << "zeroed" << true;
        QTest::newRow("start zeroed") << "start zeroed" << true;
        QTest::newRow("cut inside a value") << "cut in value" << false;
    }

    // A file that does not read whole is said and kept as it was beside it before anything writes;
    // the write then keeps every entry that could be read. A file cut inside a value reads as a
    // shorter value: nothing tells it apart.
    void damagedFile()
    {
        QFETCH(QString, damage);
        QFETCH(bool, damaged);
        // A folder for each row, because every row uses the same file name and a .damaged copy
        // left by one would spoil the next.
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.conf");
        {
            IniSetting settings(path);
            QVERIFY(settings.setValue(SettingKey::main__language, "ru"));
            QVERIFY(settings.setValue(SettingKey::uri__gateUrl, "https://gate.example/xml"));
            QVERIFY(settings.setValue(SettingKey::proxy__host, "proxy.example"));
            QVERIFY(settings.setValue(SettingKey::proxy__port, "3128"));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray content = file.readAll();
        file.close();
        const int proxy = content.indexOf("[proxy]");
        // Rules out both a missing section (-1) and one at the very start (0), so entries of
        // another section come before the damage.
        QVERIFY(proxy > 0);
        // Cutting at proxy + 3 leaves "[pr" with no closing bracket. The garbage is given its
        // length, 5, because it contains a zero byte that would otherwise end it. The last branch
        // keeps two characters of "3128", which is why "31" is expected below.
        if (damage == "cut in section")
            content.truncate(proxy + 3);
        else if (damage == "garbage")
            content.insert(proxy, QByteArray("\x07\xff\x00\x13\n", 5));
        else if (damage == "zeroed")
            content.fill('\0');
        else if (damage == "start zeroed")
            content.replace(0, 10, QByteArray(10, '\0'));
        else
            content.truncate(content.indexOf("3128") + 2);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size());
        file.close();

        // Attached before the settings object is built, since the damage is reported during
        // construction.
        Log::MemoryAppender log(Log::DefaultLogger);
        IniSetting settings(path);
        QCOMPARE(settings.isDamaged(), damaged);
        if (!damaged) {
            QVERIFY(settings.damagedCopy().isEmpty());
            QCOMPARE(settings.value(SettingKey::proxy__port), QString("31"));
            QVERIFY(!QFileInfo::exists(path + ".damaged"));
            return;
        }
        const QString copy = path + ".damaged";
        QCOMPARE(settings.damagedCopy(), copy);
        // The text is matched only up to the line number, which differs with the kind of damage.
        QVERIFY2(log.contains(QString("Settings file '%1' does not read whole (line ").arg(path)), qPrintable(log.messages().join('\n')));
        QVERIFY(log.contains(QString("kept as '%1'").arg(copy)));
        QFile kept(copy);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QCOMPARE(modeOf(copy), 0600);

        // An independent reader records what can still be read, and must do so before setValue
        // rewrites the file. If nothing is readable the hash stays empty and only the new entry is
        // checked.
        QSettings before(path, QSettings::IniFormat);
        before.setIniCodec("UTF-8");
        QHash<QString, QString> readable;
        for (const QString &key : before.allKeys())
            readable.insert(key, before.value(key).toString());
        QVERIFY(settings.setValue(SettingKey::main__skin, "win8"));
        QSettings after(path, QSettings::IniFormat);
        after.setIniCodec("UTF-8");
        for (auto entry = readable.constBegin(); entry != readable.constEnd(); ++entry)
            QCOMPARE(after.value(entry.key()).toString(), entry.value());
        QCOMPARE(after.value("main/skin").toString(), QString("win8"));
        QVERIFY(kept.seek(0));
        QCOMPARE(kept.readAll(), content);

        // Written again, the file reads whole; an unmended file met again keeps its one copy.
        QVERIFY(!IniSetting(path).isDamaged());
        // Puts the same damaged bytes back while their copy already exists, so the existing name
        // must be reported and no numbered copy added.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size());
        file.close();
        QCOMPARE(IniSetting(path).damagedCopy(), copy);
        QVERIFY(!QFileInfo::exists(copy + ".2"));
    }

    void languageSignal()
    {
        IniSetting settings(home.path() + "/signal.conf");
        QSignalSpy spy(&settings, &AbstractSetting::changeLanguage);
        // The test emits the signal itself, so this covers its declaration and argument, not
        // whether setting a language emits it.
        emit settings.changeLanguage("en");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("en"));
    }
};

// Runs the tests under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestIniSetting)
#include "tst_inisetting.moc"
