// Receipts through the main window: the device calls of each case on the test registrator and the
// test receipt printer, fiscal numbers stored only for a closed receipt, every failure logged on
// "DeviceHub" and reported to the operator (also when the scheme finishes right after asking), and
// the system printer's output as a PDF file read back with poppler's tools.
#include "deskworld.h"

#include "cashboxoperations.h"
#include "deskwindow.h"
#include "dialogwidget.h"
#include "memoryappender.h"
#include "printablepaymentreceipt.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include "devicesmanager.h"
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>
#include <QtTest>

#include <functional>

using namespace DeskWorld;

// Checks what happens to a receipt once it reaches the main window. A case arranges devices or a
// PDF printer, passes a PrintablePaymentReceipt to the window directly or through a scheme or the
// cash box, and then looks only at outside results: recorded device calls, stored fiscal numbers,
// log lines, the widget on show and the PDF. init() and cleanup() give each case, and each row of
// deviceCalls(), a World of its own with one payment already stored. receipt() supplies the common
// document, which the cases then alter.
class TestReceiptPrinting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void deviceCalls_data();
    void deviceCalls();
    void systemPrinterSettingOnlyWithoutDevice();
    void plainTextOnOnePage();
    void plainTextInFixedPitch();
    void htmlScaledToThePage();
    void receiptViewReachesNoNetwork();
    void painterFailureKeepsTheFolder();
    void missingSystemPrinterIsReported();
    void pdfFolderTakesEachDocument();
    void receiptWithoutTextIsReported();
    void failureOutlivesTheSchemesFinish();
    void failureReturnsToTheRunningScheme();
    void failureHoldsTheCashBoxUntilItCloses();

private:
    // Gives a readable placeholder instead of dereferencing null when nothing lies over the
    // window, so a failed comparison prints what was there.
    QString shownName() const
    {
        QWidget *shown = world->shownWidget();
        return shown ? shown->objectName() : QStringLiteral("<live window>");
    }
    // The defaults describe a sale to be registered. A paymentId of 0 stands for a document that
    // belongs to no stored payment.
    PrintablePaymentReceipt receipt(qlonglong paymentId, bool needRegister = true, bool isSale = true) const;
    std::unique_ptr<World> world;
    // Id of the payment that init() puts into the store; its user is Anna, so lookups of it have
    // to pass her userId as well.
    qlonglong storedPayment = 0;
};

void TestReceiptPrinting::init()
{
    // reset(new World) builds the new world before it drops the old one. cleanup() has already
    // emptied the pointer, so two worlds never overlap.
    world.reset(new World);
    QVERIFY(world->open());
    storedPayment = world->env().addPayment(HandlerFixture::Anna.userId, 150, 0);
    QVERIFY(storedPayment > 0);
}

void TestReceiptPrinting::cleanup()
{
    world.reset();
}

// The amount is text and appears unchanged in the log lines that deviceCalls() expects.
// printOnDevice is set here, so a case meant for the system printer has to clear it, and an HTML
// case has to set isHtml itself.
PrintablePaymentReceipt TestReceiptPrinting::receipt(qlonglong paymentId, bool needRegister, bool isSale) const
{
    PrintablePaymentReceipt r;
    r.providerName = QStringLiteral("Provider 101");
    r.amount = QStringLiteral("150.00");
    r.text = QStringLiteral("RECEIPT BODY");
    r.needRegister = needRegister;
    r.printOnDevice = true;
    r.isSale = isSale;
    r.paymentId = paymentId;
    r.userId = HandlerFixture::Anna.userId;
    return r;
}

