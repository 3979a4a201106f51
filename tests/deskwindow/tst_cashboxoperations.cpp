// The cash-box window, offscreen and driven by QTest, with the real store, cash handler and cash
// client over the real transport against the loopback cash service, and the default printer bound
// to the Shtrih-M driver on its registrator emulator (or no registrator at all): every operation
// reported and recorded once and printed once by the window that started it, the service's and the
// store's failures, time-outs, the X and Z reports, the report and order texts, the pages.
#include "cashboxoperations.h"
#include "cashhandler.h"

#include "handlerfixture.h"
#include "storefixture.h"
#include "testcashservice.h"

#include "devicesmanager.h"
#include "fiscalprinterdevice.h"
#include "memoryappender.h"
#include "pluginsmanager.h"
#include "portsfactory.h"
#include "serialline.h"
#include "shtrihmemulator.h"
#include "testfiscalregistrator.h"
#include "utillity.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using namespace HandlerFixture;
using DeviceHub::DevicesManager;
using DeviceHub::FiscalPrinterDevice;

// Makes the enum usable as a QVariant type, which the fault column of serviceFailure_data() needs.
// The macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(CashServiceFault)

namespace {

// An upper bound in milliseconds for one wait: the waits return as soon as their signal comes, so
// a generous value costs time just in a failing test.
const int kWait = 20000;
const int kLine = 115200;
const QString kInspector = QStringLiteral("Inspector Petrova");
// Compared in full with what showError() carries, so a change of wording in the window has to be
// made here too.
const QString kTimeout = QStringLiteral("The cash service has not answered yet, so the outcome of the operation is not "
                                        "known. Do not repeat it: once the service answers, it shows in the balance "
                                        "and in the cash-flow report");

// A registrator emulator on a fresh pty line; pty numbers are reused at once, so a line whose
// port another program still locks is set aside.
struct Registrator
{
    Registrator()
        : emulator(pty, kLine)
        , port(PortSystem::PortsFactory::createSerialPort(pty.slavePath()))
    {
        // The port gets the same speed as the emulator's end of the line.
        port->setSettings(serialLine(kLine));
    }
    // The members are built in the order they stand here: emulator and port both take pty, so it
    // must come first, and on destruction it goes last, after both have let go of the line.
    PtyPair pty;
    ShtrihmEmulator emulator;
    QSharedPointer<PortSystem::AbstractPort> port;
};

// Tries up to five lines and returns the first whose port opens, or null. A refused line stays
// alive in the vector until the function returns: destroyed at once, its pty number could be
// handed out again and the next try would meet the same lock.
std::unique_ptr<Registrator> freshRegistrator()
{
    std::vector<std::unique_ptr<Registrator>> refused;
    for (int i = 0; i < 5; ++i) {
        auto line = std::make_unique<Registrator>();
        if (line->pty.isValid() && line->port->open()) {
            // The opening was just a trial; the port is handed over closed, for the driver to
            // open.
            line->port->close();
            return line;
        }
        refused.push_back(std::move(line));
    }
    return nullptr;
}

// The content scrolls by dragging (a kinetic scroller on the scroll area), which takes synthetic
// presses for itself: buttons inside it are clicked through their own click.
void clickInContent(QPushButton *button)
{
    // click() on a disabled button does nothing, so the state is checked first to make that a
    // failure. A failed QVERIFY returns from this helper, not from the calling test, which goes on
    // with the failure recorded.
    QVERIFY(button->isVisible() && button->isEnabled());
    button->click();
}

// A registrator that tells its cash as the given text.
class CashTextRegistrator : public TestFiscalRegistrator
{
public:
    explicit CashTextRegistrator(const QString &text)
        : m_text(text)
    {
    }
    // Lets amountInKkmRow() feed the window answers such as "-1", "n/a" or an empty text, which
    // have to be treated as no known amount, without setting up an emulator.
    QString cashAmount() override { return m_text; }

private:
    QString m_text;
};

QString money(double amount)
{
    // Goes through the program's own formatter, so expected texts follow its format for currency
    // 643; a wrong format in the formatter itself would not show here.
    return Utillity::currencyToString(643, amount, true);
}

template<typename T>
T *child(QWidget *window, const char *name)
{
    // Searches the whole widget tree by object name. A wrong name or type gives null, and callers
    // such as enter() use the result directly, so the names passed here must follow the forms.
    return window->findChild<T *>(QString::fromLatin1(name));
}

// The documents a window handed over for printing, with what the registrator had run by then.
struct Printed
{
    QStringList texts;
    QStringList ledgerAtFirst;
};

// The current state runs up to the moment it is written: two written a second apart differ there only.
QString untilAnyMoment(QString report)
{
    // Just the time after To, with its two spaces, is replaced; From stays under comparison.
    // Reports ending at 12:00:01 and 12:00:02 both come out with (now) there. A text without such
    // a time passes unchanged.
    static const QRegularExpression end(QStringLiteral("(<b>To</b>  )\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
    return report.replace(end, QStringLiteral("\\1(now)"));
}

} // namespace

// QtTest runs the private slots in order of declaration, with init() before and cleanup() after
// each test and each data row. initTestCase() sets up once what lasts: the loopback service, the
// template folder and the timer that pumps the transport. init() then makes a new environment and
// records how much the service has already seen. A typical test opens a window, picks a page,
// types, sets spies, presses the main button and then compares the window's signals with the
// records of the service and the store.
class TestCashBoxOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cashinRecordedOnce();
    void encashmentWithRegistrator();
    void encashmentWithoutRegistrator();
    void serviceFailure_data();
    void serviceFailure();
    void storeRefusesAcceptedOperation_data();
    void storeRefusesAcceptedOperation();
    void notAnsweringServiceTimesOut();
    void lateReplyPrintsNothing();
    void secondPressWhileWaitingDoesNothing();
    void pressAfterTheAnswerDoesNothing_data();
    void pressAfterTheAnswerDoesNothing();
    void encashmentOrderSaysWhatWasBooked();
    void zReportRunsOncePerPage();
    void unreadBoxIsShownSo();
    void onlyTheStartingWindowReacts();
    void noLastIdIsRefusedAtOnce();
    void reportsOfTheRegistratorFail_data();
    void reportsOfTheRegistratorFail();
    void amountInKkmRow_data();
    void amountInKkmRow();
    void balanceTableText();
    void cashReportText_data();
    void cashReportText();
    void moneyGivenBackInCashState_data();
    void moneyGivenBackInCashState();
    void storedEncashmentReportText();
    void ordersText_data();
    void ordersText();
    void orderEscapesWhatPeopleTyped();
    void missingTemplates();
    void pagesAndInputs();
    void cashStateOpensReport();
    void headerStaysFixed();

private:
    bool synchronise();
    CashBoxOperations *openWindow();
    void choosePage(CashBoxOperations *window, const char *button);
    void enter(CashBoxOperations *window, const QString &inspector, const QString &amount = QString());
    QPushButton *mainButton(CashBoxOperations *window);
    bool bindRegistrator();
    void writeTemplate(const QString &name, const QString &text);
    void restoreTemplates();
    // The amount typed in cash-in, through the window, recorded before the test goes on.
    bool cashIn(const QString &amount);
    bool waitUntilIdle();
    // What this test case added at the service and in the store (the synchronised cash-in is id 10).
    QList<CashServiceRecord> newCashins() const { return m_service.cashins().mid(m_baseCashins); }
    // The service lives through all the tests, so its records pile up; leaving out what init()
    // counted gives those of the current test.
    QList<CashServiceRecord> newEncashments() const { return m_service.encashments().mid(m_baseEncashments); }
    int newReports(const QString &request) const { return m_service.count(request) - m_baseReports.value(request); }
    // init() makes 10 the last known cash-in id, so the ids given out in a test start at 11.
    int storedCashins() { return m_env->value("base", "SELECT COUNT(*) FROM toBoxOperation WHERE id > 10").toInt(); }

    std::unique_ptr<Environment> m_env;
    TestCashService m_service;
    QTemporaryDir m_root;
    QString m_templates;
    // The windows opened by a test, for cleanup() to delete. A QPointer turns null if its window
    // has already gone, so none is deleted twice.
    QList<QPointer<CashBoxOperations>> m_windows;
    std::unique_ptr<Registrator> m_registrator;
    int m_baseCashins = 0;
    int m_baseEncashments = 0;
    QHash<QString, int> m_baseReports;
    QSharedPointer<FiscalPrinterDevice> m_printer;
    // Sends the transport's queue at once instead of on its one-second tick.
    QTimer m_pump;
};

void TestCashBoxOperations::initTestCase()
{
    // QSignalSpy stores the argument of needPrint as a QVariant, which works just for a registered
    // type.
    qRegisterMetaType<PrintablePaymentReceipt>();
    QVERIFY(m_root.isValid());
    QVERIFY(m_service.listen());
    m_service.setAccount(100 + Anna.userId, Anna.login, Anna.password);
    // The program reads its templates from "../templates/ru/" of its folder.
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("bin")));
    // A relative path is resolved against the working directory, so the process moves into bin,
    // from where "../templates/ru/" leads to this folder. It is a temporary one, so tests can
    // change or remove templates without touching the source tree.
    m_templates = m_root.path() + QStringLiteral("/templates/ru/");
    QVERIFY(QDir().mkpath(m_templates));
    QVERIFY(QDir::setCurrent(m_root.path() + QStringLiteral("/bin")));
    m_pump.setInterval(50);
    // The timer belongs to the test object and outlives each environment, hence the check that
    // there is one.
    connect(&m_pump, &QTimer::timeout, this, [this] {
        if (m_env)
            m_env->http()->sendNow();
    });
}

