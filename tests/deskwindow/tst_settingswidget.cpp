// The settings window over a real IniSetting on Config.conf in a private XDG_DATA_HOME: every key
// edited and read back by a fresh settings object in a new process, cancel, the untouched reduced
// form, one write per key, one proxy hand-over to the real "httpmanager" plug-in, refused values
// and a refused write, passwords kept out of every log, pages, help and the language switch.
#include "abstracthttpmanager.h"
#include "helpcatcher.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "memoryappender.h"
#include "settingswidget.h"
#include "storefixture.h"
#include "utillity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cstdio>

namespace {

// Each name is both the object name of a line edit in the window and the key its value is stored
// under, so type() and readBack() can share one list.
const QStringList lineKeys{"info__dealerName", "info__inn", "info__officeAddress", "info__pointAddress",
                           "info__supportEMail", "info__supportPhone", "info__okpo", "info__directorFunction",
                           "info__directorName", "info__accountantName", "printers__KKMPassword", "uri__gateUrl",
                           "proxy__host", "proxy__user", "proxy__pwd", "proxy__port"};
// Each box is ticked once and then expected to be stored as "1", which holds only because a fresh
// configuration starts them unticked.
const QStringList checkKeys{"printers__useKKMPassword", "printers__useDefaultAsCheck", "printers__printPreCheck",
                            "main__informNewVersion"};
// Both secrets are searched for as plain substrings of the logs, so they must not occur in any
// other value typed by the test.
const QString proxySecret = QStringLiteral("Pr0xy-S3cret");
const QString fiscalSecret = QStringLiteral("771155");

// The real settings object, counting what it is asked to write.
class CountingSetting : public IniSetting
{
public:
    using IniSetting::IniSetting;
    // The pair is noted before the real write is tried, so a write that fails is listed as well.
    bool setValueByName(const QString &keyName, const QString &value) override
    {
        writes << keyName + QLatin1Char('=') + value;
        return IniSetting::setValueByName(keyName, value);
    }
    // Entries read "key=value" in call order. Tests that seed values first clear the list by hand,
    // so that only the window's own writes remain.
    QStringList writes;
};

// Reads every key with a fresh settings object: run in a child process of this test.
int dumpSettings(const QString &path)
{
    IniSetting settings(path);
    // The loop ends with uri__updateServer itself, so a key numbered after it would not be dumped.
    // Numbers without a usable name are skipped below.
    for (int key = 0; key <= SettingKey::uri__updateServer; ++key) {
        const QString name = SettingKey::getName(SettingKey::Id(key));
        // A line break inside a value is printed as a backslash and an n, because readBack() takes
        // one line for one key.
        if (!name.isEmpty() && name != QLatin1String("noKey"))
            std::printf("%s=%s\n", qPrintable(name), settings.valueByName(name).toUtf8().replace('\n', "\\n").constData());
    }
    return 0;
}

// Gives each key a value its field accepts: the gateway and the port are checked on saving, so
// they get a real address and number, and the two passwords get the secrets looked for in the
// logs.
QString valueFor(const QString &key)
{
    if (key == QLatin1String("uri__gateUrl"))
        return QStringLiteral("https://gate.example.test:8443/pay");
    if (key == QLatin1String("proxy__port"))
        return QStringLiteral("3128");
    if (key == QLatin1String("proxy__pwd"))
        return proxySecret;
    if (key == QLatin1String("printers__KKMPassword"))
        return fiscalSecret;
    // For info__inn this gives "inn Значение": the part after the double underscore keeps the
    // values apart, and the Cyrillic word shows that non-Latin text survives typing, storing and
    // dumping.
    return key.section(QStringLiteral("__"), 1) + QStringLiteral(" Значение");
}

} // namespace