// "failing" names the device call that is made to fail, with an empty string for none, and "flags"
// is the raw printer state. "calls" is the exact sequence expected. A failing call is recorded
// too, so a sequence cut short ends with the call that failed.
void TestReceiptPrinting::deviceCalls_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("needRegister");
    QTest::addColumn<bool>("isSale");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("withPayment");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<bool>("reported");

    // The full sequence of a sale. Rows that stop early take its head: "registration fails" uses
    // mid(0, 5), which is printerState, openCheck, setTextWrap(2), printString and registration.
    const QStringList sale{"printerState", "openCheck", "setTextWrap(2)", "printString", "registration",
                           "payment", "getCheckInfo", "closeCheck"};
    const QString sold = QStringLiteral("Selling successfully completed for provider: Provider 101, with amount: 150.00");
    QTest::newRow("sale") << "fiscal" << true << true << "" << 0 << true << sale << true << sold << false;
    // With payment id 0 the registrator does the same work and the sale is logged as completed,
    // but there is no payment to attach the fiscal numbers to, so nothing is stored and nothing is
    // reported.
    QTest::newRow("sale of no stored payment") << "fiscal" << true << true << "" << 0 << false << sale << false << sold << false;
    QTest::newRow("paper end is still used") << "fiscal" << true << true << "" << 4096 << true << sale << true << sold << false;
    // Failing to read the numbers does not stop the sequence: closeCheck still follows, so the
    // receipt is not left open on the device. The numbers are unknown, so none are stored.
    QTest::newRow("numbers not read") << "fiscal" << true << true << "getCheckInfo" << 0 << true << sale << false
                                      << "fiscalPrinter->getCheckInfo error" << true;
    // Here getCheckInfo succeeded before the close failed. The numbers were known and must still
    // not be stored, because the receipt did not close.
    QTest::newRow("close fails") << "fiscal" << true << true << "closeCheck" << 0 << true << sale << false
                                 << "fiscalPrinter->closeCheck error" << true;
    QTest::newRow("payment fails") << "fiscal" << true << true << "payment" << 0 << true << QStringList(sale.mid(0, 6)) << false
                                   << "fiscalPrinter->payment error" << true;
    QTest::newRow("registration fails") << "fiscal" << true << true << "registration" << 0 << true << QStringList(sale.mid(0, 5))
                                        << false << "fiscalPrinter->registration error" << true;
    QTest::newRow("body not printed") << "fiscal" << true << true << "printString" << 0 << true << QStringList(sale.mid(0, 4))
                                      << false << "fiscalPrinter->print error" << true;
    // A failed opening is answered with newDocument and one more openCheck. The scripted failure
    // hits both attempts, so the sequence ends at the second one and the operator is told.
    QTest::newRow("receipt not opened") << "fiscal" << true << true << "openCheck" << 0 << true
                                        << QStringList{"printerState", "openCheck", "newDocument", "openCheck"} << false
                                        << "fiscalPrinter->open check error" << true;
    // This state ends the job right after printerState, before a receipt is opened, whereas the
    // state 4096 above lets the whole sale run.
    QTest::newRow("paper low") << "fiscal" << true << true << "" << 2048 << true << QStringList{"printerState"} << false
                               << "fiscalPrinter paper less" << true;
    // A return ends with returnAmount: no payment, getCheckInfo or closeCheck follows, and no
    // fiscal numbers are stored for it even when it succeeds.
    const QStringList refund{"printerState", "openCheck", "setTextWrap(2)", "printString", "returnAmount"};
    QTest::newRow("return") << "fiscal" << true << false << "" << 0 << true << refund << false
                            << "Return successfully completed for provider: Provider 101, with amount: 150.00" << false;
    QTest::newRow("return fails") << "fiscal" << true << false << "returnAmount" << 0 << true << refund << false
                                  << "fiscalPrinter->returnAmount error" << true;
    // The unregistered path. It is taken by a registrator when needRegister is false, and by a
    // plain printer even when needRegister is true, since that printer cannot register anything.
    // The empty log line in these rows means the log is not checked.
    const QStringList plain{"printerState", "printString", "feed", "cut"};
    QTest::newRow("copy on the registrator") << "fiscal" << false << true << "" << 0 << true << plain << false << "" << false;
    QTest::newRow("register on a plain printer") << "plain" << true << true << "" << 0 << true << plain << false << "" << false;
    QTest::newRow("plain printer fails") << "plain" << false << true << "printString" << 0 << true
                                         << QStringList{"printerState", "printString"} << false << "printer->print error" << true;
    // The text is already on paper when the cut fails, yet the failure is still reported.
    QTest::newRow("plain printer cannot cut") << "plain" << false << true << "cut" << 0 << true << plain << false
                                              << "printer->cut error" << true;
    QTest::newRow("no device, system printing off") << "none" << true << true << "" << 0 << true << QStringList() << false
                                                    << "No receipt device" << true;
}