void TestCashBoxOperations::init()
{
    // ordersText(), orderEscapesWhatPeopleTyped() and missingTemplates() overwrite or delete
    // templates, so each test starts from fresh copies.
    restoreTemplates();
    // With 1000 a window hides about a second after the answer. The time-out tests set 10, so that
    // the window's wait runs out before a reply comes. The value is shared by all windows and
    // outlives a test, so it has to be put back here.
    BaseWidget::setWaitSecondLength(1000);
    m_env = std::make_unique<Environment>();
    QVERIFY(openWith(*m_env, {Anna, Vera}, false));
    QVERIFY(m_env->exec("users", "UPDATE users SET currencyId = 643"));
    m_env->settings()->setValue(SettingKey::uri__cashServer, m_service.server());
    // A minute is longer than one wait of kWait, so the transport does not give up on a request
    // within it unless a test lowers the limit.
    m_env->http()->setProperty("transferTimeout", 60000);
    m_pump.start();
    // The service reports cash-in 10 and encashment 3 as the client's last ones, under its own
    // numbers 9010 and 7003. After synchronise() the next cash-in therefore gets id 11 and the
    // next encashment id 4, the numbers the tests expect. Both must be set before synchronise()
    // asks.
    m_service.setLastCashin(9010, 10);
    m_service.setLastEncashment(7003, 3, 0, 0);
    m_service.setDelay(3000);
    QVERIFY(synchronise());
    // Counted after synchronise(), so whatever the service holds by then is not taken for the work
    // of the test.
    m_baseCashins = m_service.cashins().size();
    m_baseEncashments = m_service.encashments().size();
    for (const QString &request : {QStringLiteral("CashInReport"), QStringLiteral("EncashmentReport")})
        m_baseReports.insert(request, m_service.count(request));
}

void TestCashBoxOperations::cleanup()
{
    // The order matters. With the windows gone, no widget reacts to an operation that ends now.
    // The cash handler is a singleton that outlives the test, so it has to be idle before the
    // environment it works with is taken away.
    for (const auto &window : qAsConst(m_windows))
        delete window.data();
    m_windows.clear();
    m_service.releaseHeld();
    QVERIFY(waitUntilIdle());
    // The manager must let go of the printer before it is disabled, and the printer is disabled
    // before the registrator, with its port and emulator, is destroyed.
    DevicesManager::instance()->setDefaultPrinter(QSharedPointer<DeviceHub::PrinterDevice>());
    if (m_printer) {
        m_printer->disable();
        m_printer.reset();
    }
    m_registrator.reset();
    m_pump.stop();
    m_env.reset();
}

bool TestCashBoxOperations::waitUntilIdle()
{
    // An operation still in flight ends when the transport gives up on it.
    m_env->http()->setProperty("transferTimeout", 500);
    // qWaitFor() keeps the event loop running, without which the transport could neither finish
    // nor time out; with nothing in flight it returns at once.
    return QTest::qWaitFor([] { return !CashHandler::instance()->operationInFlight(); }, kWait);
}

bool TestCashBoxOperations::synchronise()
{
    CashHandler *handler = CashHandler::instance();
    // The spy is connected before the request, or a quick answer could be missed. The call
    // succeeds if initComplete came within kWait, came once and carried true; the order of the &&
    // terms keeps first() from being called on an empty spy.
    QSignalSpy done(handler, &CashHandler::initComplete);
    handler->getLastIds();
    return done.wait(kWait) && done.size() == 1 && done.first().first().toBool();
}

CashBoxOperations *TestCashBoxOperations::openWindow()
{
    auto *window = new CashBoxOperations(nullptr);
    m_windows << window;
    window->show();
    // A warning and not a QVERIFY: that macro returns without a value and cannot stand in a
    // function that returns a pointer. The window is already in m_windows, so cleanup() deletes it
    // in any case.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning() << "the cash-box window was not exposed";
    return window;
}