// Each test starts from a removed configuration file and a new CountingSetting in the
// InstanceHolder, opens one window and drives it by mouse and keyboard. Results are checked at two
// levels: the writes list shows what the window asked to store, and readBack() shows what a
// separate process finds in the file.
class TestSettingsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyKeySurvivesRestart();
    void cancelKeepsOnlyLanguage();
    void untouchedReducedFormWritesNothing();
    void toggledTwiceWrittenOnce();
    void badValuesRefused_data();
    void badValuesRefused();
    void refusedWriteShown();
    void pageChangeMovesFocus();
    void helpAndLanguage();

private:
    SettingsWidget *open(bool full);
    void type(const QString &key, const QString &text);
    void toggle(const QString &key);
    void save() { QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton); }
    QMap<QString, QString> readBack();
    // Text left in a hidden label does not count: an empty result means that no message is on
    // screen.
    QString problem() const { return window->getTextLabel()->isVisible() ? window->getTextLabel()->text() : QString(); }

    QTemporaryDir home;
    QString configPath;
    QSharedPointer<CountingSetting> settings;
    // Set by open() and deleted by cleanup(), so a test opens one window at most.
    SettingsWidget *window = nullptr;
};

void TestSettingsWidget::initTestCase()
{
    QVERIFY(home.isValid());
    // Must come before the writable path is asked for, since the path is derived from this
    // variable. The check on configPath below stops the run if the file would land outside the
    // temporary folder.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    configPath = Utillity::getWritablePath() + IniSetting::FileName;
    QVERIFY(configPath.startsWith(home.path()));
    const QSharedPointer<QObject> http = StoreFixture::loadedPlugin(QStringLiteral("httpmanager"));
    // A plug-in that loads but does not offer the HTTP manager interface fails here, before any
    // test depends on it.
    QVERIFY(http.dynamicCast<AbstractHttpManager>());
    InstanceHolder::instance()->put(QStringLiteral("httpmanager"), http);
}

void TestSettingsWidget::init()
{
    // The result is ignored on purpose: before the first test there may be no file to remove.
    QFile::remove(configPath);
    settings.reset(new CountingSetting(configPath));
    // The settings have to be in the holder before open() builds the window, as the tests expect
    // the window to write through this very object.
    InstanceHolder::instance()->put(QStringLiteral("settings"), settings);
}

void TestSettingsWidget::cleanup()
{
    // The window goes first, while its settings are still in the holder. Deleting a null pointer
    // is harmless, so a test that failed before open() needs no special case.
    delete window;
    window = nullptr;
    // An empty pointer takes the place of the settings, so the holder no longer offers the object
    // released on the next line.
    InstanceHolder::instance()->put(QStringLiteral("settings"), QSharedPointer<QObject>());
    settings.reset();
}

// With full set, the tests expect the first page to be open; without it the personal and printer
// buttons are hidden and the window starts on page 2.
SettingsWidget *TestSettingsWidget::open(bool full)
{
    window = new SettingsWidget(full);
    window->resize(700, 700);
    window->show();
    return window;
}