void TestReceiptPrinting::deviceCalls()
{
    QFETCH(QString, device);
    QFETCH(bool, needRegister);
    QFETCH(bool, isSale);
    QFETCH(QString, failing);
    QFETCH(int, flags);
    QFETCH(bool, withPayment);
    QFETCH(QStringList, calls);
    QFETCH(bool, stored);
    QFETCH(QString, logLine);
    QFETCH(bool, reported);

    // Stays null for "none", as does callsOf. The failure script is then skipped and an empty list
    // is compared with the expected calls.
    TestDeviceScript *script = nullptr;
    std::function<QStringList()> callsOf;
    if (device == QLatin1String("fiscal")) {
        TestFiscalRegistrator *registrator = world->useRegistrator();
        registrator->setStateFlags(QFlags<DeviceHub::PrinterDevice::PrinterState>(flags));
        script = &registrator->script();
        callsOf = [registrator] { return registrator->calls(); };
    } else if (device == QLatin1String("plain")) {
        TestReceiptPrinter *printer = world->usePrinter();
        printer->setStateFlags(QFlags<DeviceHub::PrinterDevice::PrinterState>(flags));
        script = &printer->script();
        callsOf = [printer] { return printer->calls(); };
    } else {
        world->useNoDevice();
        world->setUseSystemForReceipts(false);
    }
    if (script && !failing.isEmpty())
        script->setFailing(failing);

    DeskWindow *window = world->window();
    // The appender has to exist before the receipt is handed over, or the lines written during
    // printing would be missed.
    Log::MemoryAppender deviceLog(Log::DeviceHub);
    window->onPrintReceipt(receipt(withPayment ? storedPayment : 0, needRegister, isSale));

    QCOMPARE(callsOf ? callsOf() : QStringList(), calls);
    int session = 0;
    int document = 0;
    // Asks about the stored payment even in the row whose receipt carried id 0, which shows that
    // the numbers were not attached to it by mistake. The document number starts at 0 and stays 0
    // when nothing is stored.
    world->store()->getFiscalPayment(storedPayment, HandlerFixture::Anna.userId, session, document);
    QCOMPARE(document != 0, stored);
    if (!logLine.isEmpty())
        QVERIFY2(deviceLog.contains(logLine), qPrintable(deviceLog.messages().join('\n')));
    DialogWidget *shown = world->shownDialog();
    // Works in both directions: a success row fails if the report appears, and a failure row fails
    // if it does not. A dialog with another object name does not count as the report.
    QCOMPARE(shown && shown->objectName() == QLatin1String("printFailure"), reported);
}

void TestReceiptPrinting::systemPrinterSettingOnlyWithoutDevice()
{
    const QString file = world->usePdfPrinter();
    world->setUseSystemForReceipts(true);
    TestReceiptPrinter *printer = world->usePrinter();
    DeskWindow *window = world->window();
    // Both targets are available here. The device must get the text and the PDF must not even be
    // created, although system printing is switched on.
    window->onPrintReceipt(receipt(storedPayment, false));
    QCOMPARE(printer->printed(), QStringList{"RECEIPT BODY"});
    QVERIFY(!QFile::exists(file));

    // The device is taken away while the same window lives on, so the choice of printer has to be
    // made for each receipt and not once for the window.
    world->useNoDevice();
    window->onPrintReceipt(receipt(storedPayment, false));
    QVERIFY(pdfText(file).contains(QLatin1String("RECEIPT BODY")));
}

void TestReceiptPrinting::plainTextOnOnePage()
{
    // 200 lines on a page 800 high leave 4 units for each line, so the text fits on one page only
    // if it is scaled down.
    const QString file = world->usePdfPrinter(600, 800);
    PrintablePaymentReceipt document = receipt(0, false);
    document.printOnDevice = false;
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("LINE%1").arg(i);
    document.text = lines.join('\n');
    world->window()->onPrintReceipt(document);

    QCOMPARE(pdfPages(file), 1);
    const QString text = pdfText(file);
    QVERIFY(text.contains(QLatin1String("LINE1")));
    // Margin 0: the first line starts at the page's left edge.
    QVERIFY2(text.startsWith(QLatin1String("LINE1")), qPrintable(text.left(80)));
    QVERIFY(!world->shownDialog());
}