void TestCashBoxOperations::choosePage(CashBoxOperations *window, const char *button)
{
    // The page buttons belong to the header, outside the scrolled content, so plain mouse events
    // reach them.
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

void TestCashBoxOperations::enter(CashBoxOperations *window, const QString &inspector, const QString &amount)
{
    // The name is typed into the field without clearing it, and an empty name types nothing. A
    // null amount, the default, leaves the spin box alone, as an encashment needs; another amount
    // replaces the figure there, because it is selected first. enter(window, QString(), "20") thus
    // changes the amount and keeps the name.
    QTest::keyClicks(child<QLineEdit>(window, "leInspector"), inspector);
    if (amount.isNull())
        return;
    auto *spin = child<QDoubleSpinBox>(window, "dsbAmount");
    spin->selectAll();
    QTest::keyClicks(spin, amount);
}

QPushButton *TestCashBoxOperations::mainButton(CashBoxOperations *window)
{
    return child<QPushButton>(window, "pushButton");
}

// Sets up the chain from driver to emulator: a fresh line, the driver plug-in, its port, enabling
// it, and last the binding as default printer, by which the window finds it. A failing step
// returns false before the binding, so no half-prepared printer becomes the default.
bool TestCashBoxOperations::bindRegistrator()
{
    m_registrator = freshRegistrator();
    if (!m_registrator)
        return false;
    // The cast gives null if the plug-in is missing or is not a fiscal printer, which the next
    // check turns into a failure.
    m_printer = PluginsSystem::PluginsManager::instance()->plugin(QStringLiteral("ShtrihmPrinter"))
                    .dynamicCast<FiscalPrinterDevice>();
    if (!m_printer)
        return false;
    m_printer->setAccessPassword(QString());
    m_printer->setPort(m_registrator->port);
    if (!m_printer->enable())
        return false;
    DevicesManager::instance()->setDefaultPrinter(m_printer);
    return true;
}

void TestCashBoxOperations::writeTemplate(const QString &name, const QString &text)
{
    QFile file(m_templates + name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Writing an empty text returns 0 and counts as success; missingTemplates() relies on that to
    // make an empty template.
    QVERIFY(file.write(text.toUtf8()) >= 0);
}

void TestCashBoxOperations::restoreTemplates()
{
    for (const QString &name : {QStringLiteral("pko_template.html"), QStringLiteral("rko_template.html")}) {
        // QFile::copy() refuses to overwrite, so the old file is removed first; if there is none,
        // remove() just returns false.
        QFile::remove(m_templates + name);
        QVERIFY(QFile::copy(QStringLiteral(VELTO_SOURCE_DIR "/templates/ru/") + name, m_templates + name));
    }
}

// Setup for tests that need money in the box. It returns when the handler reports the cash-in,
// true if it succeeded, without waiting for the window to hide. That window stays in m_windows,
// and the cash-in counts in newCashins() and storedCashins() like any other, so a test that uses
// it has to allow for one more or take a baseline afterwards.
bool TestCashBoxOperations::cashIn(const QString &amount)
{
    CashBoxOperations *window = openWindow();
    choosePage(window, "bAddMoney");
    enter(window, kInspector, amount);
    QSignalSpy done(CashHandler::instance(), &CashHandler::cashinComplete);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    return done.wait(kWait) && done.first().first().toBool();
}

// Service answering: one report at the service, one row in the store, one order on paper.
void TestCashBoxOperations::cashinRecordedOnce()
{
    CashBoxOperations *window = openWindow();
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy balance(window, &CashBoxOperations::balanceChanged);
    QSignalSpy hide(window, &CashBoxOperations::hideForm);
    QSignalSpy error(window, &CashBoxOperations::showError);
    choosePage(window, "bAddMoney");
    enter(window, kInspector, QStringLiteral("1234.50"));
    QVERIFY(mainButton(window)->isEnabled());
    QElapsedTimer clock;
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(window->isWaiting());
    QVERIFY(balance.wait(kWait));
    // The clock starts at the answer, so the time to hideForm covers just the pause in which the
    // window stays visible. The pause is a second; 900 leaves 100 ms for timer inaccuracy and for
    // the time between the signal and this line.
    clock.start();
    QVERIFY(hide.wait(kWait));
    QVERIFY(clock.elapsed() >= 900);
    QVERIFY(!window->isWaiting());

    QCOMPARE(newReports(QStringLiteral("CashInReport")), 1);
    QCOMPARE(newCashins().size(), 1);
    // 11 follows the synchronised 10. The serverId in the store must be the number the service
    // gave, which ties the two records together.
    QCOMPARE(newCashins().first().clientId, 11);
    QCOMPARE(newCashins().first().amount, QStringLiteral("1234.50"));
    QCOMPARE(storedCashins(), 1);
    QCOMPARE(m_env->value("base", "SELECT serverId FROM toBoxOperation WHERE id = 11").toInt(),
             newCashins().first().serverId);
    const QList<CashOperation> ledger = m_env->store()->getCashOperations(QDateTime::currentDateTime().addDays(-1),
                                                                         QDateTime::currentDateTime());
    QCOMPARE(ledger.size(), 1);
    QCOMPARE(int(ledger.first().type), int(sitMoneyAdded));
    QCOMPARE(m_env->store()->getAmountInCashBox(), 1234.5);
    QCOMPARE(balance.size(), 1);
    QCOMPARE(hide.size(), 1);
    QVERIFY(error.isEmpty());

    QCOMPARE(printed.size(), 1);
    const auto receipt = printed.first().first().value<PrintablePaymentReceipt>();
    // The order is HTML text that belongs to no payment: paymentId and amount stay 0 and
    // needRegister is false. The real sum stands in the text.
    QVERIFY(!receipt.needRegister);
    QVERIFY(!receipt.printOnDevice);
    QVERIFY(receipt.isHtml);
    QCOMPARE(receipt.amount, QStringLiteral("0"));
    QCOMPARE(receipt.paymentId, 0);
    QVERIFY(receipt.text.contains(QString::fromUtf8("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР")));
    QVERIFY(receipt.text.contains(kInspector));
    QVERIFY(receipt.text.contains(QStringLiteral("1234.50")));
    // The words cover the whole units, so 1234.50 must contain those for 1234.
    QVERIFY(receipt.text.contains(Utillity::intToWords(1234)));
    QVERIFY(receipt.text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
}

// The whole box goes out; the Z report runs before the order (entered inspector and amount) and
// the by-operator report of the encashment just registered.
void TestCashBoxOperations::encashmentWithRegistrator()
{
    QVERIFY(bindRegistrator());
    // setCash() counts in hundredths: 150000 is the 1500.00 that cashIn() then puts in the store's
    // box.
    m_registrator->emulator.setCash(150000, 0);
    QVERIFY(cashIn(QStringLiteral("1500")));
    CashBoxOperations *window = openWindow();
    choosePage(window, "bEncashment");
    QVERIFY(child<QWidget>(window, "kkmWidget")->isVisible());
    QCOMPARE(child<QDoubleSpinBox>(window, "dsbAmount")->value(), 1500.0);
    QVERIFY(child<QDoubleSpinBox>(window, "dsbAmount")->isReadOnly());
    // No amount is passed, as the page fills in the whole box and the field is read-only.
    enter(window, kInspector);
    Printed printed;
    // A spy would tell what was printed but not when. This slot runs as the signal is emitted and
    // copies the emulator's ledger at the first document, so z-report in that copy proves that the
    // Z report came before both documents.
    connect(window, &CashBoxOperations::needPrint, this, [&](const PrintablePaymentReceipt &receipt) {
        if (printed.texts.isEmpty())
            printed.ledgerAtFirst = m_registrator->emulator.ledger();
        printed.texts << receipt.text;
    });
    QSignalSpy balance(window, &CashBoxOperations::balanceChanged);
    QSignalSpy hide(window, &CashBoxOperations::hideForm);
    QSignalSpy error(window, &CashBoxOperations::showError);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(hide.wait(kWait));

    QCOMPARE(newEncashments().size(), 1);
    QCOMPARE(newEncashments().first().clientId, 4);
    QCOMPARE(newEncashments().first().amount, QStringLiteral("1500.00"));
    QCOMPARE(m_env->store()->getAmountInCashBox(), 0.0);
    QCOMPARE(CashHandler::instance()->getLastEncashmentId(), 4);
    QVERIFY(printed.ledgerAtFirst.contains(QStringLiteral("z-report")));
    QCOMPARE(printed.texts.size(), 2);
    QVERIFY(printed.texts.at(0).contains(QString::fromUtf8("РАСХОДНЫЙ КАССОВЫЙ ОРДЕР")));
    QVERIFY(printed.texts.at(0).contains(kInspector));
    QVERIFY(printed.texts.at(0).contains(QStringLiteral("1500.00")));
    // The second document must equal the report of stored encashment 4. Its period has ended, so
    // both texts carry the same times and need no untilAnyMoment().
    QCOMPARE(printed.texts.at(1), CashBoxOperations::getToolTip(false, true, 4));
    QVERIFY(printed.texts.at(1).contains(Statistic::getStatisticTypeName(sitMoneyAdded)));
    QCOMPARE(balance.size(), 1);
    QVERIFY(error.isEmpty());
}

void TestCashBoxOperations::encashmentWithoutRegistrator()
{
    QVERIFY(cashIn(QStringLiteral("700.25")));
    CashBoxOperations *window = openWindow();
    choosePage(window, "bEncashment");
    // Without a default printer the row with the X and Z buttons is hidden, yet order and report
    // are both printed.
    QVERIFY(!child<QWidget>(window, "kkmWidget")->isVisible());
    enter(window, kInspector);
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy hide(window, &CashBoxOperations::hideForm);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(hide.wait(kWait));
    QCOMPARE(printed.size(), 2);
    QVERIFY(printed.at(0).first().value<PrintablePaymentReceipt>().text.contains(QStringLiteral("700.25")));
    QCOMPARE(newEncashments().size(), 1);
    QCOMPARE(newEncashments().first().amount, QStringLiteral("700.25"));
    QCOMPARE(m_env->store()->getAmountInCashBox(), 0.0);
}

void TestCashBoxOperations::serviceFailure_data()
{
    QTest::addColumn<bool>("isCashin");
    QTest::addColumn<CashServiceFault>("fault");
    QTest::newRow("cash-in, HTTP 500") << true << CashServiceFault::Http500;
    QTest::newRow("cash-in, malformed XML") << true << CashServiceFault::MalformedXml;
    QTest::newRow("cash-in, wrong result") << true << CashServiceFault::WrongResult;
    QTest::newRow("encashment, HTTP 500") << false << CashServiceFault::Http500;
    QTest::newRow("encashment, malformed XML") << false << CashServiceFault::MalformedXml;
    QTest::newRow("encashment, wrong result") << false << CashServiceFault::WrongResult;
}

// Refused or unreadable: the error once, nothing stored or printed, the money still in the box.
void TestCashBoxOperations::serviceFailure()
{
    QFETCH(bool, isCashin);
    QFETCH(CashServiceFault, fault);
    // 300 in the box lets the encashment rows get as far as the service and gives the cash-in rows
    // a balance that must stay the same.
    QVERIFY(cashIn(QStringLiteral("300")));
    // Taken after the setup cash-in, so a higher id at the end would mean that the failed cash-in
    // was stored.
    const qlonglong cashins = m_env->store()->getMaxCashInOperationId();
    CashBoxOperations *window = openWindow();
    choosePage(window, isCashin ? "bAddMoney" : "bEncashment");
    enter(window, kInspector, isCashin ? QStringLiteral("50") : QString());
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy balance(window, &CashBoxOperations::balanceChanged);
    QSignalSpy error(window, &CashBoxOperations::showError);
    m_service.injectFault(fault);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(error.wait(kWait));
    // wait() returns at the first error; the extra 200 ms give a second error or a late document
    // time to show up.
    QTest::qWait(200);
    QCOMPARE(error.size(), 1);
    QCOMPARE(error.first().first().toString(), isCashin ? QStringLiteral("Cashin error") : QStringLiteral("Encashment error"));
    QVERIFY(printed.isEmpty());
    QVERIFY(balance.isEmpty());
    QVERIFY(!window->isWaiting());
    QCOMPARE(m_env->store()->getMaxCashInOperationId(), cashins);
    // 3 is the synchronised encashment, so none was added.
    QCOMPARE(m_env->store()->getMaxEncashmentId(), 3);
    QCOMPARE(m_env->store()->getAmountInCashBox(), 300.0);
}

void TestCashBoxOperations::storeRefusesAcceptedOperation_data()
{
    QTest::addColumn<bool>("isCashin");
    QTest::addColumn<QString>("table");
    QTest::newRow("cash-in") << true << "toBoxOperation";
    QTest::newRow("encashment") << false << "encashment";
}

// Accepted by the service but not recorded here: a failure for the operator, nothing on paper.
void TestCashBoxOperations::storeRefusesAcceptedOperation()
{
    QFETCH(bool, isCashin);
    QFETCH(QString, table);
    QVERIFY(cashIn(QStringLiteral("300")));
    // The trigger makes SQLite abort each insert into the table, so the service accepts the
    // operation and the store then fails to record it. It is created after cashIn(), which itself
    // has to insert into toBoxOperation.
    QVERIFY(m_env->exec("base", QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 "
                                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(table)));
    CashBoxOperations *window = openWindow();
    choosePage(window, isCashin ? "bAddMoney" : "bEncashment");
    enter(window, kInspector, isCashin ? QStringLiteral("50") : QString());
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy balance(window, &CashBoxOperations::balanceChanged);
    QSignalSpy error(window, &CashBoxOperations::showError);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(error.wait(kWait));
    QCOMPARE(error.first().first().toString(), isCashin ? QStringLiteral("Cashin error") : QStringLiteral("Encashment error"));
    // The service did accept it: for a cash-in it holds two, the 300 of the setup and the 50, for
    // an encashment one. The box stays at 300, as the new operation did not reach the ledger.
    QCOMPARE(isCashin ? newCashins().size() : newEncashments().size(), isCashin ? 2 : 1);
    QVERIFY(printed.isEmpty());
    QVERIFY(balance.isEmpty());
    QCOMPARE(m_env->store()->getAmountInCashBox(), 300.0);
}

// The service keeps silent: the wait's limit ends it with the time-out error and nothing printed;
// until the transport gives up, a new operation is refused; then it goes out and is recorded once.
void TestCashBoxOperations::notAnsweringServiceTimesOut()
{
    // Two limits run against each other: the window's shortened wait ends first, while the
    // transport holds on to the request for 8000 ms. That gap, with the window free and the
    // handler still busy, is what the middle of the test needs.
    BaseWidget::setWaitSecondLength(10);
    m_env->http()->setProperty("transferTimeout", 8000);
    CashBoxOperations *window = openWindow();
    choosePage(window, "bAddMoney");
    enter(window, kInspector, QStringLiteral("100"));
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy error(window, &CashBoxOperations::showError);
    m_service.injectFault(CashServiceFault::NeverAnswer);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(error.wait(kWait));
    QCOMPARE(error.first().first().toString(), kTimeout);
    QVERIFY(!window->isWaiting());
    QVERIFY(CashHandler::instance()->operationInFlight());

    // A retry in a new window while the first is still out there is refused with a message.
    CashBoxOperations *retry = openWindow();
    choosePage(retry, "bAddMoney");
    enter(retry, kInspector, QStringLiteral("100"));
    QSignalSpy refused(retry, &CashBoxOperations::showError);
    // Waits until the first request has reached the service. Otherwise the count of 1 after the
    // second press could not tell whether the first was still on its way or the retry had been
    // sent.
    QTRY_COMPARE_WITH_TIMEOUT(newReports(QStringLiteral("CashInReport")), 1, kWait);
    QTest::mouseClick(mainButton(retry), Qt::LeftButton);
    // Checked without waiting: the refusal comes within the click itself.
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused.first().first().toString().contains(QStringLiteral("still waiting")));
    QVERIFY(!retry->isWaiting());
    QCOMPARE(newReports(QStringLiteral("CashInReport")), 1);

    // The transport gives up; the next one is recorded once.
    QVERIFY(QTest::qWaitFor([] { return !CashHandler::instance()->operationInFlight(); }, kWait));
    QVERIFY(printed.isEmpty());
    BaseWidget::setWaitSecondLength(1000);
    m_service.releaseHeld();
    // Baselines instead of fixed numbers: whatever the unanswered cash-in left at the service or
    // in the store makes no difference to the check that the next one adds exactly one.
    const int before = newCashins().size();
    const int rows = storedCashins();
    CashBoxOperations *next = openWindow();
    choosePage(next, "bAddMoney");
    enter(next, kInspector, QStringLiteral("100"));
    QSignalSpy nextPrinted(next, &CashBoxOperations::needPrint);
    QSignalSpy nextHide(next, &CashBoxOperations::hideForm);
    QTest::mouseClick(mainButton(next), Qt::LeftButton);
    QVERIFY(nextHide.wait(kWait));
    QCOMPARE(newCashins().size(), before + 1);
    QCOMPARE(storedCashins(), rows + 1);
    QCOMPARE(nextPrinted.size(), 1);
    QVERIFY(printed.isEmpty());
}

// The answer comes after the window gave up: the handler records it once, nobody prints it.
void TestCashBoxOperations::lateReplyPrintsNothing()
{
    BaseWidget::setWaitSecondLength(10);
    // The reply comes after 3000 ms, when the shortened wait has ended but the transport's 60000
    // ms have not, so it still reaches the handler.
    m_service.setDelay(3000);
    CashBoxOperations *window = openWindow();
    choosePage(window, "bAddMoney");
    enter(window, kInspector, QStringLiteral("42"));
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy balance(window, &CashBoxOperations::balanceChanged);
    QSignalSpy error(window, &CashBoxOperations::showError);
    QSignalSpy done(CashHandler::instance(), &CashHandler::cashinComplete);
    m_service.injectFault(CashServiceFault::Delay);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(error.wait(kWait));
    QCOMPARE(error.first().first().toString(), kTimeout);
    // At the time-out the handler has not yet reported; the same spy then catches the late result,
    // which must be a success.
    QVERIFY(done.isEmpty());
    QVERIFY(done.wait(kWait));
    QVERIFY(done.first().first().toBool());
    // Leaves more than a second after the late result for a document, a balance change or a second
    // error to appear, so that the empty spies below mean something.
    QTest::qWait(1200);
    QCOMPARE(storedCashins(), 1);
    QCOMPARE(newCashins().size(), 1);
    QVERIFY(printed.isEmpty());
    QVERIFY(balance.isEmpty());
    QCOMPARE(error.size(), 1);
}

void TestCashBoxOperations::secondPressWhileWaitingDoesNothing()
{
    // The reply is held back for 800 ms, so that the presses below fall while the window waits.
    m_service.setDelay(800);
    m_service.injectFault(CashServiceFault::Delay);
    CashBoxOperations *window = openWindow();
    choosePage(window, "bAddMoney");
    enter(window, kInspector, QStringLiteral("10"));
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy hide(window, &CashBoxOperations::hideForm);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Enter);
    // Calls the slot by name, past button and keys, so a guard that rests on the button's state
    // alone would not be enough. The result of invokeMethod() tells that the slot was found, not
    // what it did.
    QVERIFY(QMetaObject::invokeMethod(window, "onCompleteOperation"));
    QVERIFY(hide.wait(kWait));
    QTest::qWait(300);
    QCOMPARE(newReports(QStringLiteral("CashInReport")), 1);
    QCOMPARE(storedCashins(), 1);
    QCOMPARE(printed.size(), 1);
}

void TestCashBoxOperations::pressAfterTheAnswerDoesNothing_data()
{
    QTest::addColumn<bool>("isCashin");
    QTest::addColumn<int>("after");
    // The three delays lie within the second between answer and hiding: at once, in the first half
    // and shortly before the end.
    for (int after : {0, 300, 800}) {
        QTest::newRow(qPrintable(QStringLiteral("cash-in, again %1 ms after the answer").arg(after))) << true << after;
        QTest::newRow(qPrintable(QStringLiteral("encashment, again %1 ms after the answer").arg(after))) << false << after;
    }
}

// Between the answer and the window's going a second later, the button, the Return key and the
// slot itself start nothing: one operation at the service and in the store, one set of documents.
void TestCashBoxOperations::pressAfterTheAnswerDoesNothing()
{
    QFETCH(bool, isCashin);
    QFETCH(int, after);
    // An encashment needs money in the box; a cash-in starts with an empty one, so the box ends at
    // 0 and 500.
    if (!isCashin)
        QVERIFY(cashIn(QStringLiteral("700")));
    // Taken after the setup, so it is 1 for an encashment and 0 for a cash-in.
    const int stored = storedCashins();
    CashBoxOperations *window = openWindow();
    choosePage(window, isCashin ? "bAddMoney" : "bEncashment");
    enter(window, kInspector, isCashin ? QStringLiteral("500") : QString());
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy hide(window, &CashBoxOperations::hideForm);
    QSignalSpy answered(window, &CashBoxOperations::balanceChanged);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(answered.wait(kWait));
    // The window must still be there, or the presses would test nothing.
    QVERIFY(hide.isEmpty());
    if (after > 0)
        QTest::qWait(after);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(QMetaObject::invokeMethod(window, "onCompleteOperation"));
    // The answer has ended the wait, so waiting here would mean that a press started another
    // operation. The button is disabled and the name field empty already before the window hides.
    QVERIFY(!window->isWaiting());
    QVERIFY(!mainButton(window)->isEnabled());
    QVERIFY(child<QLineEdit>(window, "leInspector")->text().isEmpty());
    // After 800 ms and the presses the window may have hidden already; waiting for a second
    // hideForm would then fail.
    if (hide.isEmpty())
        QVERIFY(hide.wait(kWait));
    QTest::qWait(300);
    QCOMPARE(newReports(isCashin ? QStringLiteral("CashInReport") : QStringLiteral("EncashmentReport")), 1);
    QCOMPARE(isCashin ? newCashins().size() : newEncashments().size(), 1);
    QCOMPARE(storedCashins(), stored + (isCashin ? 1 : 0));
    // 3 is the synchronised encashment, 4 the new one.
    QCOMPARE(m_env->store()->getMaxEncashmentId(), isCashin ? 3 : 4);
    QCOMPARE(m_env->store()->getAmountInCashBox(), isCashin ? 500.0 : 0.0);
    QCOMPARE(printed.size(), isCashin ? 1 : 2);
    QVERIFY(printed.first().first().value<PrintablePaymentReceipt>().text.contains(
        isCashin ? QStringLiteral("500.00") : QStringLiteral("700.00")));
    QCOMPARE(answered.size(), 1);
}

// The page showed 700.00; a payment came in before the press: the service was sent, the store took
// out and the order says the same 750.00.
void TestCashBoxOperations::encashmentOrderSaysWhatWasBooked()
{
    QVERIFY(cashIn(QStringLiteral("700")));
    CashBoxOperations *window = openWindow();
    choosePage(window, "bEncashment");
    QCOMPARE(child<QDoubleSpinBox>(window, "dsbAmount")->value(), 700.0);
    // The page read 700 before this. A payment of 50 without commission makes the box 750, so
    // service, store and order agree on 750 just if they all use the amount at the press and not
    // the one first shown.
    QVERIFY(m_env->addPayment(Anna.userId, 50, 0) > 0);
    enter(window, kInspector);
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy hide(window, &CashBoxOperations::hideForm);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(hide.wait(kWait));
    QCOMPARE(newEncashments().size(), 1);
    QCOMPARE(newEncashments().first().amount, QStringLiteral("750.00"));
    QCOMPARE(m_env->value("base", "SELECT amount FROM encashment WHERE ecId = 4").toDouble(), 750.0);
    QCOMPARE(printed.size(), 2);
    const QString order = printed.first().first().value<PrintablePaymentReceipt>().text;
    QVERIFY(order.contains(QStringLiteral("750.00")));
    QVERIFY(!order.contains(QStringLiteral("700.00")));
    QCOMPARE(m_env->store()->getAmountInCashBox(), 0.0);
}

// Two quick presses run one Z report on the registrator; choosing the page again allows the next.
void TestCashBoxOperations::zReportRunsOncePerPage()
{
    QVERIFY(bindRegistrator());
    CashBoxOperations *window = openWindow();
    choosePage(window, "bEncashment");
    auto *zReport = child<QPushButton>(window, "bMakeZReport");
    QVERIFY(zReport->isVisible() && zReport->isEnabled());
    QSignalSpy error(window, &CashBoxOperations::showError);
    // Two clicks and a direct call of the slot, which a disabled button would not stop, must come
    // to one command.
    zReport->click();
    zReport->click();
    QVERIFY(QMetaObject::invokeMethod(window, "makeZReport"));
    // The command count shows what was sent, the ledger what was carried out; a repeated report
    // that the registrator refused would show in the first alone.
    QCOMPARE(m_registrator->emulator.count(0x41), 1);
    QCOMPARE(m_registrator->emulator.ledger().count(QStringLiteral("z-report")), 1);
    QVERIFY(!zReport->isEnabled());
    QVERIFY(error.isEmpty());

    choosePage(window, "bBalance");
    choosePage(window, "bEncashment");
    QVERIFY(zReport->isEnabled());
    // A Z report closes the shift, so it is opened by hand before the second one.
    m_registrator->emulator.setShiftOpen(true);
    clickInContent(zReport);
    QCOMPARE(m_registrator->emulator.count(0x41), 2);
    QCOMPARE(m_registrator->emulator.ledger().count(QStringLiteral("z-report")), 2);
}

// The ledger cannot be read: the window says so where the figure stands, never 0.00, and offers
// no encashment; once it can be read again the figure is back.
void TestCashBoxOperations::unreadBoxIsShownSo()
{
    QVERIFY(cashIn(QStringLiteral("540")));
    // This helper and restoreLedger() return something empty on success. The spoiling comes after
    // cashIn(), which needs a readable ledger.
    QVERIFY(StoreFixture::spoilLedgerBalance(m_env->file("base")).isEmpty());
    const int exchanges = m_service.exchanges().size();
    CashBoxOperations *window = openWindow();
    auto *amount = child<QDoubleSpinBox>(window, "dsbAmount");
    choosePage(window, "bEncashment");
    QCOMPARE(amount->text(), QStringLiteral("could not be read"));
    QVERIFY(!amount->text().contains(money(0)));
    enter(window, kInspector);
    // The name is filled in, so it is the unreadable amount that keeps the button disabled. Called
    // directly, the slot must stay silent as well: no error and no wait.
    QVERIFY(!mainButton(window)->isEnabled());
    QSignalSpy error(window, &CashBoxOperations::showError);
    QVERIFY(QMetaObject::invokeMethod(window, "onCompleteOperation"));
    QVERIFY(error.isEmpty());
    QVERIFY(!window->isWaiting());

    choosePage(window, "bCashState");
    const QString report = child<QLabel>(window, "labelInfo")->text();
    QVERIFY2(report.contains(QStringLiteral("<tr><td width='50%'>Amount in cashbox</td><td width='50%'colspan='3' "
                                            "align='right'>could not be read</td></tr>")),
             qPrintable(report));

    // A cash-in is not sent either: the store could not record it.
    choosePage(window, "bAddMoney");
    enter(window, kInspector, QStringLiteral("100"));
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    // The error comes within the click. The exchanges were counted before the window opened, so an
    // equal number after another 200 ms shows that no request went out.
    QCOMPARE(error.size(), 1);
    QVERIFY(error.first().first().toString().startsWith(QStringLiteral("The amount in the cash box could not be read")));
    QTest::qWait(200);
    QCOMPARE(m_service.exchanges().size(), exchanges);

    QVERIFY(StoreFixture::restoreLedger(m_env->file("base")).isEmpty());
    // Choosing the page reads the ledger again. Value and text are both checked, since the field
    // could hold the right value and still display the words.
    choosePage(window, "bEncashment");
    QCOMPARE(amount->value(), 540.0);
    QVERIFY2(amount->text().startsWith(QStringLiteral("540.00")), qPrintable(amount->text()));
}

// The host makes a new window at every opening; only the one that started the cash-in prints.
void TestCashBoxOperations::onlyTheStartingWindowReacts()
{
    QList<CashBoxOperations *> windows{openWindow(), openWindow(), openWindow()};
    // QSignalSpy cannot be copied and QList needs elements that can, hence the shared pointers.
    // Index i of both lists belongs to windows.at(i).
    QList<std::shared_ptr<QSignalSpy>> printed;
    QList<std::shared_ptr<QSignalSpy>> balance;
    for (CashBoxOperations *window : windows) {
        printed << std::make_shared<QSignalSpy>(window, &CashBoxOperations::needPrint);
        balance << std::make_shared<QSignalSpy>(window, &CashBoxOperations::balanceChanged);
    }
    CashBoxOperations *last = windows.last();
    choosePage(last, "bAddMoney");
    enter(last, kInspector, QStringLiteral("1234.50"));
    QSignalSpy hide(last, &CashBoxOperations::hideForm);
    QTest::mouseClick(mainButton(last), Qt::LeftButton);
    QVERIFY(hide.wait(kWait));
    int documents = 0;
    int changes = 0;
    for (int i = 0; i < windows.size(); ++i) {
        // One document in all and one at the last window together mean none at the other two.
        documents += printed.at(i)->size();
        changes += balance.at(i)->size();
    }
    QCOMPARE(documents, 1);
    QCOMPARE(changes, 1);
    QCOMPARE(printed.last()->size(), 1);
}

// Without a known last id the handler sends nothing and says why at once: no wait for nothing.
void TestCashBoxOperations::noLastIdIsRefusedAtOnce()
{
    // Undoes the synchronisation of init(): with both tables empty the handler's last cash-in id
    // is 0, which stands for not known. The window thus opens as if the service had not answered
    // at sign-in.
    QVERIFY(m_env->exec("base", "DELETE FROM toBoxOperation"));
    QVERIFY(m_env->exec("base", "DELETE FROM encashment"));
    QCOMPARE(CashHandler::instance()->getLastCashinId(), 0);
    const int before = m_service.exchanges().size();
    CashBoxOperations *window = openWindow();
    choosePage(window, "bAddMoney");
    enter(window, kInspector, QStringLiteral("5"));
    QSignalSpy error(window, &CashBoxOperations::showError);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QCOMPARE(error.size(), 1);
    QCOMPARE(error.first().first().toString(),
             QStringLiteral("The number of the last cash-in is not known: the cash service did not answer at sign-in. "
                            "Sign in again when the cash service can be reached"));
    QVERIFY(!window->isWaiting());
    // The refusal leaves the button enabled, so the operator can press again.
    QVERIFY(mainButton(window)->isEnabled());
    QTest::qWait(200);
    QCOMPARE(m_service.exchanges().size(), before);
}

void TestCashBoxOperations::reportsOfTheRegistratorFail_data()
{
    QTest::addColumn<QString>("report");
    QTest::newRow("X report") << "x";
    QTest::newRow("Z report") << "z";
    QTest::newRow("Z report of an encashment") << "encashment";
}

// The registrator's error reaches the operator; an encashment stands and prints all the same.
void TestCashBoxOperations::reportsOfTheRegistratorFail()
{
    QFETCH(QString, report);
    QVERIFY(bindRegistrator());
    QVERIFY(cashIn(QStringLiteral("80")));
    // The registrator refuses its reports with an error code.
    m_registrator->emulator.addFault(0x40, ShtrihmEmulator::ErrorCode, ShtrihmEmulator::Always, 0x4E);
    // The faults are added after the driver has been enabled and last for the whole test, so a
    // repeated attempt would fail as well.
    m_registrator->emulator.addFault(0x41, ShtrihmEmulator::ErrorCode, ShtrihmEmulator::Always, 0x4E);
    CashBoxOperations *window = openWindow();
    choosePage(window, "bEncashment");
    QSignalSpy error(window, &CashBoxOperations::showError);
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy balance(window, &CashBoxOperations::balanceChanged);
    QSignalSpy hide(window, &CashBoxOperations::hideForm);
    // The X and Z buttons do their work within the click, so the error is there at once; the
    // encashment has to go to the service first and is waited for.
    if (report == QLatin1String("x")) {
        clickInContent(child<QPushButton>(window, "bMakeXReport"));
    } else if (report == QLatin1String("z")) {
        clickInContent(child<QPushButton>(window, "bMakeZReport"));
    } else {
        enter(window, kInspector);
        QTest::mouseClick(mainButton(window), Qt::LeftButton);
        QVERIFY(error.wait(kWait));
    }
    QCOMPARE(error.size(), 1);
    const QString text = error.first().first().toString();
    QVERIFY2(text.startsWith(report == QLatin1String("x") ? QStringLiteral("X report error: ")
                                                          : QStringLiteral("Z report error: ")),
             qPrintable(text));
    // Besides the prefix the text must carry the driver's own description of its last error.
    QVERIFY2(text.contains(m_printer->printerErrorDescription(m_printer->lastPrinterError())), qPrintable(text));
    QVERIFY(!m_registrator->emulator.ledger().contains(QStringLiteral("z-report")));
    if (report == QLatin1String("encashment")) {
        QCOMPARE(printed.size(), 2);
        QCOMPARE(balance.size(), 1);
        QCOMPARE(m_env->store()->getAmountInCashBox(), 0.0);
        // After a success the window hides in about a second. 1300 ms without hideForm show that
        // it stays open when the Z report has failed.
        QTest::qWait(1300);
        QVERIFY(hide.isEmpty());
    } else {
        QVERIFY(printed.isEmpty());
        QCOMPARE(m_env->store()->getAmountInCashBox(), 80.0);
    }
}

void TestCashBoxOperations::amountInKkmRow_data()
{
    QTest::addColumn<QString>("registrator");
    // An empty row means that no KKM row may appear. A filled one stands for the single expected
    // amount, 1224.56, whichever registrator tells it.
    QTest::addColumn<QString>("row");
    QTest::newRow("tells its cash") << "cash" << "Amount in KKM";
    QTest::newRow("cannot tell its cash") << "error" << "";
    QTest::newRow("answers -1") << "-1" << "";
    QTest::newRow("answers no number") << "n/a" << "";
    QTest::newRow("answers an empty text") << "" << "";
    QTest::newRow("answers 1224.56") << "1224.56" << "Amount in KKM";
    QTest::newRow("no registrator") << "none" << "";
}

void TestCashBoxOperations::amountInKkmRow()
{
    QFETCH(QString, registrator);
    QFETCH(QString, row);
    // Three set-ups: cash and error use the real driver on the emulator, none leaves the manager
    // without a printer, and other values are handed to the stub as its answer, word for word.
    if (registrator != QLatin1String("none") && registrator != QLatin1String("cash")
        && registrator != QLatin1String("error")) {
        DevicesManager::instance()->setDefaultPrinter(QSharedPointer<CashTextRegistrator>::create(registrator));
    } else if (registrator != QLatin1String("none")) {
        QVERIFY(bindRegistrator());
        // Hundredths again, with the second figure taken off: 123456 - 1000 = 122456, the 1224.56
        // that the row must show.
        m_registrator->emulator.setCash(123456, 1000);
        if (registrator == QLatin1String("error"))
            m_registrator->emulator.addFault(0xAE, ShtrihmEmulator::ErrorCode, ShtrihmEmulator::Always, 0x33);
    }
    const QString report = CashBoxOperations::getToolTip(false, false, 0);
    const QString kkm = QStringLiteral("<tr><td width='50%'>Amount in KKM</td><td width='50%'colspan='3' "
                                       "align='right'>%1</td></tr>")
                            .arg(money(1224.56));
    QCOMPARE(report.contains(QStringLiteral("Amount in KKM")), !row.isEmpty());
    // The row stands last, right before the table closes.
    if (!row.isEmpty())
        QVERIFY(report.endsWith(kkm + QStringLiteral("</table>")));
    // An answer of -1 must not reach the table as a sum.
    QVERIFY(!report.contains(money(-1)));
}

void TestCashBoxOperations::balanceTableText()
{
    QVERIFY(m_env->exec("users", "UPDATE users SET balance = 15000.5, overdraft = 2000 WHERE userId = 1"));
    // The first argument picks the dealer's table; the by-operator flag and encashment id 7 must
    // then have no effect. The bold figure is the sum of the two rows: 15000.5 + 2000 = 17000.5.
    QCOMPARE(CashBoxOperations::getToolTip(true, true, 7),
             QStringLiteral("<table width='80%' align='center'>"
                            "<tr><td width='50%'>Dealer balance</td><td width='50%'colspan='3' align='right'>%1</td></tr>"
                            "<tr><td width='50%'>Dealer overdraft</td><td width='50%'colspan='3' align='right'>%2</td></tr>"
                            "<tr><td colspan='4'><hr/></td></tr>"
                            "<tr><td width='50%'></td><td width='50%'colspan='3' align='right'><b>%3</b></td></tr>"
                            "</table>")
                 .arg(money(15000.5), money(2000), money(17000.5)));
}

void TestCashBoxOperations::cashReportText_data()
{
    QTest::addColumn<bool>("byOperator");
    QTest::addColumn<bool>("twoOperators");
    QTest::newRow("summary, one operator") << false << false;
    QTest::newRow("by operator, one operator") << true << false;
    QTest::newRow("summary, two operators") << false << true;
    QTest::newRow("by operator, two operators") << true << true;
}

void TestCashBoxOperations::cashReportText()
{
    QFETCH(bool, byOperator);
    QFETCH(bool, twoOperators);
    AbstractDb *db = m_env->store();
    // Cash-ins registered straight in the store, without window or service: 1000 + 234.5 = 1234.5
    // in two operations for the current operator, and with Vera's 100 a total of 1334.5 in three.
    QVERIFY(db->registerCashIn(1000, kInspector, 1, -1) > 0);
    QVERIFY(db->registerCashIn(234.5, kInspector, 2, -1) > 0);
    if (twoOperators) {
        // The name holds characters with a meaning in HTML, so the heading shows whether they are
        // escaped.
        QVERIFY(m_env->exec("users", "UPDATE users SET userName = 'Vera <V&V>' WHERE userId = 3"));
        QVERIFY(db->registerCashIn(100, kInspector, 3, Vera.userId) > 0);
    }
    // The period, the fee and the other operators' amount are taken from the store's own figures;
    // what is under test is how the window lays them out.
    const Encashment state = db->getEncashmentInfoForCurrentState(true);
    // These patterns repeat the window's markup character by character, with no space before
    // colspan and, further down, the spelling Incomming. They can change just together with the
    // window.
    const QString row2 = QStringLiteral("<tr><td width='50%'>%1</td><td width='50%'colspan='3' align='right'>%2</td></tr>");
    const QString row4 = QStringLiteral("<tr><td width='50%'>%1</td><td width='10%' align='center'>%2</td>"
                                        "<td width='20%' align='center'>%3</td><td width='20%' align='center'>%4</td></tr>");
    const QString header = row4.arg("<b>Operations</b>", "<b>Count</b>", "<b>Income</b>", "<b>Expense</b>");
    const QString cashins = Statistic::getStatisticTypeName(sitMoneyAdded);
    QString expected = QStringLiteral("<table width='80%' align='center'>"
                                      "<tr><td colspan='4' align='center'><b>Current state</b></td></tr>"
                                      "<tr><td colspan='4' align='center'><b>From</b>   %1   <b>To</b>  %2</td></tr>")
                           .arg(state.startDate.toString("yyyy-MM-dd hh:mm:ss"),
                                state.postDate.toString("yyyy-MM-dd hh:mm:ss"));
    if (!byOperator) {
        expected += header + row4.arg(cashins, twoOperators ? "3" : "2", money(twoOperators ? 1334.5 : 1234.5), money(0));
    } else {
        // With one operator the block has no heading, so the by-operator text is the same as the
        // summary.
        if (twoOperators)
            expected += QStringLiteral("<tr><td colspan='4' align='center'>Operations current user</td></tr>");
        expected += header + row4.arg(cashins, "2", money(1234.5), money(0));
        if (twoOperators)
            expected += QStringLiteral("<tr><td colspan='4' align='center'>Operations user 'Vera &lt;V&amp;V&gt;'</td></tr>")
                        + header + row4.arg(cashins, "1", money(100), money(0));
    }
    const double total = twoOperators ? 1334.5 : 1234.5;
    expected += QStringLiteral("<tr><td colspan='4'><hr/></td></tr>")
                + row4.arg("<b>Total</b>", QStringLiteral("<b>%1</b>").arg(twoOperators ? 3 : 2),
                           QStringLiteral("<b>%1</b>").arg(money(total)), QStringLiteral("<b>%1</b>").arg(money(0)));
    if (state.otherUsersAmount > 0)
        expected += row2.arg("Incomming amount", money(state.otherUsersAmount));
    expected += row2.arg("Collected fee", money(state.commission)) + row2.arg("Amount in cashbox", money(total))
                + QStringLiteral("</table>");
    // Expected and real text were made at different moments, so both lose the end of the period
    // before they are compared.
    QCOMPARE(untilAnyMoment(CashBoxOperations::getToolTip(false, byOperator, 0)), untilAnyMoment(expected));
    // Makes sure that the data rows cover both cases of the optional row: absent with one
    // operator, present with two.
    QCOMPARE(state.otherUsersAmount > 0, twoOperators);
}

void TestCashBoxOperations::moneyGivenBackInCashState_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("commission");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("income");
    QTest::addColumn<double>("expense");

    // "name|count|income|expense", kinds in their order.
    QTest::newRow("transfer sent, refunded")
        << "CreateMoneyTransfer" << 42.0 << 2.0
        << QStringList{QStringLiteral("Payments refunded|1|0|42"), QStringLiteral("Money transfers sent|1|42|0"),
                       QStringLiteral("Cash-ins|1|100|0")}
        << 3 << 142.0 << 42.0;
    // A deleted pay-out leaves no row of either kind, so just the cash-in counts.
    QTest::newRow("pay-out, deleted") << "GrantMoneyTransfer" << 50.0 << 0.0
                                      << QStringList{QStringLiteral("Cash-ins|1|100|0")} << 1 << 100.0 << 0.0;
    // 33 in, 33 back and the 100 of the cash-in: income 133, expense 33, and 100 left in the box.
    // The commission of 3 does not raise the row to 36 and must not stay as a fee.
    QTest::newRow("payment, refunded")
        << "default" << 33.0 << 3.0
        << QStringList{QStringLiteral("Payments accepted|1|33|0"), QStringLiteral("Payments refunded|1|0|33"),
                       QStringLiteral("Cash-ins|1|100|0")}
        << 3 << 133.0 << 33.0;
}