void TestSettingsWidget::type(const QString &key, const QString &text)
{
    auto *edit = window->findChild<QLineEdit *>(key);
    QVERIFY2(edit, qPrintable(key));
    edit->setFocus();
    edit->selectAll();
    // Deleting the selection empties the field, so an empty text leaves it blank. The "empty proxy
    // host" row relies on this.
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key by key with the text each press carries, Cyrillic included.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Space ticks a check box as well as a checkable group box, so the child is looked up as a plain
// QWidget and one helper serves both.
void TestSettingsWidget::toggle(const QString &key)
{
    QWidget *box = window->findChild<QWidget *>(key);
    QVERIFY2(box, qPrintable(key));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

// Runs this same program with --dump, which main() hands to dumpSettings(). The child shares no
// memory with the test, so a value seen here must have reached the file.
QMap<QString, QString> TestSettingsWidget::readBack()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--dump"), configPath});
    // A child that hangs for a minute or exits with an error gives an empty map, in which every
    // key reads as an empty string. A test that expects an empty value must therefore also check
    // one that is not.
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return {};
    QMap<QString, QString> values;
    // Only the first equals sign separates: "a=b=c" gives key "a" and value "b=c". Skipping empty
    // parts drops the piece after the last line break.
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return values;
}

void TestSettingsWidget::everyKeySurvivesRestart()
{
    open(true);
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("proxy__pwd"))->echoMode(), QLineEdit::Password);
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("printers__KKMPassword"))->echoMode(), QLineEdit::Password);
    QList<Log::MemoryAppender *> logs;
    // The order matters: the gate logger is second, and its messages are fetched below as
    // logs.at(1).
    for (const char *logger : {Log::DefaultLogger, Log::GateLogger, Log::SqlLogger, Log::DeviceHub})
        logs << new Log::MemoryAppender(QString::fromLatin1(logger));
    QSignalSpy closed(window, &SettingsWidget::closeSettings);

    // The proxy box starts unticked: the stored text is empty.
    QVERIFY(!window->findChild<QGroupBox *>(QStringLiteral("proxy__useProxy"))->isChecked());
    // Ticked before the fields are filled, because the proxy fields inside the box take no input
    // until then.
    toggle(QStringLiteral("proxy__useProxy"));
    for (const QString &key : lineKeys)
        type(key, valueFor(key));
    for (const QString &key : checkKeys)
        toggle(key);
    save();
    // Compared before the close count, so that a refused save fails with the window's own message
    // in the output.
    QCOMPARE(problem(), QString());
    QCOMPARE(closed.count(), 1);

    const QMap<QString, QString> stored = readBack();
    // Tells a failed child process from keys that were really lost.
    QVERIFY(!stored.isEmpty());
    for (const QString &key : lineKeys)
        QCOMPARE(stored.value(key), valueFor(key));
    for (const QString &key : checkKeys)
        QCOMPARE(stored.value(key), QStringLiteral("1"));
    QCOMPARE(stored.value(QStringLiteral("proxy__useProxy")), QStringLiteral("1"));

    // One proxy hand-over, after every key was written, and no password in any log.
    const QStringList gate = logs.at(1)->messages().filter(QStringLiteral("Set proxy:"));
    // Five proxy keys were written, the switch, host, user, password and port, yet the plug-in is
    // told only once.
    QCOMPARE(gate.size(), 1);
    QVERIFY(gate.first().contains(QStringLiteral("enabled=1 host=host Значение:3128 user=user Значение")));
    for (Log::MemoryAppender *log : logs) {
        const QString all = log->messages().join(QLatin1Char('\n'));
        QVERIFY(!all.contains(proxySecret));
        QVERIFY(!all.contains(fiscalSecret));
    }
    qDeleteAll(logs);
}

void TestSettingsWidget::cancelKeepsOnlyLanguage()
{
    // A value stored beforehand shows later that cancelling leaves existing keys alone.
    QVERIFY(settings->setValue(SettingKey::info__inn, QStringLiteral("7700")));
    open(false);
    QSignalSpy language(settings.data(), &AbstractSetting::changeLanguage);
    QSignalSpy closed(window, &SettingsWidget::closeSettings);
    type(QStringLiteral("uri__gateUrl"), QStringLiteral("https://other.example"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("langButtonRu")), Qt::LeftButton);
    // The language takes effect on the click itself, without waiting for a save.
    QCOMPARE(language.count(), 1);
    QCOMPARE(language.first().first().toString(), QStringLiteral("ru"));
    // Cleared after the language click, so the list shows only what cancelling writes, which must
    // be nothing.
    settings->writes.clear();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButtonSecond")), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(settings->writes, QStringList());
    const QMap<QString, QString> stored = readBack();
    QCOMPARE(stored.value(QStringLiteral("main__language")), QStringLiteral("ru"));
    // The typed gateway never reached the file. The language check above has already shown that
    // the dump was not empty.
    QCOMPARE(stored.value(QStringLiteral("uri__gateUrl")), QString());
    QCOMPARE(stored.value(QStringLiteral("info__inn")), QStringLiteral("7700"));
}