// The amounts of a text receipt stand in one column behind labels of different widths, as the
// template lines them up with blanks.
void TestReceiptPrinting::plainTextInFixedPitch()
{
    const QString file = world->usePdfPrinter(600, 800);
    PrintablePaymentReceipt document = receipt(0, false);
    document.printOnDevice = false;
    // Each amount starts after 14 characters: 8 + 6 blanks, 9 + 5 blanks and 13 + 1 blank. The
    // labels differ in width, so the amounts line up only if every character, blanks included, has
    // the same advance.
    document.text = QStringLiteral("Принято:      1500.00 руб.\n"
                                   "Комиссия:     25.50 руб.\n"
                                   "К зачислению: 1474.50 руб.\n");
    world->window()->onPrintReceipt(document);

    const QStringList fonts = pdfFonts(file);
    QVERIFY(!fonts.isEmpty());
    // Looks for the name inside the font's name, because fonts embedded in a PDF commonly carry a
    // subset prefix.
    for (const QString &font : fonts)
        QVERIFY2(font.contains(QLatin1String("DejaVuSansMono")), qPrintable(fonts.join(' ')));
    const QHash<QString, double> lefts = pdfWordLefts(file);
    QVERIFY(lefts.contains(QStringLiteral("Принято:")));
    // A missing word yields -1, which lies left of the label and fails the next check. In the loop
    // below, -1 is likewise too far from the column to pass.
    const double column = lefts.value(QStringLiteral("1500.00"), -1);
    QVERIFY(column > lefts.value(QStringLiteral("Принято:")));
    for (const char *amount : {"25.50", "1474.50"}) {
        const double left = lefts.value(QLatin1String(amount), -1);
        QVERIFY2(qAbs(left - column) < 0.5, qPrintable(QStringLiteral("%1 at %2, 1500.00 at %3").arg(amount).arg(left).arg(column)));
    }
}

void TestReceiptPrinting::htmlScaledToThePage()
{
    const QString file = world->usePdfPrinter(2000, 3000);
    PrintablePaymentReceipt document = receipt(0, false);
    document.printOnDevice = false;
    document.isHtml = true;
    document.text = QStringLiteral("<html><body style=\"margin:0\">"
                                   "<div style=\"width:1000px;height:1000px;background:#ff0000\"></div></body></html>");
    world->window()->onPrintReceipt(document);

    QCOMPARE(pdfPages(file), 1);
    const QImage page = pdfImage(file);
    QVERIFY(!page.isNull());
    // Takes fractions of the page, so the checks do not depend on the resolution of the rendered
    // image. Multiplying by size - 1 keeps the fraction 1.0 on the last pixel. The colour limits
    // leave room for rendering differences.
    const auto red = [&page](double x, double y) {
        const QColor colour = page.pixelColor(int(x * (page.width() - 1)), int(y * (page.height() - 1)));
        return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
    };
    // Zoom 2, the smaller of 2000 / 1000 and 3000 / 1000: the receipt fills the page's width and two
    // thirds of its height.
    QVERIFY(red(0.02, 0.05));
    // Without scaling, the 1000 pixel block would end at half of the 2000 pixel page, so red at
    // 0.97 proves the zoom across the width.
    QVERIFY(red(0.97, 0.05));
    QVERIFY(red(0.97, 0.62));
    // The block should end at 2000 / 3000, about 0.67 of the height. 0.62 lies inside and 0.72
    // below it; a zoom of 3 would have coloured this point too.
    QVERIFY(!red(0.5, 0.72));
}

