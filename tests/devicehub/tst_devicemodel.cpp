// The device model: the fixed order of the virtuals that drivers built apart rely on (the slot of
// each in the vtable, and calls into a loaded fixture driver through the base pointers), the
// cross-cast to the plug-in interface across the plug-in boundary, and the printers' vocabulary.
#include "abstractmanagerdevicesettings.h"
#include "abstractmanagerportsettings.h"
#include "abstractscanner.h"
#include "fiscalprinterdevice.h"
#include "nullport.h"
#include "portsfactory.h"
#include "serialportsettings.h"

#include "devicefixtures.h"
#include "iplugin.h"
#include "memoryappender.h"
#include "threadwarnings.h"

#include <QtTest>

#include <cstring>

using namespace DeviceHub;

namespace {

// The vtable slot of a virtual member function (Itanium C++ ABI: the pointer holds 1 + the
// slot's byte offset); -1 for a function that is not virtual.
template <typename F>
int slotOf(F function)
{
    // A member function pointer here is a pair, the function word and the adjustment of this. A
    // type of another size would make the copy below read past its end or miss half of it, so it
    // is refused at compile time.
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "Itanium member function pointer");
    std::ptrdiff_t raw[2];
    // Copying the bytes reads the pointer's representation without a cast that the language
    // forbids. Only the first word is used afterwards; the adjustment in raw[1] plays no part in
    // the slot.
    std::memcpy(raw, &function, sizeof raw);
    // A set low bit marks a virtual function. With 8-byte pointers a raw value of 97 gives (97 -
    // 1) / 8 = slot 12, while a plain function holds its even address and gives -1.
    return (raw[0] & 1) ? int((raw[0] - 1) / std::ptrdiff_t(sizeof(void*))) : -1;
}

// The first slot a class adds after its base's own virtuals.
struct AfterQObject : QObject { virtual void first() {} };
// Measuring the slot on a probe class keeps the number of QWidget's own virtuals out of the tests,
// so a Qt with another count moves the expected places along with the real ones.
struct AfterQWidget : QWidget { virtual void first() {} };
// The virtual destructor takes two entries in this ABI, the complete and the deleting one, so
// first() lands in slot 2 and not in slot 1.
struct NoBase { virtual ~NoBase() {} virtual void first() {} };

// Builds the expected run of slots: consecutive(12, 3) gives 12, 13, 14. Comparing whole lists
// catches a swapped, inserted or removed virtual, since any of these breaks the run.
QList<int> consecutive(int first, int count)
{
    QList<int> places;
    for (int i = 0; i < count; ++i)
        places << first + i;
    return places;
}

// Starts at methodOffset(), so inherited methods are left out and only what the class itself
// declares is listed, in declaration order. Names come without signatures, so overloads would show
// up as repeated names.
QStringList methodsOf(const QMetaObject& meta, QMetaMethod::MethodType type)
{
    QStringList names;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == type)
            names << QString::fromLatin1(meta.method(i).name());
    }
    return names;
}

// A fiscal registrator whose openCheck() fails until told otherwise; each recovery step answers as
// set and may move the last error on.
class ScriptedRegistrator : public FiscalPrinterDevice
{
public:
    // The calls in the order they were made. Only printString(), cut(), openCheck() and the
    // methods that go through recover() write here; the other overrides leave no trace.
    QStringList steps;
    // Counts down with each openCheck(). The large start value means that a test which does not
    // set it sees every attempt fail.
    int openChecksToFail = 1000;
    bool recoveryAnswer = true;
    // Taken from the front, one for each recovery step. Once the list is empty, the last error
    // stays as it was.
    QList<PrinterError> errorsAfterStep;