void TestSettingsWidget::untouchedReducedFormWritesNothing()
{
    QVERIFY(settings->setValue(SettingKey::uri__gateUrl, QStringLiteral("https://gate.example/a")));
    // The word "false" is stored on purpose, although the window itself writes "0" for an unticked
    // box. It must be read as unticked and not rewritten in the other form.
    QVERIFY(settings->setValue(SettingKey::proxy__useProxy, QStringLiteral("false")));
    settings->writes.clear();
    // Created before the window, so a proxy hand-over made while opening would be caught too.
    Log::MemoryAppender gate(QString::fromLatin1(Log::GateLogger));
    open(false);
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("personalButton"))->isHidden());
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("printerButton"))->isHidden());
    QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("networkButton"))->isHidden());
    QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("feedbackButton"))->isHidden());
    QCOMPARE(window->findChild<QStackedWidget *>(QStringLiteral("pages"))->currentIndex(), 2);
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("uri__gateUrl"))->text(), QStringLiteral("https://gate.example/a"));
    QVERIFY(!window->findChild<QGroupBox *>(QStringLiteral("proxy__useProxy"))->isChecked());
    QSignalSpy closed(window, &SettingsWidget::closeSettings);
    save();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(settings->writes, QStringList());
    QVERIFY(gate.messages().filter(QStringLiteral("Set proxy:")).isEmpty());
}

void TestSettingsWidget::toggledTwiceWrittenOnce()
{
    open(false);
    // Two presses bring the box back to where it started, yet the key counts as edited and is
    // written once with its final state, "0".
    toggle(QStringLiteral("main__informNewVersion"));
    toggle(QStringLiteral("main__informNewVersion"));
    toggle(QStringLiteral("proxy__useProxy")); // its fields take input only when ticked
    type(QStringLiteral("proxy__port"), QStringLiteral("8080"));
    type(QStringLiteral("proxy__host"), QStringLiteral("proxy.local"));
    Log::MemoryAppender gate(QString::fromLatin1(Log::GateLogger));
    save();
    // The writes follow the order in which the keys were first edited, so the port comes before
    // the host. Four key presses for "8080" still make one write.
    QCOMPARE(settings->writes, (QStringList{QStringLiteral("main__informNewVersion=0"), QStringLiteral("proxy__useProxy=1"),
                                            QStringLiteral("proxy__port=8080"), QStringLiteral("proxy__host=proxy.local")}));
    QCOMPARE(gate.messages().filter(QStringLiteral("Set proxy: enabled=1 host=proxy.local:8080")).size(), 1);
}

void TestSettingsWidget::badValuesRefused_data()
{
    // The proxy column says whether the proxy box must be ticked first, and field is the label the
    // message has to begin with.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<QString>("field");
    QTest::newRow("ftp gateway") << "uri__gateUrl" << "ftp://gate.example/x" << false << "Адрес шлюза";
    QTest::newRow("relative gateway") << "uri__gateUrl" << "gate/path" << false << "Адрес шлюза";
    QTest::newRow("gateway without host") << "uri__gateUrl" << "https://" << false << "Адрес шлюза";
    QTest::newRow("empty proxy host") << "proxy__host" << "" << true << "Хост";
    QTest::newRow("port 0") << "proxy__port" << "0" << true << "Порт";
    // One above 65535, the largest port number there is.
    QTest::newRow("port too big") << "proxy__port" << "65536" << true << "Порт";
    QTest::newRow("port not a number") << "proxy__port" << "31a" << true << "Порт";
}