void TestReceiptPrinting::receiptViewReachesNoNetwork()
{
    // Listens on a free local port and accepts nothing, so any attempt to load the image would
    // stay visible as a pending connection.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString remote = QStringLiteral("http://127.0.0.1:%1/logo.png").arg(server.serverPort());
    const QString file = world->usePdfPrinter(600, 800);
    PrintablePaymentReceipt document = receipt(0, false);
    document.printOnDevice = false;
    document.isHtml = true;
    // The green block is the receipt's own content, the image tempts the view onto the network,
    // and the script would add a black block far larger than the page.
    document.text = QStringLiteral("<html><body style=\"margin:0\">"
                                   "<div style=\"width:300px;height:100px;background:#00ff00\"></div>"
                                   "<img src=\"%1\"><script>document.write('<div style=\"width:3000px;"
                                   "height:3000px;background:#000000\"></div>');</script></body></html>").arg(remote);
    world->window()->onPrintReceipt(document);

    const QImage page = pdfImage(file);
    QVERIFY(!page.isNull());
    // qGray of pure green is 255 * 16 / 32 = 127, of white 255 and of black 0. The limit of 100 in
    // the scan below therefore accepts the receipt's own block wherever it ends and rejects the
    // script's black.
    const QColor corner = page.pixelColor(2, 2);
    QVERIFY(corner.green() > 200 && corner.red() < 60);
    // No script ran: nothing dark below the receipt's own block.
    for (int y = page.height() / 2; y < page.height(); y += 4)
        for (int x = 0; x < page.width(); x += 4)
            QVERIFY(qGray(page.pixel(x, y)) > 100);

    QWebView *view = nullptr;
    // The view is not handed out by the window, so it is looked up among the application's
    // top-level widgets. This relies on it still existing after the print.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto candidate = qobject_cast<QWebView *>(widget))
            view = candidate;
    }
    QVERIFY(view);
    QVERIFY(!view->settings()->testAttribute(QWebSettings::JavascriptEnabled));
    QVERIFY(!view->settings()->testAttribute(QWebSettings::PluginsEnabled));
    QVERIFY(!view->settings()->testAttribute(QWebSettings::LocalContentCanAccessRemoteUrls));
    // Asks through the view's own access manager, which shows that the manager itself refuses the
    // request and that the image was not merely skipped by the page.
    QNetworkReply *reply = view->page()->networkAccessManager()->get(QNetworkRequest(QUrl(remote)));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    QVERIFY(reply->error() != QNetworkReply::NoError);
    reply->deleteLater();
    QVERIFY(!server.hasPendingConnections());
    // Waits a little longer, so that a connection arriving late is noticed as well.
    QVERIFY(!server.waitForNewConnection(200));
}

void TestReceiptPrinting::painterFailureKeepsTheFolder()
{
    world->usePdfPrinter(600, 800);
    // The folder does not exist, so the output file cannot be created and painting cannot begin.
    world->pdfPrinter()->setOutputFileName(world->folder() + QStringLiteral("/no/such/folder/out.pdf"));
    QVERIFY(QDir::setCurrent(world->folder()));
    // Plain text and HTML are both tried, since each has to notice the failed start.
    for (bool html : {false, true}) {
        PrintablePaymentReceipt document = receipt(0, false);
        document.printOnDevice = false;
        document.isHtml = html;
        // The previous round left the process in the application's folder. Without moving away
        // again, the comparison below would hold in the second round whatever the print did.
        QVERIFY(QDir::setCurrent(world->folder()));
        world->window()->onPrintReceipt(document);
        QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
        QVERIFY(world->shownText().contains(QLatin1String("could not be started")));
        QVERIFY(world->clickShownButton());
        QVERIFY(!world->shownWidget());
    }
}

void TestReceiptPrinting::missingSystemPrinterIsReported()
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        QSKIP("this machine has a default printer");
    DeviceHub::DevicesManager::instance()->useSystemPrinter(nullptr);
    DeviceHub::DevicesManager::instance()->setSystemPrinter(QStringLiteral("no such printer"));
    Log::MemoryAppender deviceLog(Log::DeviceHub);
    PrintablePaymentReceipt document = receipt(0, false);
    document.printOnDevice = false;
    world->window()->onPrintReceipt(document);
    QVERIFY(deviceLog.contains(QStringLiteral("System printer not found")));
    QVERIFY(world->shownText().contains(QLatin1String("no system printer")));
}