    QHash<int, QString> supportedModels() const override { return {}; }
    void setModel(int) override {}
    QString ROMVersion() override { return QString(); }
    bool enable() override { return true; }
    void disable() override {}
    QFlags<PrinterState> printerState() override { return {}; }
    bool printString(const QString& text) override { steps << "printString " + text; return true; }
    bool cut() override { steps << "cut"; return true; }
    bool feed() override { return true; }
    bool openSession() override { return recover("openSession"); }
    bool openCheck() override
    {
        steps << "openCheck";
        // The value is compared before it is decremented. Starting at 1, the first call sees 1 and
        // fails, the second sees 0 and succeeds; starting at 0, the first call succeeds already.
        return openChecksToFail-- <= 0;
    }
    bool registration(const QString&, const QString&, int) override { return true; }
    bool payment(const QString&) override { return true; }
    bool cancelCheck() override { return recover("cancelCheck"); }
    bool closeCheck() override { return true; }
    bool xReport() override { return true; }
    bool zReport() override { return recover("zReport"); }
    QString cashAmount() override { return QString(); }
    bool newDocument() override { return recover("newDocument"); }
    bool returnAmount(const QString&, const QString&, int) override { return true; }
    bool getCheckInfo(int&, int&) override { return true; }
    // Writes the base's protected field directly, to stand for the error a real device would have
    // left behind before tryOpenCheck() looks at it.
    void setLastError(PrinterError error) { m_lastPrinterError = error; }
    QString password() const { return m_accessPassword; }

private:
    // Shared by the four recovery steps. The step is recorded first, then the error moves on,
    // whatever answer is returned, so a test can combine a failed step with a changed error.
    bool recover(const QString& step)
    {
        steps << step;
        if (!errorsAfterStep.isEmpty())
            m_lastPrinterError = errorsAfterStep.takeFirst();
        return recoveryAnswer;
    }
};

// Tries its settings entries, failing each; counts the tries and can stop itself from inside.
class TryingDevice : public PrinterDevice
{
public:
    int tries = 0;
    // The number of the try that asks for the stop. Tries count up from 1, so -1 never matches and
    // the scan runs to its end.
    int stopAfter = -1;
    QHash<int, QString> supportedModels() const override { return {}; }
    void setModel(int) override {}
    QString ROMVersion() override { return QString(); }
    bool enable() override
    {
        // The counter is raised before the comparison, so stopAfter = 1 asks for the stop during
        // the very first try, before that try has returned its failure.
        if (++tries == stopAfter)
            stopScanOnCurrentPort(); // as another thread would, while this try runs
        return false;
    }
    void disable() override {}
    QFlags<PrinterState> printerState() override { return {}; }
    bool printString(const QString&) override { return true; }
    bool cut() override { return true; }
    bool feed() override { return true; }
    // Leaves the scan with no entries to try; the list is a protected member of the base, so only
    // a subclass can empty it.
    void clearSettings() { m_defaultPortSettings.clear(); }
};

} // namespace

using Errors = QList<PrinterDevice::PrinterError>;
// Lets the list be a column type in the data tables of tryOpenCheck(). The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Errors)

class TestDeviceModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, ahead of all other slots. callsThroughTheBases() asks for its
    // fixture by name and so depends on the registration made here.
    void initTestCase()
    {
        ThreadWarnings::install();
        DeviceFixtures::registerPlugins();
    }

    // Qt Test runs this after each test function and after each row of a data-driven one. A
    // comparison that fails here is charged to the test that has just run, so a warning is tied to
    // its cause.
    void cleanup()
    {
        DeviceFixtures::resetDevices();
        QCOMPARE(ThreadWarnings::take(), QStringList());
    }

    void deviceSlots()
    {
        // All three lists below are counted from this one slot. If it is 12, AbstractDevice takes
        // 12 to 20, PrinterDevice 21 to 34 and FiscalPrinterDevice 35 to 48.
        const int first = slotOf(&AfterQObject::first);
        // The list gives the order a driver was compiled against. A driver calls and fills slots
        // by number, so moving a declaration in the header would send its calls to another
        // function without any link error.
        const QList<int> device = {
            slotOf(&AbstractDevice::supportedModels), slotOf(&AbstractDevice::setModel),
            slotOf(&AbstractDevice::deviceType), slotOf(&AbstractDevice::ROMVersion),
            slotOf(&AbstractDevice::toString), slotOf(&AbstractDevice::enable),
            slotOf(&AbstractDevice::disable), slotOf(&AbstractDevice::scanOnCurrentPort),
            slotOf(&AbstractDevice::availablePortSettings)};
        QCOMPARE(device, consecutive(first, 9));
        const QList<int> printer = {
            slotOf(&PrinterDevice::replaceFormatToCommand), slotOf(&PrinterDevice::setPaperWidth),
            slotOf(&PrinterDevice::setCharacterSize), slotOf(&PrinterDevice::setBold),
            slotOf(&PrinterDevice::setItalic), slotOf(&PrinterDevice::setUnderline),
            slotOf(&PrinterDevice::setAlignment), slotOf(&PrinterDevice::setTextWrap),
            slotOf(&PrinterDevice::setInterlinearInterval), slotOf(&PrinterDevice::printerState),
            slotOf(&PrinterDevice::printString), slotOf(&PrinterDevice::testPrint),
            slotOf(&PrinterDevice::cut), slotOf(&PrinterDevice::feed)};
        // The offset 9 is the count of AbstractDevice's virtuals. What PrinterDevice merely
        // overrides, such as availablePortSettings(), keeps its old slot and therefore has no
        // place in this list.
        QCOMPARE(printer, consecutive(first + 9, 14));
        const QList<int> fiscal = {
            slotOf(&FiscalPrinterDevice::openSession), slotOf(&FiscalPrinterDevice::tryOpenCheck),
            slotOf(&FiscalPrinterDevice::openCheck), slotOf(&FiscalPrinterDevice::registration),
            slotOf(&FiscalPrinterDevice::payment), slotOf(&FiscalPrinterDevice::cancelCheck),
            slotOf(&FiscalPrinterDevice::closeCheck), slotOf(&FiscalPrinterDevice::xReport),
            slotOf(&FiscalPrinterDevice::zReport), slotOf(&FiscalPrinterDevice::cashAmount),
            slotOf(&FiscalPrinterDevice::newDocument), slotOf(&FiscalPrinterDevice::setAccessPassword),
            slotOf(&FiscalPrinterDevice::returnAmount), slotOf(&FiscalPrinterDevice::getCheckInfo)};
        // The offset is 9 + 14 = 23. One more virtual in either base would push this whole block
        // along, so a new virtual belongs at the end of the most derived class if built drivers
        // are to keep working.
        QCOMPARE(fiscal, consecutive(first + 23, 14));
        // Plain members stay out of the vtable.
        QCOMPARE(slotOf(&AbstractDevice::isEnable), -1);
        // Turning one of these into a virtual would insert a slot in AbstractDevice and shift
        // those of every class below it.
        QCOMPARE(slotOf(&AbstractDevice::stopScanOnCurrentPort), -1);
    }

    void otherInterfaceSlots()
    {
        const int first = slotOf(&NoBase::first); // right after the two destructor entries
        // The scanner's virtuals are counted from the end of QWidget's, unlike the interfaces
        // below, which begin right after their destructor entries.
        QCOMPARE(QList<int>({slotOf(&AbstractScanner::initialize), slotOf(&AbstractScanner::deinitialize),
                             slotOf(&AbstractScanner::getScannersCount), slotOf(&AbstractScanner::getAvailableScanners),
                             slotOf(&AbstractScanner::scanPageToFile), slotOf(&AbstractScanner::selectScanner),
                             slotOf(&AbstractScanner::prepareScan), slotOf(&AbstractScanner::processScan)}),
                 consecutive(slotOf(&AfterQWidget::first), 8));
        using PortSystem::AbstractPort;
        // With the destructor in slots 0 and 1, these eight are expected in slots 2 to 9.
        QCOMPARE(QList<int>({slotOf(&AbstractPort::flush), slotOf(&AbstractPort::open), slotOf(&AbstractPort::close),
                             slotOf(&AbstractPort::isOpen), slotOf(&AbstractPort::write), slotOf(&AbstractPort::read),
                             slotOf(&AbstractPort::waitForReadyRead), slotOf(&AbstractPort::readByte)}),
                 consecutive(first, 8));
        using PortSystem::AbstractPortSettings;
        QCOMPARE(QList<int>({slotOf(&AbstractPortSettings::keys), slotOf(&AbstractPortSettings::isEmpty),
                             slotOf(&AbstractPortSettings::fromHash), slotOf(&AbstractPortSettings::toHash),
                             slotOf(&AbstractPortSettings::toString)}),
                 consecutive(first, 5));
        using PortSystem::AbstractManagerPortSettings;
        QCOMPARE(QList<int>({slotOf(&AbstractManagerPortSettings::loadPorts), slotOf(&AbstractManagerPortSettings::savePortSettings),
                             slotOf(&AbstractManagerPortSettings::removePortSettings), slotOf(&AbstractManagerPortSettings::loadPortSettings)}),
                 consecutive(first, 4));
        QCOMPARE(QList<int>({slotOf(&AbstractManagerDeviceSettings::loadDevices), slotOf(&AbstractManagerDeviceSettings::removeDevice),
                             slotOf(&AbstractManagerDeviceSettings::saveDeviceSettings), slotOf(&AbstractManagerDeviceSettings::loadDeviceSettings)}),
                 consecutive(first, 4));
        QCOMPARE(QList<int>({slotOf(&PluginsSystem::IPlugin::pluginName), slotOf(&PluginsSystem::IPlugin::pluginType)}),
                 consecutive(first, 2));
    }

    void metaObjects()
    {
        // Slots are reachable by name through the meta-object, so the names matter as well as the
        // places. isEnable and stopScanOnCurrentPort are slots here although neither is virtual.
        QCOMPARE(methodsOf(AbstractDevice::staticMetaObject, QMetaMethod::Slot),
                 QStringList({"enable", "disable", "isEnable", "scanOnCurrentPort", "stopScanOnCurrentPort", "availablePortSettings"}));
        QVERIFY(methodsOf(AbstractDevice::staticMetaObject, QMetaMethod::Signal).isEmpty());
        // availablePortSettings appears in AbstractDevice's list too: PrinterDevice declares it
        // again as a slot, so it counts among its own methods.
        QCOMPARE(methodsOf(PrinterDevice::staticMetaObject, QMetaMethod::Slot),
                 QStringList({"printString", "testPrint", "cut", "feed", "availablePortSettings"}));
        QCOMPARE(methodsOf(PrinterDevice::staticMetaObject, QMetaMethod::Signal), QStringList({"logMessage"}));
        QCOMPARE(methodsOf(FiscalPrinterDevice::staticMetaObject, QMetaMethod::Slot),
                 QStringList({"openSession", "tryOpenCheck", "openCheck", "registration", "payment", "cancelCheck",
                              "closeCheck", "xReport", "zReport", "cashAmount", "newDocument", "setAccessPassword",
                              "returnAmount", "getCheckInfo"}));
        QCOMPARE(methodsOf(AbstractScanner::staticMetaObject, QMetaMethod::Signal),
                 QStringList({"scanComplete", "logMessage", "readyToStop", "showWindow"}));
        QVERIFY(methodsOf(AbstractScanner::staticMetaObject, QMetaMethod::Slot).isEmpty());
    }

    // The key names are looked up at run time under the enumerations' own names.
    void registeredEnumerations_data()
    {
        QTest::addColumn<QString>("enumeration");
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("lastKey");
        QTest::addColumn<int>("lastValue");
        // The last key and its value pin the end of the enumeration. Together with the count, they
        // expose a key that was added or removed, even one in the middle.
        QTest::newRow("DeviceType") << "DeviceType" << 5 << "BarScanner" << 4;
        QTest::newRow("PrinterError") << "PrinterError" << 13 << "UnknowError" << 12;
        // The states are combined as flags. Eighteen keys with one bit each, from 1 upwards, end
        // at 1 << 17 = 131072, which is the value expected here.
        QTest::newRow("PrinterState") << "PrinterState" << 18 << "CheckClosedState" << 131072;
    }

    void registeredEnumerations()
    {
        QFETCH(QString, enumeration);
        QFETCH(int, keys);
        QFETCH(QString, lastKey);
        QFETCH(int, lastValue);
        // The most derived class serves for all rows, because indexOfEnumerator() also searches
        // the base classes' meta-objects.
        const QMetaObject& meta = FiscalPrinterDevice::staticMetaObject;
        const int index = meta.indexOfEnumerator(qPrintable(enumeration));
        // An unknown name gives -1. QVERIFY leaves the function on failure, so the lookups below
        // run only with a valid index.
        QVERIFY(index >= 0);
        const QMetaEnum found = meta.enumerator(index);
        QCOMPARE(QString(found.enumName()), enumeration);
        QCOMPARE(found.keyCount(), keys);
        QCOMPARE(QString(found.key(keys - 1)), lastKey);
        QCOMPARE(found.value(keys - 1), lastValue);
        QCOMPARE(QMetaEnum::fromType<PrinterDevice::PrinterState>().valueToKey(PrinterDevice::PaperLessState), "PaperLessState");
    }

    // A driver built apart, loaded by the plug-in loader, called through each base.
    void callsThroughTheBases()
    {
        // The shared pointer has to outlive the raw pointers taken from it below, as all of them
        // point into this one object.
        const QSharedPointer<QObject> fixture = DeviceFixtures::plugin("FixtureAlpha");
        QVERIFY(fixture);
        // IPlugin is reached by run-time type information, which works across the library boundary
        // only if both sides agree on the type's identity. The AbstractDevice cast below goes
        // through Qt's meta-object instead.
        const auto plugin = dynamic_cast<PluginsSystem::IPlugin*>(fixture.data());
        QVERIFY(plugin);
        QCOMPARE(plugin->pluginName(), QString("FixtureAlpha"));
        QCOMPARE(plugin->pluginType(), 12);
        AbstractDevice* device = qobject_cast<AbstractDevice*>(fixture.data());
        QVERIFY(device);
        // The cross-cast the devices manager makes, from a device to the plug-in interface.
        QCOMPARE(dynamic_cast<PluginsSystem::IPlugin*>(device), plugin);
        auto* printer = dynamic_cast<PrinterDevice*>(device);
        auto* fiscal = dynamic_cast<FiscalPrinterDevice*>(device);
        // Both pointers are used without further checks from here on, so a failed cast has to end
        // the test now.
        QVERIFY(printer && fiscal);

        QCOMPARE(device->supportedModels().value(1), QString("FixtureAlpha model"));
        device->setModel(3);
        QCOMPARE(device->deviceType(), AbstractDevice::Printer);
        QCOMPARE(device->ROMVersion(), QString("1.0"));
        QVERIFY(!device->enable()); // on its null port
        device->disable();
        QVERIFY(printer->printerState().testFlag(PrinterDevice::PaperOkState));
        QVERIFY(printer->printString("text"));
        printer->testPrint();
        QVERIFY(printer->cut());
        QVERIFY(printer->feed());
        QVERIFY(fiscal->openSession());
        QVERIFY(fiscal->tryOpenCheck());
        QVERIFY(fiscal->openCheck());
        QVERIFY(fiscal->registration("item", "10.00", 2));
        QVERIFY(fiscal->payment("20.00"));
        QVERIFY(fiscal->cancelCheck());
        QVERIFY(fiscal->closeCheck());
        QVERIFY(fiscal->xReport());
        QVERIFY(fiscal->zReport());
        QCOMPARE(fiscal->cashAmount(), QString("12.34"));
        QVERIFY(fiscal->newDocument());
        fiscal->setAccessPassword("30");
        QVERIFY(fiscal->returnAmount("item", "5.00", 1));
        // Zero differs from both expected numbers, so the values 7 and 42 can only have come from
        // the driver, written through the reference parameters.
        int session = 0;
        int document = 0;
        QVERIFY(fiscal->getCheckInfo(session, document));
        QCOMPARE(session, 7);
        QCOMPARE(document, 42);
        // The number in each entry is the method's place among the 37 virtuals, counted from 1:
        // printerState is the tenth of PrinterDevice, so 9 + 10 = 19. Numbers 21, 25 and 35 are
        // absent though called: testPrint() shows as its printString and cut, tryOpenCheck() as
        // the first of the two openCheck entries, and setAccessPassword() leaves none.
        QCOMPARE(DeviceFixtures::calls(fixture),
                 QStringList({"1 supportedModels", "2 setModel 3", "3 deviceType", "4 ROMVersion", "6 enable", "7 disable",
                              "19 printerState", "20 printString text", "20 printString I'am ", "22 cut", "22 cut", "23 feed",
                              "24 openSession", "26 openCheck", "26 openCheck", "27 registration item 10.00 2",
                              "28 payment 20.00", "29 cancelCheck", "30 closeCheck", "31 xReport", "32 zReport",
                              "33 cashAmount", "34 newDocument", "36 returnAmount item 5.00 1", "37 getCheckInfo"}));
        // setAccessPassword() left no entry in the call list, so its effect is read back from the
        // driver. The call goes by name, as the driver's own class is not known here, and a direct
        // connection is needed for the return value to be filled in.
        QString password;
        QMetaObject::invokeMethod(fixture.data(), "accessPassword", Qt::DirectConnection, Q_RETURN_ARG(QString, password));
        QCOMPARE(password, QString("30"));
        // The base's own operations, reached through the driver.
        QCOMPARE(printer->availablePortSettings().size(), 6);
        QCOMPARE(device->deviceTypeText(), QString("Printer"));
    }

    void newDevice()
    {
        Log::MemoryAppender log(Log::DeviceHub);
        {
            // The inner block ends the device's life before the log is read; without it the
            // message of the destructor could not be there yet.
            ScriptedRegistrator device;
            QVERIFY(device.port());
            // A new device already has a port object, the null port, so code may use port() before
            // setPort() was called.
            QCOMPARE(device.port()->name(), QString("emptyport(nullport)"));
            QVERIFY(!device.isEnable());
            QVERIFY(device.deviceName().isNull());
            QCOMPARE(device.lastPrinterError(), PrinterDevice::NoneError);
            QVERIFY(device.password().isNull());
            // The name, the null port and its empty settings.
            QCOMPARE(device.toString(), QString(" - emptyport(nullport)()"));
            QCOMPARE(device.deviceTypeText(), QString("Printer"));
            // A null string goes in and an empty, non-null one comes out, so an unset password
            // (null, as checked above) can be told from one set to nothing.
            device.setAccessPassword(QString());
            QVERIFY(!device.password().isNull());
            QVERIFY(device.password().isEmpty());
            device.setPort(PortSystem::PortsFactory::createSerialPort("/dev/ttyVelto7"));
            // Settings that were never set print as -1, and the timeout has its default of 100.
            // The part before the dash is empty because the device has no name.
            QCOMPARE(device.toString(), QString(" - /dev/ttyVelto7(BaudRate: -1 StopBits: -1 DataBits: -1 Parity: -1 Flow: -1 Timeout: 100)"));
        }
        QVERIFY(log.messages().contains("AbstractDevice: I'am Created"));
        QVERIFY(log.messages().contains("AbstractDevice: I'am Deleted"));
    }

    void defaultPortSettings()
    {
        ScriptedRegistrator device;
        const auto entries = device.availablePortSettings();
        QList<int> rates;
        for (const auto& entry : entries) {
            const auto serial = entry.dynamicCast<PortSystem::SerialPortSettings>();
            QVERIFY(serial);
            // The rates are gathered in list order, since the comparison after the loop checks the
            // order of the entries as well as their values.
            rates << serial->baudRate();
            QCOMPARE(serial->dataBits(), PortSystem::Data8);
            QCOMPARE(serial->parity(), PortSystem::ParityNone);
            QCOMPARE(serial->stopBits(), PortSystem::StopOne);
            QCOMPARE(serial->flowControl(), PortSystem::FlowOff);
            QCOMPARE(serial->timeout(), 100);
        }
        QCOMPARE(rates, QList<int>({19200, 115200, 57600, 4800, 9600, 38400}));
        // Two calls return the same settings objects. A change made through one caller's entry is
        // therefore seen by the others.
        QCOMPARE(device.availablePortSettings().first().data(), entries.first().data()); // shared, not copied
    }

    void markup_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("bold word") << QByteArray("[b]word[/b]") << QByteArray("word");
        QTest::newRow("all plain tags") << QByteArray("[i][/i][u][/u][s][/s][ss][bs][sb][bb][l][c][r][jb][js][fb][fs]x") << QByteArray("x");
        // These tags exist only in their single form, so a closing variant is not recognised and
        // stays in the printed text.
        QTest::newRow("no closing form") << QByteArray("[/c][/l][/r]") << QByteArray("[/c][/l][/r]");
        QTest::newRow("capitals") << QByteArray("[B]x[/B]") << QByteArray("[B]x[/B]");
        QTest::newRow("numbered") << QByteArray("a[jb12]b[js07]c") << QByteArray("abc");
        // The numbered tag is removed with a fixed length of six characters. [jb12] fits exactly;
        // [jb1] has five, so the b behind it goes as well and only "ac" is left.
        QTest::newRow("one digit eats one more") << QByteArray("a[jb1]bc") << QByteArray("ac");
    }

    void markup()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, printed);
        ScriptedRegistrator device;
        // ScriptedRegistrator does not override this method, so the rows describe the base's own
        // behaviour: known tags vanish and no command bytes take their place.
        QCOMPARE(device.replaceFormatToCommand(text), printed);
    }

    void interlinearInterval()
    {
        // The base has no reader: a probe reads the protected value.
        struct Probe : ScriptedRegistrator { int interval() const { return m_interlinearInterval; } } device;
        device.setInterlinearInterval(15);
        QCOMPARE(device.interval(), 15);
        device.setInterlinearInterval(16);
        // The earlier 15 must survive both calls. For -1 this shows that the value is ignored, as
        // clamping it to the lower end would have given 0.
        device.setInterlinearInterval(-1);
        QCOMPARE(device.interval(), 15);
        // Zero is the lowest accepted value and has to be told apart from the ignored -1.
        device.setInterlinearInterval(0);
        QCOMPARE(device.interval(), 0);
    }

    void texts()
    {
        ScriptedRegistrator device;
        // Each state that is set adds its description and a line break, the last one included;
        // with no state set the text is empty.
        QCOMPARE(device.printerFullStateDescription(PrinterDevice::ConnectionYesState | PrinterDevice::PaperOkState),
                 QString("Connection with printer established\nCheck paper OK\n"));
        QVERIFY(device.printerFullStateDescription({}).isEmpty());
        // The value 3 is two flags together and matches no single key, so the lookups for one
        // state return an empty text. Only the full description takes combinations.
        QVERIFY(device.printerStateDescription(PrinterDevice::PrinterState(3)).isEmpty());
        QVERIFY(device.printerStateText(PrinterDevice::PrinterState(3)).isEmpty());
        // The error keys end at 12, so 13 is the first value outside the enumeration; it gives an
        // empty text as well.
        QVERIFY(device.printerErrorDescription(PrinterDevice::PrinterError(13)).isEmpty());
        QVERIFY(device.printerErrorText(PrinterDevice::PrinterError(13)).isEmpty());
        // The Text methods return the key's own name, the Description methods a phrase for people,
        // so the two are not interchangeable.
        QCOMPARE(device.printerErrorText(PrinterDevice::UnknowError), QString("UnknowError"));
        QCOMPARE(device.printerErrorDescription(PrinterDevice::NoPaymentCompleted), QString("Check isn't payed or payed not completely"));
        QCOMPARE(device.printerStateText(PrinterDevice::EEPROMErrorState), QString("EEPROMErrorState"));
        QCOMPARE(device.printerStateDescription(PrinterDevice::FlashErrorState), QString("flash memory error"));
        QCOMPARE(device.printerStateDescription(PrinterDevice::CheckClosedState), QString("Check closed"));
    }

    void testPrint()
    {
        // The device name is protected in the base, so a small subclass sets it for the printed
        // line.
        struct Named : ScriptedRegistrator { void name(const QString& n) { m_deviceName = n; } };
        Named device;
        device.name("X");
        device.testPrint();
        QCOMPARE(device.steps, QStringList({"printString I'am X", "cut"}));
    }

    void tryOpenCheck_data()
    {
        QTest::addColumn<int>("failures"); // openCheck() failures before it succeeds
        QTest::addColumn<int>("lastError");
        QTest::addColumn<bool>("recoveryAnswer");
        QTest::addColumn<Errors>("errorsAfterStep");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("opens at once") << 0 << int(PrinterDevice::SessionTimeoutError) << true << Errors() << true
                                       << QStringList({"openCheck"});
        // The failure names the cure: for a timed-out session the Z report is made, then
        // openCheck() is tried again. The last error keeps its value throughout, so the retry
        // follows from the step's true answer.
        QTest::newRow("old session: Z report") << 1 << int(PrinterDevice::SessionTimeoutError) << true << Errors() << true
                                               << QStringList({"openCheck", "zReport", "openCheck"});
        QTest::newRow("closed session") << 1 << int(PrinterDevice::SessionClosedError) << true << Errors() << true
                                        << QStringList({"openCheck", "openSession", "openCheck"});
        QTest::newRow("open receipt") << 1 << int(PrinterDevice::CheckOpenedError) << true << Errors() << true
                                      << QStringList({"openCheck", "cancelCheck", "openCheck"});
        // The step answers false and leaves the error as it was, so tryOpenCheck() gives up
        // without a second openCheck(). An error with no cure of its own, like missing paper,
        // leads to newDocument().
        QTest::newRow("step changes nothing") << 1000 << int(PrinterDevice::NoPaperError) << false << Errors() << false
                                              << QStringList({"openCheck", "newDocument"});
        // One error for each step, so every round takes another branch: newDocument() leaves a
        // closed session, openSession() an open receipt, cancelCheck() a timed-out session, and
        // zReport() missing paper again.
        const Errors moving = {PrinterDevice::SessionClosedError, PrinterDevice::CheckOpenedError,
                               PrinterDevice::SessionTimeoutError, PrinterDevice::NoPaperError};
        // Four recovery steps make five openCheck() calls. The fifth still fails, and although the
        // error has moved on once more, no further step is taken.
        QTest::newRow("four steps at most") << 1000 << int(PrinterDevice::NoPaperError) << true << moving << false
                                            << QStringList({"openCheck", "newDocument", "openCheck", "openSession", "openCheck",
                                                            "cancelCheck", "openCheck", "zReport", "openCheck"});
    }

    void tryOpenCheck()
    {
        QFETCH(int, failures);
        QFETCH(int, lastError);
        QFETCH(bool, recoveryAnswer);
        QFETCH(Errors, errorsAfterStep);
        QFETCH(bool, opened);
        QFETCH(QStringList, steps);
        ScriptedRegistrator device;
        device.openChecksToFail = failures;
        // The scripted openCheck() never touches the error, so this value decides the first
        // recovery step.
        device.setLastError(PrinterDevice::PrinterError(lastError));
        device.recoveryAnswer = recoveryAnswer;
        device.errorsAfterStep = errorsAfterStep;
        QCOMPARE(device.tryOpenCheck(), opened);
        QCOMPARE(device.steps, steps);
    }

    void scanOnCurrentPort()
    {
        TryingDevice empty;
        empty.clearSettings();
        const auto port = PortSystem::PortsFactory::createSerialPort("/dev/ttyVelto8");
        empty.setPort(port);
        QVERIFY(!empty.scanOnCurrentPort());
        QCOMPARE(empty.tries, 0);
        // This has to be checked before the same port goes to the next device, whose scan puts
        // settings on it.
        QVERIFY(port->settings().dynamicCast<PortSystem::SerialPortSettings>()->isEmpty()); // port untouched

        Log::MemoryAppender log(Log::DeviceHub);
        TryingDevice stopped;
        // The stop is requested from inside enable(), so it reaches the scan while a try is under
        // way. The scan finishes that try and does not begin the second entry.
        stopped.stopAfter = 1;
        stopped.setPort(port);
        QVERIFY(!stopped.scanOnCurrentPort());
        QCOMPARE(stopped.tries, 1);
        // The port keeps the entry tried last, as the very same object and not as a copy, even
        // though the try failed.
        QCOMPARE(port->settings().data(), stopped.availablePortSettings().first().data());
        QVERIFY(log.messages().contains(QString("Device fail start on port /dev/ttyVelto8 with settings %1")
                                            .arg(stopped.availablePortSettings().first()->toString())));

        // With no stop requested, each of the six default entries is tried once, and the scan
        // answers false because none of them worked.
        TryingDevice all;
        all.setPort(port);
        QVERIFY(!all.scanOnCurrentPort());
        QCOMPARE(all.tries, 6);
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included after it; without that include the meta-object would be undefined at link time.
QTEST_MAIN(TestDeviceModel)
#include "tst_devicemodel.moc"