void TestSettingsWidget::badValuesRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, proxy);
    QFETCH(QString, field);
    open(false);
    type(QStringLiteral("info__inn"), QStringLiteral("unsaved")); // not on this page, but a change all the same
    // The proxy gets a good host and port first, so the value typed below is the only wrong one
    // and the message can name just that field.
    if (proxy) {
        toggle(QStringLiteral("proxy__useProxy"));
        type(QStringLiteral("proxy__host"), QStringLiteral("proxy.local"));
        type(QStringLiteral("proxy__port"), QStringLiteral("3128"));
    }
    type(key, text);
    QSignalSpy closed(window, &SettingsWidget::closeSettings);
    save();
    QCOMPARE(closed.count(), 0);
    QVERIFY2(problem().startsWith(field + QLatin1Char(':')), qPrintable(problem()));
    // The good change to info__inn is held back too: one refused value stops the whole save before
    // its first write.
    QCOMPARE(settings->writes, QStringList());
    // The refused text stays in the field as typed, so the user can mend it. It also shows that
    // "31a" is turned down on saving, not while typing.
    QCOMPARE(window->findChild<QLineEdit *>(key)->text(), text);
    // Mended, the same window saves and closes.
    type(key, key == QLatin1String("uri__gateUrl") ? QStringLiteral("http://gate.example") : valueFor(key));
    save();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(problem(), QString());
}

void TestSettingsWidget::refusedWriteShown()
{
    open(false);
    // init() removed the file, so this passes only if creating the settings or opening the window
    // has made it again.
    QVERIFY(QFile::remove(configPath));
    // A folder at that path makes opening it for writing fail whatever the user's rights, which a
    // read-only file would not do for an administrator.
    QVERIFY(QDir().mkpath(configPath)); // a folder where the file should be
    type(QStringLiteral("uri__gateUrl"), QStringLiteral("https://gate.example/b"));
    QSignalSpy closed(window, &SettingsWidget::closeSettings);
    save();
    QCOMPARE(closed.count(), 0);
    QVERIFY(problem().contains(QStringLiteral("uri__gateUrl")));
    // init() removes only a file, so the folder has to be taken away here before the next test.
    QVERIFY(QDir().rmdir(configPath));
}

void TestSettingsWidget::pageChangeMovesFocus()
{
    open(true);
    window->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the focus checks below
    // would have nothing to look at.
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *pages = window->findChild<QStackedWidget *>(QStringLiteral("pages"));
    QCOMPARE(pages->currentIndex(), 0);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("networkButton")), Qt::LeftButton);
    QCOMPARE(pages->currentIndex(), 2);
    QTRY_VERIFY(QApplication::focusWidget() && pages->widget(2)->isAncestorOf(QApplication::focusWidget()));
    // Return moves on within the page, never to a hidden one.
    for (int step = 0; step < 8; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The focus may leave the stack for the buttons around it, but inside the stack it has to
        // stay on page 2.
        QVERIFY(pages->widget(2)->isAncestorOf(QApplication::focusWidget())
                || !pages->isAncestorOf(QApplication::focusWidget()));
    }
}

void TestSettingsWidget::helpAndLanguage()
{
    open(true);
    HelpCatcher catcher;
    window->requestHelp();
    QTRY_COMPARE(catcher.ids, QList<int>{200});
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("langButtonEn"))->isChecked(), true);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(VELTO_REPORT_TRANSLATION)));
    QCoreApplication::installTranslator(&translator);
    // Waits, because the window renews its texts when the language change event reaches it.
    QTRY_COMPARE(window->title(), QStringLiteral("Настройки"));
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("pushButton"))->text(), QStringLiteral("Сохранить"));
    QCoreApplication::removeTranslator(&translator);
    // With the translator removed, the source texts, which are English, come back.
    QTRY_COMPARE(window->title(), QStringLiteral("Settings"));
    QVERIFY(window->findChild<QLabel *>(QStringLiteral("programInfoLabel"))->text().contains(QStringLiteral("3.2.1")));
}

int main(int argc, char **argv)
{
    // Checked before QTest sees the arguments, as it would reject --dump as an unknown option. The
    // child needs no widgets, so a QCoreApplication is enough.
    if (argc == 3 && qstrcmp(argv[1], "--dump") == 0) {
        QCoreApplication app(argc, argv);
        return dumpSettings(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestSettingsWidget test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingswidget.moc"