// A folder named as the system printer: each document becomes a PDF file of its own there.
void TestReceiptPrinting::pdfFolderTakesEachDocument()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString printed = folder.filePath(QStringLiteral("printed"));
    QVERIFY(QDir().mkpath(printed));
    // A file of an earlier run is kept.
    QFile earlier(printed + QStringLiteral("/document-0001.pdf"));
    // write() returns the number of bytes, 7 for "earlier". The file is closed before printing and
    // the same object is opened again below to prove its content unchanged.
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    earlier.close();
    DeviceHub::DevicesManager::instance()->useSystemPrinter(nullptr);
    DeviceHub::DevicesManager::instance()->setSystemPrinter(printed);
    // document-0001.pdf is taken, so the two receipts must get 0002 and 0003, in the order they
    // were printed.
    for (const QString &body : {QStringLiteral("FIRST RECEIPT"), QStringLiteral("SECOND RECEIPT")}) {
        PrintablePaymentReceipt document = receipt(0, false);
        document.printOnDevice = false;
        document.text = body;
        world->window()->onPrintReceipt(document);
    }
    // The setting is made on the shared manager, while the temporary folder is deleted when this
    // case returns, so the name is withdrawn here.
    DeviceHub::DevicesManager::instance()->setSystemPrinter(QString());
    QVERIFY(!world->shownDialog());
    QCOMPARE(QDir(printed).entryList(QDir::Files, QDir::Name),
             QStringList({"document-0001.pdf", "document-0002.pdf", "document-0003.pdf"}));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    QVERIFY(pdfText(printed + QStringLiteral("/document-0002.pdf")).contains(QLatin1String("FIRST RECEIPT")));
    QVERIFY(pdfText(printed + QStringLiteral("/document-0003.pdf")).contains(QLatin1String("SECOND RECEIPT")));
}

// A scheme that could make no receipt text (no template) hands it over empty: the operator is told.
void TestReceiptPrinting::receiptWithoutTextIsReported()
{
    const QString file = world->usePdfPrinter();
    PrintablePaymentReceipt document = receipt(storedPayment, false);
    document.text.clear();
    world->window()->onPrintReceipt(document);
    DialogWidget *shown = world->shownDialog();
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), QStringLiteral("printFailure"));
    QVERIFY2(world->shownText().contains(QLatin1String("No receipt was printed for \"Provider 101\"")),
             qPrintable(world->shownText()));
    // A PDF printer was ready, so a missing file means that the empty text was stopped before
    // printing and no blank page came out.
    QVERIFY(!QFile::exists(file));
}

void TestReceiptPrinting::failureOutlivesTheSchemesFinish()
{
    QVERIFY(world->addProvider(QStringLiteral("101"), {QStringLiteral("default")}));
    resetScheme(QStringLiteral("default"));
    TestFiscalRegistrator *registrator = world->useRegistrator();
    // closeCheck is the last call of a sale, so everything before it has succeeded when the
    // failure is raised.
    registrator->script().setFailing(QStringLiteral("closeCheck"));
    DeskWindow *window = world->window();
    // The counter is compared with its value before the copy, so the check does not rely on it
    // starting at 0.
    const int stops = counter(QStringLiteral("default"), "stops");

    // The copy finishes its scheme 100 ms after the receipt and takes the overlay down with it.
    window->onCopyRecipe(storedPayment, HandlerFixture::Anna.userId, true);
    // Checked without waiting: the device has been through the whole sequence by the time
    // onCopyRecipe() returns, and the scheme finishes only afterwards.
    QCOMPARE(registrator->script().count(QStringLiteral("closeCheck")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(counter(QStringLiteral("default"), "stops"), stops + 1, 10000);
    // Lets events that the scheme's finish has queued run first, so the report is looked at after
    // the overlay was taken down.
    QTest::qWait(0);
    DialogWidget *shown = world->shownDialog();
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), QStringLiteral("printFailure"));
    QVERIFY(world->shownText().contains(QLatin1String("not closed")));
    QVERIFY(shown->informativeText().contains(QLatin1String("print the receipt again")));
    QVERIFY(world->clickShownButton());
    QVERIFY(!world->shownWidget());
}

