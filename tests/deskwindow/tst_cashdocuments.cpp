// The cash orders on paper: the cash box opened from the main window, its documents printed by the
// main window's receipt printing on a system printer that writes a PDF. That printing draws the
// HTML as a picture, so each document is also laid out as a text PDF of its own and read back with
// pdftotext. The store, cash handler and transport are real, against the loopback cash service.
// A cash box the operator left while its operation waits still prints the order, then goes. A
// press between the answer and the cash box's going prints and books nothing more, and the program
// is not closed while a cash operation waits for the cash service.
#include "cashboxoperations.h"
#include "cashhandler.h"
#include "deskwindow.h"
#include "deskworld.h"
#include "testcashservice.h"

#include "dialogwidget.h"

#include "utillity.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QTextDocument>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace DeskWorld;

namespace {

const int kWait = 20000;

template<typename T>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

// The inspector's name typed, and the amount where one is given (an encashment takes none).
void enter(QWidget *dialog, const QString &inspector, const QString &amount = QString())
{
    QTest::keyClicks(child<QLineEdit>(dialog, "leInspector"), inspector);
    if (amount.isNull())
        return;
    auto *spin = child<QDoubleSpinBox>(dialog, "dsbAmount");
    spin->selectAll();
    QTest::keyClicks(spin, amount);
}

// Some dark ink on the page, not a blank sheet.
bool inked(const QImage &page)
{
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    return dark > 50;
}

// The document laid out by Qt's own rich text into a PDF with real text; its text read back, with
// the runs of blanks between columns made one.
QString documentText(const QString &html, const QString &file)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
    return pdfText(file).simplified();
}

} // namespace

class TestCashDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cashinOrderOnPaper();
    void encashmentOrderAndReportOnPaper();
    void orderOfALeftCashBoxStillPrinted();
    void pressAfterTheAnswerInTheMainWindow_data();
    void pressAfterTheAnswerInTheMainWindow();
    void noQuitWhileACashOperationIsOut_data();
    void noQuitWhileACashOperationIsOut();

private:
    // The cash box as the main window opens it, on the page of that header button.
    CashBoxOperations *openCashBox(const char *page);
    // Runs the operation; the text of each document the window handed over, after checking that
    // the main window printed it on one inked page.
    QStringList run(CashBoxOperations *dialog, const QString &pdf);

    std::unique_ptr<World> m_world;
    TestCashService m_service;
    QTemporaryDir m_root;
};

void TestCashDocuments::initTestCase()
{
    qRegisterMetaType<PrintablePaymentReceipt>();
    QVERIFY(m_service.listen());
    m_service.setAccount(100 + HandlerFixture::Anna.userId, HandlerFixture::Anna.login, HandlerFixture::Anna.password);
    // The program reads its templates from "../templates/ru/" of its folder.
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("bin")));
    const QString templates = m_root.path() + QStringLiteral("/templates/ru/");
    QVERIFY(QDir().mkpath(templates));
    for (const QString &name : {QStringLiteral("pko_template.html"), QStringLiteral("rko_template.html")})
        QVERIFY(QFile::copy(QStringLiteral(VELTO_SOURCE_DIR "/templates/ru/") + name, templates + name));
    QVERIFY(QDir::setCurrent(m_root.path() + QStringLiteral("/bin")));
}

void TestCashDocuments::init()
{
    m_world = std::make_unique<World>();
    QVERIFY(m_world->open());
    HandlerFixture::Environment &env = m_world->env();
    QVERIFY(env.exec("users", "UPDATE users SET currencyId = 643"));
    env.settings()->setValue(SettingKey::uri__cashServer, m_service.server());
    m_service.setLastCashin(9010, 10);
    m_service.setLastEncashment(7003, 3, 0, 0);
    CashHandler *handler = CashHandler::instance();
    QSignalSpy synced(handler, &CashHandler::initComplete);
    handler->getLastIds();
    QVERIFY(synced.wait(kWait));
    m_world->useNoDevice();
}

void TestCashDocuments::cleanup()
{
    m_world.reset();
}

CashBoxOperations *TestCashDocuments::openCashBox(const char *page)
{
    DeskWindow *window = m_world->window();
    window->showCashBoxOperations();
    auto *dialog = qobject_cast<CashBoxOperations *>(m_world->shownWidget());
    if (!dialog)
        dialog = window->findChild<CashBoxOperations *>();
    if (dialog)
        QTest::mouseClick(child<QPushButton>(dialog, page), Qt::LeftButton);
    return dialog;
}