// What the window shows of money that went back: each row as what it is, totals that come to the
// box, and no fee of a payment given back.
void TestCashBoxOperations::moneyGivenBackInCashState()
{
    QFETCH(QString, scheme);
    QFETCH(double, sum);
    QFETCH(double, commission);
    QFETCH(QStringList, rows);
    QFETCH(int, count);
    QFETCH(double, income);
    QFETCH(double, expense);
    AbstractDb *db = m_env->store();
    // Three rows set up the provider: the provider itself, the scheme under test and the link to
    // Anna, the operator who makes the payment.
    QVERIFY(m_env->exec("static", "INSERT INTO provider (providerId, name, currencyId) VALUES ('BACK', 'Back', 643)"));
    QVERIFY(m_env->exec("static", "INSERT INTO providerPaySchemas (providerId, paySchema, tabOrder) VALUES ('BACK', ?, 0)",
                        {scheme}));
    QVERIFY(m_env->exec("static", "INSERT INTO prvUser (userId, providerId, active, priority) VALUES (?, 'BACK', 1, 0)",
                        {Anna.userId}));
    // These 100 give the box something to pay out from, and they are what must be left at the end.
    QVERIFY(db->registerCashIn(100, kInspector, 11, -1) > 0);
    const bool payout = scheme == QLatin1String("GrantMoneyTransfer");
    FieldShortInfoList fields;
    // A pay-out carries its sum in the amount field while the sum passed for the payment is 0; the
    // other schemes pass the sum directly.
    if (payout)
        fields << FieldShortInfo(QStringLiteral("amount"), QString::number(sum, 'f', 2));
    Payment made = db->getPayment(m_env->addPayment(Anna.userId, payout ? 0 : sum, commission, false,
                                                    QStringLiteral("1"), QStringLiteral("BACK"), fields),
                                  Anna.userId);
    QVERIFY(made.ptId > 0);
    double returned = 0;
    // A pay-out is taken back by deleting it, the others by a refund, and the two leave different
    // rows in the report.
    if (payout)
        QVERIFY(db->deletePayment(made.ptId, PaymentResultCode::Success, QString(), Anna.userId, returned));
    else
        QVERIFY(db->refundPayment(made));

    const QString row2 = QStringLiteral("<tr><td width='50%'>%1</td><td width='50%'colspan='3' align='right'>%2</td></tr>");
    const QString row4 = QStringLiteral("<tr><td width='50%'>%1</td><td width='10%' align='center'>%2</td>"
                                        "<td width='20%' align='center'>%3</td><td width='20%' align='center'>%4</td></tr>");
    QString expected = row4.arg("<b>Operations</b>", "<b>Count</b>", "<b>Income</b>", "<b>Expense</b>");
    // An entry splits into name, count, income and expense: "Payments refunded|1|0|42" becomes a
    // row with count 1, income 0 and expense 42.
    for (const QString &row : rows) {
        const QStringList parts = row.split(QLatin1Char('|'));
        expected += row4.arg(parts.at(0), parts.at(1), money(parts.at(2).toDouble()), money(parts.at(3).toDouble()));
    }
    // The box row is income - expense, for the transfer 142 - 42 = 100.
    expected += QStringLiteral("<tr><td colspan='4'><hr/></td></tr>")
                + row4.arg("<b>Total</b>", QStringLiteral("<b>%1</b>").arg(count),
                           QStringLiteral("<b>%1</b>").arg(money(income)), QStringLiteral("<b>%1</b>").arg(money(expense)))
                + row2.arg("Collected fee", money(0)) + row2.arg("Amount in cashbox", money(income - expense))
                + QStringLiteral("</table>");
    const QString report = CashBoxOperations::getToolTip(false, false, 0);
    // Just the end is compared, as the lines above it hold the period, which depends on the time
    // of the run.
    QVERIFY2(report.endsWith(expected), qPrintable(report));
    QCOMPARE(db->getAmountInCashBox(), 100.0);
}