void TestReceiptPrinting::failureReturnsToTheRunningScheme()
{
    QVERIFY(world->addProvider(QStringLiteral("101"), {QStringLiteral("default")}));
    resetScheme(QStringLiteral("default"));
    TestFiscalRegistrator *registrator = world->useRegistrator();
    registrator->script().setFailing(QStringLiteral("registration"));
    DeskWindow *window = world->window();
    window->onProviderSelected(QStringLiteral("101"));
    QVERIFY(world->shownWidget());
    QCOMPARE(shownName(), QStringLiteral("defaultWidget"));

    // Has the test scheme emit the receipt itself, so it takes the route of a running scheme. The
    // call is direct, and the report is expected as soon as it returns. The true result only says
    // that the method was found and called.
    QVERIFY(QMetaObject::invokeMethod(scheme(QStringLiteral("default")).data(), "emitReceipt",
                                      Q_ARG(qlonglong, storedPayment), Q_ARG(double, 150.0), Q_ARG(bool, true)));
    QCOMPARE(world->shownDialog()->objectName(), QStringLiteral("printFailure"));
    // An error window asked for meanwhile waits under the report.
    window->showErrorMessage(QStringLiteral("Later error"));
    QCOMPARE(world->shownDialog()->objectName(), QStringLiteral("printFailure"));
    // The first click closes the report and reveals the waiting error; the second closes that
    // error. The scheme's form does not return after this, which is why the next part has to show
    // it again.
    QVERIFY(world->clickShownButton());
    QCOMPARE(world->shownText(), QStringLiteral("Later error"));
    QVERIFY(world->clickShownButton());
    QVERIFY(!world->shownWidget());

    // Without anything asked for in between, closing the report brings the scheme's form back.
    QVERIFY(QMetaObject::invokeMethod(scheme(QStringLiteral("default")).data(), "showForm"));
    QCOMPARE(shownName(), QStringLiteral("defaultWidget"));
    QVERIFY(QMetaObject::invokeMethod(scheme(QStringLiteral("default")).data(), "emitReceipt",
                                      Q_ARG(qlonglong, storedPayment), Q_ARG(double, 150.0), Q_ARG(bool, true)));
    QVERIFY(world->clickShownButton());
    QCOMPARE(shownName(), QStringLiteral("defaultWidget"));
    // Ends the scheme from its own side, after which nothing may remain over the window.
    QVERIFY(QMetaObject::invokeMethod(scheme(QStringLiteral("default")).data(), "finish", Q_ARG(bool, false)));
    QVERIFY(!world->shownWidget());
}

// A cash order that was not printed: the cash box waits under the report, its late close included,
// comes back when the report is closed and goes once the operator closes it.
void TestReceiptPrinting::failureHoldsTheCashBoxUntilItCloses()
{
    DeskWindow *window = world->window();
    window->showCashBoxOperations();
    // A QPointer turns null when the widget is deleted, so the checks below can tell a hidden cash
    // box from a destroyed one.
    const QPointer<CashBoxOperations> cashBox = qobject_cast<CashBoxOperations *>(world->shownWidget());
    QVERIFY(cashBox);
    PrintablePaymentReceipt order = receipt(0, false);
    // An empty text is enough to make printing fail, with no device to arrange.
    order.text.clear();
    emit cashBox->needPrint(order);
    QCOMPARE(shownName(), QStringLiteral("printFailure"));
    emit cashBox->hideForm();
    // Gives a deletion queued by hideForm time to run. The cash box must survive it, as it still
    // waits under the report.
    QTest::qWait(50);
    QVERIFY(cashBox);
    QVERIFY(world->clickShownButton());
    QCOMPARE(world->shownWidget(), cashBox.data());
    // The close request made under the report must not take effect late either, once the cash box
    // is back on show.
    QTest::qWait(50);
    QVERIFY(cashBox);
    // From here the close comes from the operator and has to work, so the button itself is clicked
    // and no signal is emitted by hand.
    QTest::mouseClick(cashBox->findChild<QPushButton *>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
    QVERIFY(!world->shownWidget());
    // Waits, because the widget may be deleted only after control returns to the event loop.
    QTRY_VERIFY(!cashBox);
}

// The class is declared in this source file, so its generated moc code has to be included after
// it; without that the meta-object would be missing at link time.
QTEST_MAIN(TestReceiptPrinting)
#include "tst_receiptprinting.moc"