QStringList TestCashDocuments::run(CashBoxOperations *dialog, const QString &pdf)
{
    // Connected after the main window's own connection: each slot runs once the page is printed.
    QStringList texts;
    int printed = 0;
    connect(dialog, &CashBoxOperations::needPrint, this, [&](const PrintablePaymentReceipt &receipt) {
        if (pdfPages(pdf) == 1 && inked(pdfImage(pdf)))
            ++printed;
        QFile::remove(pdf);
        texts << documentText(receipt.text, m_world->folder() + QStringLiteral("/text_%1.pdf").arg(texts.size()));
    });
    QSignalSpy hide(dialog, &CashBoxOperations::hideForm);
    QTest::mouseClick(child<QPushButton>(dialog, "pushButton"), Qt::LeftButton);
    if (!hide.wait(kWait))
        qWarning() << "the cash box did not close";
    if (printed != texts.size())
        qWarning() << "the main window printed" << printed << "of" << texts.size() << "documents";
    return printed == texts.size() ? texts : QStringList();
}

void TestCashDocuments::cashinOrderOnPaper()
{
    const QString pdf = m_world->usePdfPrinter();
    CashBoxOperations *dialog = openCashBox("bAddMoney");
    QVERIFY(dialog);
    enter(dialog, QStringLiteral("Petrova & Co"), QStringLiteral("1234.50"));
    const QStringList pages = run(dialog, pdf);
    QCOMPARE(pages.size(), 1);
    const QString page = pages.first();
    QVERIFY2(page.contains(QString::fromUtf8("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("Petrova & Co")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("1234.50")), qPrintable(page));
    QVERIFY2(page.contains(Utillity::intToWords(1234)), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("50")), qPrintable(page));
    QVERIFY2(page.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))), qPrintable(page));
    QCOMPARE(m_service.cashins().last().amount, QStringLiteral("1234.50"));
}

void TestCashDocuments::encashmentOrderAndReportOnPaper()
{
    QVERIFY(m_world->store()->registerCashIn(2750.05, QStringLiteral("Volkov"), 9011, -1) > 0);
    const QString pdf = m_world->usePdfPrinter();
    CashBoxOperations *dialog = openCashBox("bEncashment");
    QVERIFY(dialog);
    enter(dialog, QStringLiteral("Inspector <Sidorov>"));
    const QStringList pages = run(dialog, pdf);
    QCOMPARE(pages.size(), 2);
    const QString order = pages.first();
    QVERIFY2(order.contains(QString::fromUtf8("РАСХОДНЫЙ КАССОВЫЙ ОРДЕР")), qPrintable(order));
    QVERIFY2(order.contains(QStringLiteral("Inspector <Sidorov>")), qPrintable(order));
    QVERIFY2(order.contains(QStringLiteral("2750.05")), qPrintable(order));
    QVERIFY2(order.contains(Utillity::intToWords(2750)), qPrintable(order));
    QVERIFY2(order.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))), qPrintable(order));
    // The report of the encashment just registered: what the box held, now taken out.
    const QString report = pages.at(1);
    QVERIFY2(report.contains(QStringLiteral("Amount in cashbox")), qPrintable(report));
    QVERIFY2(report.contains(QString::fromUtf8("2750.05 ₽")), qPrintable(report));
    QCOMPARE(m_world->store()->getAmountInCashBox(), 0.0);
}