// A stored encashment: its own period and amount; a period without operations has no block.
void TestCashBoxOperations::storedEncashmentReportText()
{
    QVERIFY(cashIn(QStringLiteral("250")));
    CashBoxOperations *window = openWindow();
    choosePage(window, "bEncashment");
    enter(window, kInspector);
    QSignalSpy hide(window, &CashBoxOperations::hideForm);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(hide.wait(kWait));
    const Encashment stored = m_env->store()->getEncashmentInfo(4, true);
    // The report of a stored encashment ends at its postDate and not at the present moment, so its
    // times can be compared as they are.
    const QString summary = CashBoxOperations::getToolTip(false, false, 4);
    QVERIFY(summary.contains(QStringLiteral("<b>From</b>   %1   <b>To</b>  %2")
                                 .arg(stored.startDate.toString("yyyy-MM-dd hh:mm:ss"),
                                      stored.postDate.toString("yyyy-MM-dd hh:mm:ss"))));
    QVERIFY(summary.endsWith(QStringLiteral("<tr><td width='50%'>Amount in cashbox</td><td width='50%'colspan='3' "
                                            "align='right'>%1</td></tr></table>")
                                 .arg(money(250))));
    QVERIFY(summary.contains(QStringLiteral("<b>Total</b>")));

    // After the encashment a new period has begun with nothing in it. The operation blocks and the
    // total drop out, while the fee and box rows stay.
    const QString empty = CashBoxOperations::getToolTip(false, true, 0);
    QVERIFY(!empty.contains(QStringLiteral("Operations")));
    QVERIFY(!empty.contains(QStringLiteral("Total")));
    QVERIFY(empty.contains(QStringLiteral("Collected fee")));
    QVERIFY(empty.endsWith(QStringLiteral("<tr><td width='50%'>Amount in cashbox</td><td width='50%'colspan='3' "
                                          "align='right'>%1</td></tr></table>")
                               .arg(money(0))));
}

void TestCashBoxOperations::ordersText_data()
{
    QTest::addColumn<bool>("isEncashment");
    QTest::addColumn<double>("amount");
    // amount|whole|hundredths, as the first template line gives them. The hundredths are a plain
    // number without a leading zero: 10.05 gives 5, not 05.
    QTest::addColumn<QString>("figures");
    QTest::newRow("cash-in 1234.5") << false << 1234.5 << "1234.50|1234|50";
    QTest::newRow("encashment 10.05") << true << 10.05 << "10.05|10|5";
    QTest::newRow("whole amount") << false << 300.0 << "300.00|300|0";
}

// Every placeholder in any letter case; unknown ones stay; "ru" whatever the language.
void TestCashBoxOperations::ordersText()
{
    QFETCH(bool, isEncashment);
    QFETCH(double, amount);
    QFETCH(QString, figures);
    m_env->settings()->setValue(SettingKey::info__dealerName, QStringLiteral("Dealer"));
    m_env->settings()->setValue(SettingKey::info__okpo, QStringLiteral("0123"));
    m_env->settings()->setValue(SettingKey::info__directorFunction, QStringLiteral("Director"));
    m_env->settings()->setValue(SettingKey::info__directorName, QStringLiteral("Ivanov"));
    m_env->settings()->setValue(SettingKey::info__accountantName, QStringLiteral("Sidorova"));
    // Set to en while the templates lie in the ru folder alone, so a path built from the language
    // would find nothing.
    m_env->settings()->setValue(SettingKey::main__language, QStringLiteral("en"));
    // The letter case varies, as in AMOUNT, amountfrac and DirectorName. The document placeholder
    // is known but has no value, so its brackets come out empty, while the unknown one stays as
    // written, percent signs included.
    writeTemplate(isEncashment ? "rko_template.html" : "pko_template.html",
                  "%%AMOUNT%%|%%amountInt%%|%%amountfrac%%\n%%amountWords%%/%%amountFracWords%%\n"
                  "%%person%%|%%description%%|[%%document%%]|%%unknown%%\n"
                  "%%dealerName%%|%%okpo%%|%%directorFunction%%|%%DirectorName%%|%%accountantName%%\n"
                  "%%postDate%%|%%postDay%%|%%postMonth%%|%%postYear%%");
    const QDate today = QDate::currentDate();
    // The cast cuts off the fraction: 1234.5 gives 1234. The hundredths come from the figures
    // column and not from the double, so the expected value has no rounding of its own.
    const qlonglong whole = qlonglong(amount);
    const qlonglong hundredths = figures.section('|', 2).toLongLong();
    const QString expected = figures + QLatin1Char('\n') + Utillity::intToWords(whole) + QLatin1Char('/')
                             + Utillity::intToWords(hundredths) + QLatin1Char('\n') + kInspector + QLatin1Char('|')
                             + (isEncashment ? "Making a encashment" : "Adding money to the cashier")
                             + "|[]|%%unknown%%\nDealer|0123|Director|Ivanov|Sidorova\n"
                             + today.toString("dd.MM.yyyy") + QLatin1Char('|') + QString::number(today.day())
                             + QLatin1Char('|') + Utillity::monthToWords(today.month()) + QLatin1Char('|')
                             + QString::number(today.year());
    QCOMPARE(CashBoxOperations::getReportText(isEncashment, amount, kInspector), expected);
}