void TestCashDocuments::orderOfALeftCashBoxStillPrinted()
{
    const QString pdf = m_world->usePdfPrinter();
    const QPointer<CashBoxOperations> dialog = openCashBox("bAddMoney");
    QVERIFY(dialog);
    enter(dialog, QStringLiteral("Petrova"), QStringLiteral("100.00"));
    QSignalSpy needPrint(dialog.data(), &CashBoxOperations::needPrint);
    QTest::mouseClick(child<QPushButton>(dialog, "pushButton"), Qt::LeftButton);
    QVERIFY(dialog->isWaiting());
    m_world->window()->showErrorMessage(QStringLiteral("Something else in front"));
    QVERIFY(needPrint.wait(kWait));
    QCOMPARE(pdfPages(pdf), 1);
    QCOMPARE(m_service.cashins().last().amount, QStringLiteral("100.00"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, kWait);
    QCOMPARE(m_world->shownText(), QStringLiteral("Something else in front"));
}

void TestCashDocuments::pressAfterTheAnswerInTheMainWindow_data()
{
    QTest::addColumn<bool>("isCashin");
    QTest::addColumn<int>("after");
    for (int after : {0, 300, 800}) {
        QTest::newRow(qPrintable(QStringLiteral("cash-in, again %1 ms after the answer").arg(after))) << true << after;
        QTest::newRow(qPrintable(QStringLiteral("encashment, again %1 ms after the answer").arg(after))) << false << after;
    }
}

void TestCashDocuments::pressAfterTheAnswerInTheMainWindow()
{
    QFETCH(bool, isCashin);
    QFETCH(int, after);
    if (!isCashin)
        QVERIFY(m_world->store()->registerCashIn(700, QStringLiteral("Volkov"), 9011, -1) > 0);
    const int cashins = m_service.cashins().size();
    const int encashments = m_service.encashments().size();
    const QString pdf = m_world->usePdfPrinter();
    const QPointer<CashBoxOperations> dialog = openCashBox(isCashin ? "bAddMoney" : "bEncashment");
    QVERIFY(dialog);
    enter(dialog, QStringLiteral("Petrova"), isCashin ? QStringLiteral("500") : QString());
    QSignalSpy printed(dialog.data(), &CashBoxOperations::needPrint);
    QSignalSpy answered(dialog.data(), &CashBoxOperations::balanceChanged);
    QSignalSpy hide(dialog.data(), &CashBoxOperations::hideForm);
    auto *button = child<QPushButton>(dialog, "pushButton");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(answered.wait(kWait));
    if (after > 0)
        QTest::qWait(after);
    QVERIFY(dialog && hide.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(!dialog->isWaiting());
    QVERIFY(hide.wait(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, kWait);
    QCOMPARE(m_service.cashins().size(), cashins + (isCashin ? 1 : 0));
    QCOMPARE(m_service.encashments().size(), encashments + (isCashin ? 0 : 1));
    QCOMPARE(m_world->store()->getMaxCashInOperationId(), 11);
    QCOMPARE(m_world->store()->getMaxEncashmentId(), isCashin ? 3 : 4);
    QCOMPARE(m_world->store()->getAmountInCashBox(), isCashin ? 500.0 : 0.0);
    QCOMPARE(printed.size(), isCashin ? 1 : 2);
    QCOMPARE(pdfPages(pdf), 1);
    QCOMPARE(answered.size(), 1);
}

void TestCashDocuments::noQuitWhileACashOperationIsOut_data()
{
    QTest::addColumn<bool>("byQuestion");
    QTest::newRow("the window's close") << false;
    QTest::newRow("\"Yes\" in the logout question") << true;
}

// Asked to end while a cash-in waits for the service, the window says why and stays; the cash-in
// the service then takes is recorded and printed, and the next close asks the usual question.
void TestCashDocuments::noQuitWhileACashOperationIsOut()
{
    QFETCH(bool, byQuestion);
    DeskWindow *window = m_world->window();
    const QString pdf = m_world->usePdfPrinter();
    const QPointer<CashBoxOperations> dialog = openCashBox("bAddMoney");
    QVERIFY(dialog);
    enter(dialog, QStringLiteral("Petrova"), QStringLiteral("100.00"));
    QSignalSpy closing(window, &DeskWindow::closeWindow);
    QSignalSpy needPrint(dialog.data(), &CashBoxOperations::needPrint);
    m_service.setDelay(2000);
    m_service.injectFault(CashServiceFault::Delay);
    QTest::mouseClick(child<QPushButton>(dialog, "pushButton"), Qt::LeftButton);
    QVERIFY(dialog->isWaiting());
    QVERIFY(CashHandler::operationOut());
    if (byQuestion) {
        window->showLogoutWidget();
        QVERIFY(m_world->clickShownButton());
    } else {
        QVERIFY(!window->close());
    }
    QCOMPARE(closing.count(), 0);
    QVERIFY(window->isVisible());
    QCOMPARE(m_world->shownDialog()->title(), QStringLiteral("Logout"));
    QCOMPARE(m_world->shownText(), QStringLiteral("A cash operation is waiting for the cash service's answer, so the "
                                                  "program cannot be closed now: the answer would not be recorded at "
                                                  "the desk."));
    QVERIFY(needPrint.wait(kWait));
    QCOMPARE(m_service.cashins().last().amount, QStringLiteral("100.00"));
    QCOMPARE(m_world->env().value("base", "SELECT serverId FROM toBoxOperation WHERE id = 11").toInt(),
             m_service.cashins().last().serverId);
    QCOMPARE(pdfPages(pdf), 1);
    QVERIFY(!CashHandler::operationOut());
    QVERIFY(m_world->clickShownButton());
    QVERIFY(!window->close());
    QCOMPARE(m_world->shownDialog()->title(), QStringLiteral("Logout"));
    QCOMPARE(m_world->shownText(), QStringLiteral("Do you really want to quit?"));
    QVERIFY(m_world->clickShownButton());
    QCOMPARE(closing.count(), 1);
}

QTEST_MAIN(TestCashDocuments)
#include "tst_cashdocuments.moc"