void TestCashBoxOperations::orderEscapesWhatPeopleTyped()
{
    m_env->settings()->setValue(SettingKey::info__dealerName, QStringLiteral("Horns & Hoofs <Ltd>"));
    writeTemplate("pko_template.html", "<p>%%dealerName%%</p><p>%%person%%</p>");
    // Just the inserted values are escaped; the p tags of the template must stay markup.
    QCOMPARE(CashBoxOperations::getReportText(false, 1, QStringLiteral("A<b>&co")),
             QStringLiteral("<p>Horns &amp; Hoofs &lt;Ltd&gt;</p><p>A&lt;b&gt;&amp;co</p>"));
}

// No rko: the encashment still prints its report; no pko: a cash-in prints nothing; an empty
// template is skipped without a log line.
void TestCashBoxOperations::missingTemplates()
{
    // The appender is set up before the cash-in, so that it catches the message about the missing
    // template.
    Log::MemoryAppender log(Log::DefaultLogger);
    QVERIFY(QFile::remove(m_templates + "pko_template.html"));
    QVERIFY(QFile::remove(m_templates + "rko_template.html"));
    CashBoxOperations *window = openWindow();
    choosePage(window, "bAddMoney");
    enter(window, kInspector, QStringLiteral("60"));
    QSignalSpy printed(window, &CashBoxOperations::needPrint);
    QSignalSpy hide(window, &CashBoxOperations::hideForm);
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QVERIFY(hide.wait(kWait));
    // hideForm has shown that the cash-in itself went through; the missing template costs just the
    // paper, and the log names the file.
    QVERIFY(printed.isEmpty());
    QVERIFY(log.contains(QStringLiteral("Not found check template ../templates/ru/pko_template.html")));

    CashBoxOperations *encashment = openWindow();
    // The box holds the 60 of the cash-in just made, so there is something to take out.
    choosePage(encashment, "bEncashment");
    enter(encashment, kInspector);
    QSignalSpy reports(encashment, &CashBoxOperations::needPrint);
    QSignalSpy hidden(encashment, &CashBoxOperations::hideForm);
    QTest::mouseClick(mainButton(encashment), Qt::LeftButton);
    QVERIFY(hidden.wait(kWait));
    // One document instead of two: the order drops out, the by-operator report of encashment 4
    // remains.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().first().value<PrintablePaymentReceipt>().text, CashBoxOperations::getToolTip(false, true, 4));

    writeTemplate("pko_template.html", QString());
    // An empty file is not a missing one: the text comes back empty and the number of log lines
    // must not grow.
    const int lines = log.messages().size();
    QCOMPARE(CashBoxOperations::getReportText(false, 1, kInspector), QString());
    QCOMPARE(log.messages().size(), lines);
}

void TestCashBoxOperations::pagesAndInputs()
{
    CashBoxOperations *window = openWindow();
    auto *info = child<QLabel>(window, "labelInfo");
    auto *inspector = child<QLineEdit>(window, "leInspector");
    auto *amount = child<QDoubleSpinBox>(window, "dsbAmount");
    QCOMPARE(window->title(), QStringLiteral("Cashbox"));
    QCOMPARE(window->helpId(), 170);
    // Balance page: the table, no inputs, no main button.
    QVERIFY(child<QPushButton>(window, "bBalance")->isChecked());
    QVERIFY(info->isVisible());
    // The dealer's table holds no time, so the texts can be compared directly, unlike those of the
    // cash state below.
    QCOMPARE(info->text(), CashBoxOperations::getToolTip(true, false, 0));
    QVERIFY(!inspector->isVisible());
    QVERIFY(!mainButton(window)->isVisible());
    QVERIFY(!child<QWidget>(window, "kkmWidget")->isVisible());

    choosePage(window, "bAddMoney");
    QVERIFY(!info->isVisible());
    QVERIFY(inspector->isVisible());
    QCOMPARE(mainButton(window)->text(), QStringLiteral("Add money"));
    QCOMPARE(child<QLabel>(window, "lAmountCaption")->text(), QStringLiteral("Enter amount to input in cashbox"));
    QCOMPARE(amount->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QCOMPARE(amount->decimals(), 2);
    QCOMPARE(amount->suffix(), QString::fromUtf8(" ₽"));
    QCOMPARE(amount->maximum(), 999999.0);
    // Steps through the rule for the main button, which needs both a name and an amount above
    // zero: nothing entered, 20 without a name, 20 with a name, 0 with a name. Just the third
    // enables it.
    QVERIFY(!mainButton(window)->isEnabled());
    enter(window, QString(), QStringLiteral("20"));
    QVERIFY(!mainButton(window)->isEnabled());
    enter(window, QStringLiteral("I"));
    QVERIFY(mainButton(window)->isEnabled());
    enter(window, QString(), QStringLiteral("0"));
    QVERIFY(!mainButton(window)->isEnabled());
    // One digit more than the maximum of 999999 has; whatever the spin box does with the extra
    // key, the value must stay in range.
    enter(window, QString(), QStringLiteral("1234567"));
    QVERIFY(amount->value() <= 999999.0);

    // Every switch empties the inspector name; an empty box encashes 0, read-only, disabled.
    choosePage(window, "bEncashment");
    QVERIFY(inspector->text().isEmpty());
    QCOMPARE(mainButton(window)->text(), QStringLiteral("Encashment"));
    QCOMPARE(child<QLabel>(window, "lAmountCaption")->text(), QStringLiteral("Amount to output from cashbox"));
    QCOMPARE(amount->value(), 0.0);
    QVERIFY(amount->isReadOnly());
    // Even with a name the button stays disabled, since the amount is 0.
    enter(window, kInspector);
    QVERIFY(!mainButton(window)->isEnabled());

    choosePage(window, "bCashState");
    QVERIFY(info->isVisible());
    QCOMPARE(untilAnyMoment(info->text()), untilAnyMoment(CashBoxOperations::getToolTip(false, false, 0)));
    QCOMPARE(mainButton(window)->text(), QStringLiteral("Cash flow"));
    QVERIFY(mainButton(window)->isVisible());
    QVERIFY(mainButton(window)->isEnabled());
    QVERIFY(!inspector->isVisible());

    // The close button hides at once.
    QSignalSpy hide(window, &CashBoxOperations::hideForm);
    QTest::mouseClick(child<QPushButton>(window, "pushButtonClose"), Qt::LeftButton);
    // Read right after the click: closing has no pause, unlike the second that follows a finished
    // operation.
    QCOMPARE(hide.size(), 1);
}

void TestCashBoxOperations::cashStateOpensReport()
{
    CashBoxOperations *window = openWindow();
    choosePage(window, "bCashState");
    QSignalSpy report(window, &CashBoxOperations::showCashReport);
    // On this page the main button starts no operation to wait for; it emits showCashReport within
    // the click.
    QTest::mouseClick(mainButton(window), Qt::LeftButton);
    QCOMPARE(report.size(), 1);
    QVERIFY(!window->isWaiting());
}

void TestCashBoxOperations::headerStaysFixed()
{
    CashBoxOperations *window = openWindow();
    QWidget *header = child<QWidget>(window, "CashBoxHeader");
    QVERIFY(header);
    // Far taller than the content needs, so spare height could go to the header if its limits were
    // lost.
    window->resize(window->width(), 2000);
    QTest::qWait(50);
    QCOMPARE(header->height(), 95);
    choosePage(window, "bCashState");
    // Gives the change of page time to settle before the height is measured again.
    QTest::qWait(400);
    QCOMPARE(header->height(), 95);
}

// The tests need a QApplication, which this macro creates, and the moc output has to follow the
// class it describes.
QTEST_MAIN(TestCashBoxOperations)
#include "tst_cashboxoperations.moc"
