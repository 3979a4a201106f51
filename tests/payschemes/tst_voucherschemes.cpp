// The voucher, travel-contract and document-backed schemes under the main window's own hosting:
// plug-ins from the build's "plugins" folder, the real store, handler and transport against the
// loopback test gateway, the test fiscal registrator, receipts from the test's own template.
#include "abstracthandler.h"
#include "abstractpaymentprocess.h"
#include "basewidget.h"
#include "carpricescheme.h"
#include "deskwindow.h"
#include "devicesmanager.h"
#include "documenttemplate.h"
#include "formdriver.h"
#include "identworld.h"
#include "labelfieldview.h"
#include "log.h"
#include "memoryappender.h"
#include "paymentprocessstatus.h"
#include "pluginsmanager.h"
#include "response.h"
#include "schemeworld.h"
#include "storefixture.h"
#include "testfiscalregistrator.h"
#include "testframefeed.h"
#include "utillity.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace FormDriver;
using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// The field list has no line break after it because each field line brings its own. receipt()
// builds the same text by hand, so a change here has to be made there too.
const QString Template = QStringLiteral("%%providerName%%\n%%fieldList%%Amount: %%amount%%\n"
                                        "Commission: %%commission%%\nTo pay: %%toPay%%\nNo %%transactionID%%\n");
// Distinctive enough to be searched for in receipts and logs.
const QString Pin = QStringLiteral("1234-5678-9012");
// The capital S in Serial and the accented letter in its value have to come out on the receipt
// unchanged.
const QString VoucherJson = QStringLiteral("{\"airtime\":\"110\",\"expire\":\"2027-01-31\",\"face\":\"100\","
                                           "\"instruction\":\"Dial *100*PIN#\",\"pin\":\"%1\",\"Serial\":\"Š-77\"}")
                                .arg(Pin);

// Money as the receipt prints it: two decimals, a blank and the currency sign.
QString money(qint64 cents)
{
    // The amount becomes a floating-point number just for printing: 10140 gives 101.40 and the
    // currency sign.
    return QString::number(double(cents) / 100, 'f', 2) + QString::fromUtf8(" ₽");
}

// Starts as a text field with an empty pattern and is then retyped, so everything but the type
// comes from textField().
Field imageField(const QString &name, const QString &caption)
{
    Field field = textField(name, caption, QString(), false);
    field.type = QStringLiteral("image");
    return field;
}

// The amount is what the customer hands over, commission included, and the to-pay line is the
// difference: 10140 and 140 print 101.40, 1.40 and 100.00. Each line in the fields text must end
// with its own line break. The id is filled in by a second pass, so a percent sign followed by a
// digit in the provider or fields text would be taken for a place marker.
QString receipt(const QString &provider, const QString &fields, qint64 amount, qint64 commission, qlonglong id)
{
    return QStringLiteral("%1\n%2Amount: %3\nCommission: %4\nTo pay: %5\nNo %6\n")
        .arg(provider, fields, money(amount), money(commission), money(amount - commission))
        .arg(id);
}

} // namespace

// Drives whole sales through the desk window and checks what reached the screen, the store, the
// gateway and the printer. Each case gets a new world, window and fiscal registrator from init().
// A case scripts the gateway, fetches its scheme with prepareScheme(), selects a provider and
// works the forms by object name; runUntilState() then carries a stored payment on to the state
// the case expects. The scheme objects live in a process-wide registry and outlast a case, so
// their state and connections have to be settled between cases.
class TestVoucherSchemes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void voucherSale();
    void noVouchers_data();
    void noVouchers();
    void travelContractInParts();
    void travelContractWithoutMaximum();
    void documentsFromFiles();
    void voucherPayAnswerLost_data();
    void voucherPayAnswerLost();
    void voucherClosedWhilePaying_data();
    void voucherClosedWhilePaying();
    void voucherPollLimit();
    void voucherRefusedForGood_data();
    void voucherRefusedForGood();
    void voucherPutBackAfterALostAnswer();
    void vouchersReplyAfterClose();
    void vouchersReplyAfterTimeLimit();
    void refusalsStoreNothing_data();
    void refusalsStoreNothing();
    void travelPartRefusedByStore();
    void travelCheckRefused();
    void travelCommissionOverTheParts_data();
    void travelCommissionOverTheParts();
    void documentsPrecheckAndGoneDocument();
    void documentsFromScannerAndCamera_data();
    void documentsFromScannerAndCamera();

private:
    // A voucher run up to its pay form, the gateway listing one voucher of face 100.
    bool openVoucherForm();
    // Presses the pay button of the form openVoucherForm() left open. Gives the new payment's id,
    // or 0 unless the store then holds exactly one payment.
    qlonglong payVoucher();
    // Gives null when no scheme of that name can be had, so callers check the result before going
    // on.
    QSharedPointer<AbstractPaymentProcess> prepareScheme(const QString &name);
    // Looks among the window's visible children and gives null when none has the name; form() and
    // dialogShown() build on it.
    QWidget *shown(const QString &objectName) const;
    PaymentWidget *form(const QString &objectName) const;
    DialogWidget *dialogShown(const QString &objectName) const;

    // Lives as long as the test object, because SANE_CONFIG_DIR points into it for the whole run.
    QTemporaryDir sane;
    // The store, settings, handler environment and gateway of one case. The window is built on a
    // user from it, so the world is made first and dropped last.
    std::unique_ptr<SchemeWorld::World> world;
    std::unique_ptr<DeskWindow> window;
    QSharedPointer<TestFiscalRegistrator> fiscal;
    QSharedPointer<AbstractPaymentProcess> process;
    // One entry for each end of a run, true for success. Cases compare the whole list, so a second
    // finish fails as plainly as a wrong one.
    QList<bool> finishes;
};

void TestVoucherSchemes::initTestCase()
{
    // SANE's "test" backend, ours alone (no trailing colon: the system's folders are not searched).
    QVERIFY(sane.isValid());
    // Set before the plug-ins load, so that SANE finds this folder whenever a plug-in first starts
    // it.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(sane.path()));
    IdentWorld::configureScanner(sane.path(), {});
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    // Depth and folder are set first, since loadPlugins() takes no arguments of its own.
    manager->setSearchDeep(1);
    manager->setPluginPath(QStringLiteral(SCHEME_PLUGIN_DIR));
    manager->loadPlugins();
}

// The order matters: the world has to be open before settings, template and providers can be
// written to it, and the providers have to be there before the window is built on the world's
// user.
void TestVoucherSchemes::init()
{
    world.reset(new SchemeWorld::World);
    QString error;
    QVERIFY2(world->open(error), qPrintable(error));
    // The messages and captions the cases compare are English, and the receipt template below is
    // written for the same language.
    world->settings()->setValue(SettingKey::main__language, QStringLiteral("en"));
    QVERIFY(world->writeTemplate(QStringLiteral("en"), QStringLiteral("check_payment.tmp"), Template));
    FieldList phone;
    // The voucher cases leave the phone empty and still reach the pay form and pay.
    phone.append(textField(QStringLiteral("phone"), QStringLiteral("Phone"), QStringLiteral("^\\d+$"), false));
    FieldList contract;
    contract.append(textField(QStringLiteral("contract"), QStringLiteral("Contract"), QStringLiteral("^\\d+$")));
    FieldList documents;
    documents.append(textField(QStringLiteral("account"), QStringLiteral("Account"), QStringLiteral("^\\d+$")));
    documents.append(imageField(QStringLiteral("passcan"), QStringLiteral("Passport")));
    documents.append(imageField(QStringLiteral("docscan"), QStringLiteral("Contract")));
    // Limits and commissions are given in whole currency units, not cents: 1.40 is the commission
    // on each payment, 1 and 15000 the smallest and largest payment.
    QVERIFY(world->addProvider(makeProvider("vpin", "Voucher shop", "pin", phone, 0, 0, 1.40, 1, 15000, false)));
    QVERIFY(world->addProvider(makeProvider("vtour", "Travel", "itur", contract, 0, 0, 0, 10, 15000, true)));
    // A fixed commission of 50 and, on the next provider, 1 percent plus 10.
    // travelCommissionOverTheParts() uses both to show that a split payment carries the commission
    // once.
    QVERIFY(world->addProvider(makeProvider("vtourfix", "Travel", "itur", contract, 0, 0, 50, 10, 15000, true)));
    QVERIFY(world->addProvider(makeProvider("vtourpct", "Travel", "itur", contract, 1, 0, 10, 10, 15000, true)));
    // A catalogue entry without a maximum.
    QVERIFY(world->addProvider(makeProvider("vtournomax", "Travel", "itur", contract, 0, 0, 0, 10, 0, true)));
    QVERIFY(world->addProvider(makeProvider("vcar", "Car dealer", "carprice", documents, 0, 0, 1.40, 1, 15000,
                                            false)));
    // Document files of an earlier case are not this one's.
    QDir(IdentWorld::documents()).removeRecursively();
    fiscal.reset(new TestFiscalRegistrator);
    // Receipts go to the default printer, so from here on they are collected by the test
    // registrator.
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(fiscal);
    window.reset(new DeskWindow(world->env().user(world->userId())));
    window->resize(1024, 768);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Cleared last, so that a finish recorded while the previous case was being taken down does
    // not count for this one.
    finishes.clear();
}

// Takes things down from the top: the scheme stops while its window and store still exist, then
// the window goes, then the printer. The device manager is given an empty pointer first, so that
// it does not hold on to the registrator of a finished case.
void TestVoucherSchemes::cleanup()
{
    if (process)
        process->stop();
    process.reset();
    window.reset();
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(QSharedPointer<DeviceHub::PrinterDevice>());
    fiscal.reset();
    // One turn of the event loop lets queued calls and deferred deletions run while the world is
    // still there.
    QTest::qWait(0);
    world.reset();
}

// Registers the plug-in under its name on first use and takes the same object from the registry
// afterwards, so a later case meets the scheme an earlier one has used.
QSharedPointer<AbstractPaymentProcess> TestVoucherSchemes::prepareScheme(const QString &name)
{
    InstanceHolder *registry = InstanceHolder::instance();
    if (!registry->haveName(name))
        registry->put(name, PluginsSystem::PluginsManager::instance()->plugin(name));
    process = registry->get<AbstractPaymentProcess>(name);
    if (process) {
        // The scheme may still carry the connection of an earlier case. Without this, one finish
        // would be recorded once per earlier preparation.
        disconnect(process.data(), &UserFlow::processFinished, this, nullptr);
        connect(process.data(), &UserFlow::processFinished, this, [this](bool ok) { finishes << ok; });
    }
    return process;
}

// A scheme may leave hidden forms of the same name in the window, so the first visible one is
// taken, not the first found. Callers look it up again after each step that may change the form.
QWidget *TestVoucherSchemes::shown(const QString &objectName) const
{
    for (QWidget *candidate : window->findChildren<QWidget *>(objectName)) {
        if (candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

PaymentWidget *TestVoucherSchemes::form(const QString &objectName) const
{
    // The cast passes null through and also gives null for a widget of another class, so a null
    // result covers both "not shown" and "not a payment form".
    return qobject_cast<PaymentWidget *>(shown(objectName));
}

DialogWidget *TestVoucherSchemes::dialogShown(const QString &objectName) const
{
    return qobject_cast<DialogWidget *>(shown(objectName));
}

void TestVoucherSchemes::voucherSale()
{
    // Half a cent cannot be charged, so of these three vouchers two are left to choose from.
    world->gateway()->setOperationXml(QStringLiteral("vouchers"),
                                      QStringLiteral("<vouchers><voucher face=\"100\" airtime=\"110\"/>"
                                                     "<voucher face=\"0.005\" airtime=\"1\"/>"
                                                     "<voucher face=\"250\" airtime=\"260\"/></vouchers>"));
    // The handler sends a payment with its cash-in first: the answer that pays it carries the PIN.
    for (const QString &operation : {QStringLiteral("cashin"), QStringLiteral("pay")})
        world->gateway()->setPaymentParameters(operation, 0, {Attribute(QStringLiteral("voucher"), VoucherJson)});
    // Attached before the scheme starts, so that the whole sale is covered. Each appender listens
    // to one logger.
    QList<std::shared_ptr<Log::MemoryAppender>> logs;
    for (const char *logger : {Log::DefaultLogger, Log::GateLogger, Log::SqlLogger, Log::DeviceHub,
                               Log::DatabaseUpdater})
        logs << std::make_shared<Log::MemoryAppender>(QString::fromLatin1(logger));

    QVERIFY(prepareScheme(QStringLiteral("pin")));
    window->onProviderSelected(QStringLiteral("vpin"));
    // The form opens once the gateway has answered with its voucher list, hence the long limit.
    QTRY_VERIFY_WITH_TIMEOUT(form("pinPaymentForm"), 20000);
    PaymentWidget *pay = form("pinPaymentForm");
    // Face 100 with 1.40 on top; the voucher of half a cent is not offered.
    QCOMPARE(centsOf(amountEdit(pay)), qint64(10140));
    QCOMPARE(centsOf(toPayEdit(pay)), qint64(10000));
    auto *nomination = fieldView(pay, QStringLiteral("nomination"));
    QVERIFY(nomination);
    const QList<QComboBox *> boxes = nomination->findChildren<QComboBox *>();
    QCOMPARE(boxes.size(), 1);
    // Faces 100 and 250; the 0.005 one is gone.
    QCOMPARE(boxes.first()->count(), 2);
    // A double click and then Return, as an impatient operator would press: one payment may come
    // of it, which the row count below checks.
    doubleClick(button(pay, QStringLiteral("pushButton")));
    QTest::keyClick(pay, Qt::Key_Return);
    QCOMPARE(world->paymentRows(), 1);
    const qlonglong ptId = world->lastPaymentId();
    QVERIFY(dialogShown(QStringLiteral("pinWaitForm")));
    QCOMPARE(dialogShown(QStringLiteral("pinWaitForm"))->icon().toImage(), QPixmap(QStringLiteral(":/forms/wait.png")).toImage());
    // The payment reaches its final state in the store first. The scheme learns of it at its next
    // poll, so the finish is waited for separately.
    QVERIFY(world->runUntilState(ptId, PaymentStateCode::PsOk));
    QTRY_COMPARE_WITH_TIMEOUT(finishes.size(), 1, 10000);
    // Time for a second finish to show itself, should there be one.
    QTest::qWait(200);
    QCOMPARE(finishes, QList<bool>{true});

    const QList<TestFiscalRegistrator::Receipt> receipts = fiscal->receipts();
    QCOMPARE(receipts.size(), 1);
    // The fiscal item carries the sum with commission, 101.40, not the face of 100.
    QCOMPARE(receipts.first().items, QStringList{QStringLiteral("Voucher shop|101.40|1")});
    // The block has its own order, neither that of the JSON text nor that of the sorted names. The
    // instruction is printed without a label, and the face is left out.
    const QString block = QStringLiteral("\n   Voucher\nairtime:  110\nSerial:  Š-77\npin:  %1\n"
                                         "expire:  2027-01-31\nDial *100*PIN#\n")
                              .arg(Pin);
    QCOMPARE(receipts.first().texts.join(QString()), receipt("Voucher shop", block, 10140, 140, ptId));
    QCOMPARE(world->ledgerOf(ptId).size(), 1);
    // The PIN is as good as money, so it may appear on the receipt but in none of the five logs.
    for (const auto &log : logs)
        QVERIFY2(!log->contains(Pin), "the PIN reached a log");
}

void TestVoucherSchemes::noVouchers_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << "<vouchers/>" << "Sorry, currently there are no available voucher";
    // A negative face, a word and a number beyond the range of a double: each entry is dropped,
    // and a list with nothing left in it ends like an empty one.
    QTest::newRow("no face in whole cents")
        << "<vouchers><voucher face=\"-5\" airtime=\"1\"/><voucher face=\"abc\"/><voucher face=\"1e400\"/></vouchers>"
        << "Sorry, currently there are no available voucher";
}

// With nothing to sell the run stops at an error form: no payment is stored, and the run ends as
// failed once the operator has closed the form.
void TestVoucherSchemes::noVouchers()
{
    QFETCH(QString, xml);
    QFETCH(QString, message);
    world->gateway()->setOperationXml(QStringLiteral("vouchers"), xml);
    QVERIFY(prepareScheme(QStringLiteral("pin")));
    window->onProviderSelected(QStringLiteral("vpin"));
    QTRY_VERIFY_WITH_TIMEOUT(dialogShown(QStringLiteral("errorForm")), 20000);
    QCOMPARE(dialogShown(QStringLiteral("errorForm"))->getTextLabel()->text(), message);
    QVERIFY(!dialogShown(QStringLiteral("errorForm"))->informativeText().isEmpty());
    QCOMPARE(world->paymentRows(), 0);
    click(button(dialogShown(QStringLiteral("errorForm")), QStringLiteral("pushButton")));
    QTRY_COMPARE(finishes, QList<bool>{false});
}

// Follows one contract from the check, which tells the sum due, to the three payments it is split
// into. The check is a stored payment of its own, so the parts take the ids after it.
void TestVoucherSchemes::travelContractInParts()
{
    // The name holds markup on purpose: the pay form has to show it as typed and not draw it.
    world->gateway()->setPaymentParameters(QStringLiteral("check"), 0,
                                           {Attribute(QStringLiteral("dogovor_name"), QStringLiteral("<img src=x>")),
                                            Attribute(QStringLiteral("dogovor_surname"), QStringLiteral("Ivanova")),
                                            Attribute(QStringLiteral("rur_charge"), QStringLiteral("30005.10"))});
    QVERIFY(prepareScheme(QStringLiteral("itur")));
    window->onProviderSelected(QStringLiteral("vtour"));
    QTRY_VERIFY(form("iturFindForm"));
    typeField(form("iturFindForm"), QStringLiteral("contract"), QStringLiteral("4455"));
    doubleClick(button(form("iturFindForm"), QStringLiteral("pushButton")));
    // The double click stored one check, not two.
    QCOMPARE(world->paymentRows(), 1);
    const qlonglong checkId = world->lastPaymentId();
    QVERIFY(world->runUntilState(checkId, PaymentStateCode::PsChecked));
    QTRY_VERIFY_WITH_TIMEOUT(form("iturPaymentForm"), 10000);
    PaymentWidget *pay = form("iturPaymentForm");
    QStringList lines;
    for (LabelFieldView *row : pay->findChildren<LabelFieldView *>()) {
        // Each row is checked, not just the one with the markup, because any of them may show text
        // the gateway sent.
        QCOMPARE(row->textLabel()->textFormat(), Qt::PlainText);
        lines << row->textLabel()->text();
    }
    QVERIFY2(lines.contains(QStringLiteral("<img src=x>")), qPrintable(lines.join('|')));
    QVERIFY(lines.contains(QStringLiteral("Ivanova")));
    QCOMPARE(centsOf(amountEdit(pay)), qint64(3000510));

    doubleClick(button(pay, QStringLiteral("pushButton")));
    QTest::keyClick(pay, Qt::Key_Return);
    // The check plus three parts, although the button was double-clicked and Return pressed after
    // it.
    QCOMPARE(world->paymentRows(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(finishes.size(), 1, 5000);
    QTest::qWait(200);
    QCOMPARE(finishes, QList<bool>{true});
    const QList<TestFiscalRegistrator::Receipt> receipts = fiscal->receipts();
    QCOMPARE(receipts.size(), 3);
    // Two full parts of 15000.00 would leave 5.10, below the provider's minimum of 10.00. The
    // second part gives up 4.90, which makes 14995.10 and 10.00.
    const QList<qint64> parts{1500000, 1499510, 1000};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(receipts.at(i).items,
                 QStringList{QStringLiteral("Travel|%1|1").arg(QString::number(parts.at(i) / 100.0, 'f', 2))});
        // Each part has its own receipt with its own payment number, in the order the parts were
        // stored.
        QCOMPARE(receipts.at(i).texts.join(QString()),
                 receipt("Travel", QStringLiteral("Contract: 4455\n"), parts.at(i), 0, checkId + 1 + i));
    }
    // Waits for the last part and then expects one ledger entry for each of the three.
    QVERIFY(world->runUntilState(checkId + 3, PaymentStateCode::PsOk));
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(world->ledgerOf(checkId + i).size(), 1);
}

// splitAmount() answers a maximum of 0 with an empty list, so the scheme has to treat a provider
// without a maximum apart from one whose sum cannot be split.
void TestVoucherSchemes::travelContractWithoutMaximum()
{
    // No maximum to split under: the sum due is one payment.
    world->gateway()->setPaymentParameters(QStringLiteral("check"), 0,
                                           {Attribute(QStringLiteral("dogovor_surname"), QStringLiteral("Ivanova")),
                                            Attribute(QStringLiteral("rur_charge"), QStringLiteral("30005.10"))});
    QVERIFY(prepareScheme(QStringLiteral("itur")));
    window->onProviderSelected(QStringLiteral("vtournomax"));
    QTRY_VERIFY(form("iturFindForm"));
    typeField(form("iturFindForm"), QStringLiteral("contract"), QStringLiteral("4455"));
    click(button(form("iturFindForm"), QStringLiteral("pushButton")));
    const qlonglong checkId = world->lastPaymentId();
    QVERIFY(world->runUntilState(checkId, PaymentStateCode::PsChecked));
    QTRY_VERIFY_WITH_TIMEOUT(form("iturPaymentForm"), 10000);
    QCOMPARE(centsOf(amountEdit(form("iturPaymentForm"))), qint64(3000510));
    click(button(form("iturPaymentForm"), QStringLiteral("pushButton")));
    QTRY_COMPARE_WITH_TIMEOUT(finishes.size(), 1, 5000);
    QCOMPARE(finishes, QList<bool>{true});
    // The check and a single payment of the full 30005.10.
    QCOMPARE(world->paymentRows(), 2);
    QCOMPARE(fiscal->receipts().size(), 1);
    QCOMPARE(fiscal->receipts().first().items, QStringList{QStringLiteral("Travel|30005.10|1")});
    // The ledger amount is a floating-point number, so it is rounded to cents before the
    // comparison; cutting it off could lose one.
    QCOMPARE(qRound64(world->ledgerOf(checkId + 1).first().amount * 100), qint64(3000510));
}

// Runs a sale with two documents taken from files: a passport of two pictures, joined into one
// PDF, and a contract that is a PDF already. At the end the files on disk are compared with what
// the gateway was sent.
void TestVoucherSchemes::documentsFromFiles()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QStringList pages;
    for (int i = 0; i < 2; ++i) {
        QImage page(300, 400, QImage::Format_RGB32);
        page.fill(i ? Qt::yellow : Qt::cyan);
        pages << elsewhere.filePath(QStringLiteral("page%1.png").arg(i));
        QVERIFY(page.save(pages.last()));
    }
    const QString contract = elsewhere.filePath(QStringLiteral("contract.pdf"));
    {
        // The block closes the painter and then the writer, which completes the PDF before
        // anything reads it.
        QPdfWriter writer(contract);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Contract"));
    }

    QVERIFY(prepareScheme(QStringLiteral("carprice")));
    auto *scheme = static_cast<CarPriceScheme *>(process.data());
    QStringList answers = {pages.at(0), pages.at(1), contract};
    // Takes the place of the file dialog. Each question gets the next path, so the list order has
    // to match the clicks below: first page, second page, contract.
    scheme->openFileQuestion = [&answers](QWidget *, const QString &, const QString &) {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    window->onProviderSelected(QStringLiteral("vcar"));
    QTRY_VERIFY(form("carpriceFieldsForm"));
    typeField(form("carpriceFieldsForm"), QStringLiteral("account"), QStringLiteral("700"));
    click(button(form("carpriceFieldsForm"), QStringLiteral("pushButton")));
    QVERIFY(dialogShown(QStringLiteral("scanChoiceForm")));
    // The left button is the scanner or camera source, as documentsFromScannerAndCamera() shows;
    // it is hidden in this case.
    QVERIFY(!button(dialogShown("scanChoiceForm"), QStringLiteral("pushButtonLeft"))->isVisible());
    click(button(dialogShown("scanChoiceForm"), QStringLiteral("pushButton")));
    QVERIFY(dialogShown(QStringLiteral("pageConfirmForm")));
    // The right button keeps the page and asks for another one; the plain button, used after the
    // second page, ends the document.
    click(button(dialogShown("pageConfirmForm"), QStringLiteral("pushButtonRight")));
    click(button(dialogShown("scanChoiceForm"), QStringLiteral("pushButton")));
    click(button(dialogShown("pageConfirmForm"), QStringLiteral("pushButton")));
    // The contract, chosen elsewhere, is copied into the documents folder.
    QCOMPARE(dialogShown("scanChoiceForm")->title(), QStringLiteral("Contract scan"));
    click(button(dialogShown("scanChoiceForm"), QStringLiteral("pushButton")));
    click(button(dialogShown("pageConfirmForm"), QStringLiteral("pushButton")));
    QVERIFY(form("carpriceSumForm"));
    typeAmount(form("carpriceSumForm"), QStringLiteral("100.10"));
    doubleClick(button(form("carpriceSumForm"), QStringLiteral("pushButton")));
    QCOMPARE(world->paymentRows(), 1);
    const qlonglong ptId = world->lastPaymentId();
    QTRY_COMPARE_WITH_TIMEOUT(finishes.size(), 1, 5000);
    QTest::qWait(200);
    QCOMPARE(finishes, QList<bool>{true});
    QCOMPARE(fiscal->receipts().size(), 1);
    // The typed 100.10 includes the commission of 1.40, so 98.70 is to be paid. The two image
    // fields leave no line on the receipt.
    QCOMPARE(fiscal->receipts().first().texts.join(QString()),
             receipt("Car dealer", QStringLiteral("Account: 700\n"), 10010, 140, ptId));

    QVERIFY(world->runUntilState(ptId, PaymentStateCode::PsOk));
    const QDir documents(Utillity::getWritablePath() + QStringLiteral("documents"));
    const QStringList made = documents.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    // One PDF per document, however many pages went into it, and no single picture stays behind in
    // the folder.
    QCOMPARE(made.size(), 2);
    QCOMPARE(documents.entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files).size(), 0);
    // The operator's own files are copied, not moved.
    QVERIFY(QFile::exists(pages.at(0)) && QFile::exists(contract));
    // The list is sorted by name, and the passport's file is taken as the first and the contract's
    // as the last. New file names would have to keep that order.
    QFile copy(documents.filePath(made.last()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QFile original(contract);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Identity papers are readable by their owner alone: masking out the group and other read bits
    // has to leave nothing.
    QCOMPARE(QFileInfo(copy).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    // The pay request carries both documents byte for byte.
    QMap<QString, QString> sent;
    for (const GatewayExchange &exchange : world->gateway()->exchanges()) {
        // Both kinds of request are searched, since a payment may travel with its cash-in as well
        // as in a plain pay request.
        for (const GatewayPayment &paid : exchange.request.pays + exchange.request.cashins) {
            if (paid.ptId == ptId) {
                for (const auto &field : paid.fields)
                    sent.insert(field.first, field.second);
            }
        }
    }
    QVERIFY2(sent.contains(QStringLiteral("passcan")), qPrintable(QStringList(sent.keys()).join(',')));
    // Images are sent as Base64 text, so they are decoded before the comparison. The contract is
    // held against the file the operator chose, which shows that the copy is exact as well.
    QCOMPARE(QByteArray::fromBase64(sent.value(QStringLiteral("docscan")).toLatin1()), original.readAll());
    QFile passport(documents.filePath(made.first()));
    QVERIFY(passport.open(QIODevice::ReadOnly));
    QCOMPARE(QByteArray::fromBase64(sent.value(QStringLiteral("passcan")).toLatin1()), passport.readAll());
}

// Scripts both operations that can carry the PIN, then opens the form. A bool is returned so that
// callers can wrap it in QVERIFY.
bool TestVoucherSchemes::openVoucherForm()
{
    world->gateway()->setOperationXml(QStringLiteral("vouchers"),
                                      QStringLiteral("<vouchers><voucher face=\"100\" airtime=\"110\"/></vouchers>"));
    for (const QString &operation : {QStringLiteral("cashin"), QStringLiteral("pay")})
        world->gateway()->setPaymentParameters(operation, 0, {Attribute(QStringLiteral("voucher"), VoucherJson)});
    if (!prepareScheme(QStringLiteral("pin")))
        return false;
    window->onProviderSelected(QStringLiteral("vpin"));
    QElapsedTimer clock;
    clock.start();
    // The waiting is written out because QTRY_VERIFY returns without a value on failure, which a
    // function returning bool does not allow.
    while (!form("pinPaymentForm") && clock.elapsed() < 20000)
        QTest::qWait(20);
    return form("pinPaymentForm");
}

qlonglong TestVoucherSchemes::payVoucher()
{
    // The form is not checked first, so openVoucherForm() has to have succeeded.
    click(button(form("pinPaymentForm"), QStringLiteral("pushButton")));
    return world->paymentRows() == 1 ? world->lastPaymentId() : 0;
}

// In both rows the till gets no usable answer to its first request and has to ask again.
void TestVoucherSchemes::voucherPayAnswerLost_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("dropped mid-reply") << int(GatewayFault::DropMidReply);
    QTest::newRow("HTTP 500") << int(GatewayFault::Http500);
}

void TestVoucherSchemes::voucherPayAnswerLost()
{
    QFETCH(int, fault);
    QVERIFY(openVoucherForm());
    // Injected once the form is open, so that the fault meets the payment and not the request for
    // the voucher list.
    world->gateway()->injectFault(GatewayFault(fault));
    const qlonglong ptId = payVoucher();
    QVERIFY(ptId > 0);
    // The longer limit leaves room for the handler to wait and send again.
    QVERIFY(world->runUntilState(ptId, PaymentStateCode::PsOk, 60000));
    QTRY_COMPARE_WITH_TIMEOUT(finishes.size(), 1, 10000);
    QCOMPARE(finishes, QList<bool>{true});
    // However often it was sent, the payment was carried out once, and the customer still gets a
    // receipt with the PIN.
    QCOMPARE(world->gateway()->ledger().entry(ptId).timesPaid, 1);
    QCOMPARE(world->gateway()->ledger().size(), 1);
    QCOMPARE(fiscal->receipts().size(), 1);
    QVERIFY(fiscal->receipts().first().texts.join(QString()).contains(Pin));
}

void TestVoucherSchemes::voucherClosedWhilePaying_data()
{
    QTest::addColumn<bool>("sent");
    QTest::newRow("pay request out") << true;
    QTest::newRow("not yet sent") << false;
}

// Closing the wait form means two different things. Before sending, the payment can be deleted and
// the cash handed back; once the request is out, the gateway may have sold the voucher, so payment
// and cash both have to stay.
void TestVoucherSchemes::voucherClosedWhilePaying()
{
    QFETCH(bool, sent);
    QVERIFY(openVoucherForm());
    // Set after the list has arrived, so that the payment request is the one left hanging.
    world->gateway()->injectFault(GatewayFault::NeverAnswer, 10);
    const qlonglong ptId = payVoucher();
    QVERIFY(ptId > 0);
    if (sent) {
        // Sent with its cash-in, which the gateway carries out; the answer never comes.
        QVERIFY(world->env().runUntil([&] { return world->gateway()->ledger().contains(ptId); }, 20000));
        // Shows that the store, too, has moved the payment on from waiting before the form is
        // closed.
        QVERIFY(world->env().state(ptId, world->userId()) != PaymentStateCode::PsPrepared);
    }
    click(button(dialogShown(QStringLiteral("pinWaitForm")), QStringLiteral("pushButtonClose")));
    if (!sent) {
        // Deleted with its cash: the operator hands the money back, then the run ends.
        QVERIFY(dialogShown(QStringLiteral("errorForm")));
        QCOMPARE(dialogShown(QStringLiteral("errorForm"))->getTextLabel()->text(), StoreFixture::handBackNote(10140));
        // The run is held open until the operator has confirmed the note about the 101.40 to hand
        // back.
        QVERIFY(finishes.isEmpty());
        click(button(dialogShown(QStringLiteral("errorForm")), QStringLiteral("pushButton")));
    }
    QCOMPARE(finishes, QList<bool>{false});
    const PaymentStateCode::CodeId state = world->env().state(ptId, world->userId());
    if (sent)
        QVERIFY2(state != PaymentStateCode::PsDeleted, "a payment whose pay request is out was marked deleted");
    else
        QCOMPARE(state, PaymentStateCode::PsDeleted);
    // Face 100 plus 1.40 stays in the box when the request is out, and nothing remains after the
    // deletion.
    QCOMPARE(world->store()->getAmountInCashBox(), sent ? 101.4 : 0.0);
    // Lets go of the requests the gateway is holding before the world is taken down.
    world->gateway()->releaseHeld();
}

// The scheme gives up after a fixed number of polls. As the payment was never sent, giving up
// deletes it and returns the cash, just as closing the form does.
void TestVoucherSchemes::voucherPollLimit()
{
    QVERIFY(openVoucherForm());
    const qlonglong ptId = payVoucher();
    QVERIFY(ptId > 0);
    // The 300 one-second polls, called at once; the handler never sent the payment.
    for (int i = 0; i < 300; ++i)
        QMetaObject::invokeMethod(process.data(), "onCheckingCheck");
    // The polls run in this thread and are called directly, so the error form is up without
    // waiting.
    QVERIFY(dialogShown(QStringLiteral("errorForm")));
    // The note to hand back 101.40 follows the timeout message on the same form, so the operator
    // sees both at once.
    QCOMPARE(dialogShown(QStringLiteral("errorForm"))->getTextLabel()->text(),
             QStringLiteral("Response waiting timeout\n") + StoreFixture::handBackNote(10140));
    QCOMPARE(world->env().state(ptId, world->userId()), PaymentStateCode::PsDeleted);
    QCOMPARE(world->store()->getAmountInCashBox(), 0.0);
    QVERIFY(fiscal->receipts().isEmpty());
}

void TestVoucherSchemes::voucherRefusedForGood_data()
{
    // The gateway refuses one of the two requests that pay a voucher, for good, with its reason.
    QTest::addColumn<QString>("operation");
    // The two refusals end in different states: one counts as a failed check, the other as a
    // failed payment.
    QTest::addColumn<int>("state");
    QTest::newRow("cash-in refused") << "cashin" << int(PaymentStateCode::PsCheckError);
    QTest::newRow("pay refused") << "pay" << int(PaymentStateCode::PsPayError);
}

// A final refusal has to end the waiting at once and show the gateway's reason. Unlike a deleted
// payment, the refused one keeps its state and its cash.
void TestVoucherSchemes::voucherRefusedForGood()
{
    QFETCH(QString, operation);
    QFETCH(int, state);
    QVERIFY(openVoucherForm());
    PaymentOutcome refused;
    refused.result = PaymentResultCode::FieldsError;
    // Fatal means that sending again is of no use; the payment goes to its error state instead of
    // back to waiting.
    refused.fatal = true;
    refused.text = QStringLiteral("Wrong phone number");
    world->gateway()->setPaymentOutcome(operation, 0, refused);
    if (operation == QLatin1String("pay")) {
        // Registered and held checked by the gateway, so that the handler pays it next.
        PaymentOutcome held;
        held.state = PaymentStateCode::PsChecked;
        held.type = PaymentStateType::Intermediate;
        world->gateway()->setPaymentOutcome(QStringLiteral("cashin"), 0, held);
    }
    const qlonglong ptId = payVoucher();
    QVERIFY(ptId > 0);
    QVERIFY(world->runUntilState(ptId, PaymentStateCode::CodeId(state)));
    // A failure at the next poll, not after the 300 of them, with the gateway's own reason.
    QTRY_VERIFY_WITH_TIMEOUT(dialogShown(QStringLiteral("errorForm")), 3000);
    DialogWidget *error = dialogShown(QStringLiteral("errorForm"));
    QVERIFY2(error->getTextLabel()->text().contains(QLatin1String("Wrong phone number")),
             qPrintable(error->getTextLabel()->text()));
    // The message may not suggest that the payment is still under way.
    QVERIFY(!error->getTextLabel()->text().contains(QLatin1String("goes on")));
    QVERIFY(!dialogShown(QStringLiteral("pinWaitForm")));
    // Polling has stopped, although the error form is still open and the run has not finished.
    QVERIFY(!process->isChecking());
    QVERIFY(finishes.isEmpty());
    click(button(error, QStringLiteral("pushButton")));
    QCOMPARE(finishes, QList<bool>{false});
    // Its cash stays with the failed payment, which the payment statuses offer to refund, as after
    // any failed payment; nothing was sold, so nothing was printed.
    QCOMPARE(world->env().state(ptId, world->userId()), PaymentStateCode::CodeId(state));
    QCOMPARE(PaymentProcessStatus::statusOf(world->env().state(ptId, world->userId())), PaymentProcessStatus::InError);
    QCOMPARE(world->store()->getAmountInCashBox(), 101.4);
    QVERIFY(fiscal->receipts().isEmpty());
    QCOMPARE(world->gateway()->ledger().entry(ptId).timesPaid, 0);
}

void TestVoucherSchemes::voucherPutBackAfterALostAnswer()
{
    QVERIFY(openVoucherForm());
    // The gateway carries the cash-in out and its answer breaks off: the handler puts the payment
    // back to wait for its next sending, which may well find it paid.
    world->gateway()->injectFault(GatewayFault::DropMidReply);
    const qlonglong ptId = payVoucher();
    QVERIFY(ptId > 0);
    // Both conditions are needed: a payment that was never sent is in the prepared state too, and
    // the gateway's ledger tells the two apart.
    QVERIFY(world->env().runUntil([&] {
        return world->gateway()->ledger().contains(ptId)
               && world->env().state(ptId, world->userId()) == PaymentStateCode::PsPrepared;
    }));
    click(button(dialogShown(QStringLiteral("pinWaitForm")), QStringLiteral("pushButtonClose")));
    QCOMPARE(finishes, QList<bool>{false});
    // A prepared payment is deleted in voucherClosedWhilePaying() when it was not yet sent. Here
    // the state is the same but a request has been out, so the state alone cannot decide.
    QVERIFY2(world->env().state(ptId, world->userId()) != PaymentStateCode::PsDeleted,
             "a payment whose cash-in may have been carried out was marked deleted");
    // The payment goes on without the form, and the second sending finds it already paid: one
    // payment in the ledger, and the cash still in the box.
    QVERIFY(world->runUntilState(ptId, PaymentStateCode::PsOk, 60000));
    QCOMPARE(world->gateway()->ledger().entry(ptId).timesPaid, 1);
    QCOMPARE(world->store()->getAmountInCashBox(), 101.4);
}

void TestVoucherSchemes::vouchersReplyAfterClose()
{
    world->gateway()->setOperationXml(QStringLiteral("vouchers"),
                                      QStringLiteral("<vouchers><voucher face=\"100\" airtime=\"110\"/></vouchers>"));
    // Half a second leaves time to close the wait form before the list arrives.
    world->gateway()->injectFault(GatewayFault::Delay);
    world->gateway()->setDelay(500);
    // The handler's own signal tells when the late answer has come in. Without it the test could
    // not tell "ignored" from "not here yet".
    QSharedPointer<AbstractHandler> gate = InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler"));
    QVERIFY(gate);
    int replies = 0;
    connect(gate.data(), &AbstractHandler::getResponse, this, [&replies] { ++replies; });
    QVERIFY(prepareScheme(QStringLiteral("pin")));
    // Two starts, one connection: the reply is taken once.
    window->onProviderSelected(QStringLiteral("vpin"));
    QTRY_VERIFY(dialogShown(QStringLiteral("vouchersWaitForm")));
    QCOMPARE(dialogShown(QStringLiteral("vouchersWaitForm"))->icon().toImage(),
             QPixmap(QStringLiteral(":/forms/wait.png")).toImage());
    click(button(dialogShown(QStringLiteral("vouchersWaitForm")), QStringLiteral("pushButtonClose")));
    QCOMPARE(finishes, QList<bool>{false});
    QTRY_VERIFY_WITH_TIMEOUT(replies > 0, 20000);
    // The scheme may hear the same signal after this test does, so it gets a moment to react
    // wrongly.
    QTest::qWait(50);
    QVERIFY(!form(QStringLiteral("pinPaymentForm")));
    QCOMPARE(finishes, QList<bool>{false});
    QCOMPARE(world->paymentRows(), 0);
}

// A list that comes after the time limit is still used, in contrast to vouchersReplyAfterClose(),
// where the operator has ended the run.
void TestVoucherSchemes::vouchersReplyAfterTimeLimit()
{
    world->gateway()->setOperationXml(QStringLiteral("vouchers"),
                                      QStringLiteral("<vouchers><voucher face=\"100\" airtime=\"110\"/></vouchers>"));
    world->gateway()->injectFault(GatewayFault::Delay);
    world->gateway()->setDelay(3000);
    // Shortens the second the wait counts in from 1000 to 1, so the limit passes well before the
    // three-second answer. The setting is static and shared by later cases, hence the return to
    // 1000 once the error form is up.
    BaseWidget::setWaitSecondLength(1);
    QVERIFY(prepareScheme(QStringLiteral("pin")));
    window->onProviderSelected(QStringLiteral("vpin"));
    QTRY_VERIFY_WITH_TIMEOUT(dialogShown(QStringLiteral("errorForm")), 10000);
    BaseWidget::setWaitSecondLength(1000);
    QCOMPARE(dialogShown(QStringLiteral("errorForm"))->getTextLabel()->text(),
             QStringLiteral("Response waiting timeout"));
    QTRY_VERIFY_WITH_TIMEOUT(form(QStringLiteral("pinPaymentForm")), 20000);
    // The timeout form did not end the run, which is why the late list can still open the pay
    // form.
    QVERIFY(finishes.isEmpty());
}

void TestVoucherSchemes::refusalsStoreNothing_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("how");
    // An empty message stands for a refusal that brings up no error form.
    QTest::addColumn<QString>("message");
    QTest::newRow("voucher, balance short") << "pin" << "balance" << QString();
    QTest::newRow("voucher, store refuses") << "pin" << "store" << "The payment was not saved. Nothing was paid: try again.";
    QTest::newRow("voucher, vouchers refused") << "pin" << "request" << "Process error";
    QTest::newRow("travel, balance short") << "itur" << "balance" << QString();
}

// Whatever stops the sale, nothing new may be stored or printed, and the run stays open so that
// the operator can try again.
void TestVoucherSchemes::refusalsStoreNothing()
{
    QFETCH(QString, scheme);
    QFETCH(QString, how);
    QFETCH(QString, message);
    // Has to stand before the provider is selected, because the scheme asks for the vouchers as
    // soon as it starts.
    if (how == QLatin1String("request"))
        world->gateway()->setRequestResult(QStringLiteral("vouchers"), RequestResultCode::UnknownError, false);
    if (scheme == QLatin1String("pin")) {
        if (how == QLatin1String("request")) {
            QVERIFY(prepareScheme(scheme));
            window->onProviderSelected(QStringLiteral("vpin"));
            QTRY_VERIFY_WITH_TIMEOUT(dialogShown(QStringLiteral("errorForm")), 20000);
        } else {
            QVERIFY(openVoucherForm());
            // 50 does not cover the 101.40 due. It is set once the form is open, so the refusal
            // comes from the pay button and not from opening the form.
            if (how == QLatin1String("balance"))
                QVERIFY(world->setBalance(50));
            else
                QVERIFY(world->env().exec(QStringLiteral("base"),
                                          QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON payTransaction "
                                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
            doubleClick(button(form("pinPaymentForm"), QStringLiteral("pushButton")));
        }
    } else {
        world->gateway()->setPaymentParameters(QStringLiteral("check"), 0,
                                               {Attribute(QStringLiteral("rur_charge"), QStringLiteral("500"))});
        QVERIFY(prepareScheme(scheme));
        window->onProviderSelected(QStringLiteral("vtour"));
        QTRY_VERIFY(form("iturFindForm"));
        typeField(form("iturFindForm"), QStringLiteral("contract"), QStringLiteral("1"));
        click(button(form("iturFindForm"), QStringLiteral("pushButton")));
        QVERIFY(world->runUntilState(world->lastPaymentId(), PaymentStateCode::PsChecked));
        QTRY_VERIFY_WITH_TIMEOUT(form("iturPaymentForm"), 10000);
        // The balance falls after the check has gone through; the refusal then hits the payment of
        // 500 and not the check.
        QVERIFY(world->setBalance(50));
        doubleClick(button(form("iturPaymentForm"), QStringLiteral("pushButton")));
    }
    // The travel scheme has stored its check by now; a voucher has nothing stored before it is
    // paid.
    const int stored = scheme == QLatin1String("itur") ? 1 : 0;
    QCOMPARE(world->paymentRows(), stored);
    if (message.isEmpty()) {
        QVERIFY(!dialogShown(QStringLiteral("errorForm")));
    } else {
        QVERIFY(dialogShown(QStringLiteral("errorForm")));
        QCOMPARE(dialogShown(QStringLiteral("errorForm"))->getTextLabel()->text(), message);
    }
    // Longer than the one-second poll, so a poll started by mistake would have its chance to
    // finish the run.
    QTest::qWait(1200);
    QVERIFY(finishes.isEmpty());
    QVERIFY(fiscal->receipts().isEmpty());
}

// A split payment may fail halfway. What was stored stays paid, the rest is not tried, and the
// operator is told both sums.
void TestVoucherSchemes::travelPartRefusedByStore()
{
    world->gateway()->setPaymentParameters(QStringLiteral("check"), 0,
                                           {Attribute(QStringLiteral("rur_charge"), QStringLiteral("30005.10"))});
    QVERIFY(prepareScheme(QStringLiteral("itur")));
    window->onProviderSelected(QStringLiteral("vtour"));
    QTRY_VERIFY(form("iturFindForm"));
    typeField(form("iturFindForm"), QStringLiteral("contract"), QStringLiteral("4455"));
    click(button(form("iturFindForm"), QStringLiteral("pushButton")));
    QVERIFY(world->runUntilState(world->lastPaymentId(), PaymentStateCode::PsChecked));
    QTRY_VERIFY_WITH_TIMEOUT(form("iturPaymentForm"), 10000);
    // The second part, 14995.10, is refused.
    QVERIFY(world->env().exec(QStringLiteral("base"),
                              QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON payTransaction "
                                             "WHEN NEW.toPay > 100 AND NEW.toPay < 15000 "
                                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    click(button(form("iturPaymentForm"), QStringLiteral("pushButton")));
    // The check and the first part. The first, of exactly 15000, and the third, of 10.00, lie
    // outside the trigger's range, so a missing third row shows that the scheme stopped at the
    // refusal.
    QCOMPARE(world->paymentRows(), 2);
    QCOMPARE(fiscal->receipts().size(), 1);
    QVERIFY(dialogShown(QStringLiteral("errorForm")));
    // Not stored are the refused 14995.10 and the untried 10.00, together 15005.10.
    QCOMPARE(dialogShown(QStringLiteral("errorForm"))->getTextLabel()->text(),
             QStringLiteral("The payment was not saved: %1 of %2 stored and paid, %3 not stored.")
                 .arg(Utillity::currencyToString(643, 15000, false), Utillity::currencyToString(643, 30005.10, false),
                      Utillity::currencyToString(643, 15005.10, false)));
    click(button(dialogShown(QStringLiteral("errorForm")), QStringLiteral("pushButton")));
    // The run counts as failed although one part was paid and has its receipt.
    QCOMPARE(finishes, QList<bool>{false});
    QVERIFY(world->env().exec(QStringLiteral("base"), QStringLiteral("DROP TRIGGER refuse")));
}

void TestVoucherSchemes::travelCommissionOverTheParts_data()
{
    QTest::addColumn<QString>("providerId");
    QTest::addColumn<QString>("charge");
    QTest::addColumn<qint64>("commission"); // the one the form shows, in cents
    QTest::addColumn<int>("parts");
    // 40000.00 and one commission of 50.00 make 40050.00, which fits into three payments of up to
    // 15000.00.
    QTest::newRow("fixed 50") << "vtourfix" << "40000.00" << qint64(5000) << 3;
    // One percent of 44999.99 rounds to 450.00, and 10.00 on top makes 460.00. The sum due alone
    // would fit into three parts, but with the commission it is 45459.99, more than three times
    // 15000.00, so four are expected.
    QTest::newRow("1 % + 10") << "vtourpct" << "44999.99" << qint64(46000) << 4;
}

// Adds up the parts on three sides, the store, the gateway's ledger and the cash box. Cent sums
// are compared exactly, so a commission taken per part or a cent lost in splitting shows up.
void TestVoucherSchemes::travelCommissionOverTheParts()
{
    QFETCH(QString, providerId);
    QFETCH(QString, charge);
    QFETCH(qint64, commission);
    QFETCH(int, parts);
    world->gateway()->setPaymentParameters(QStringLiteral("check"), 0,
                                           {Attribute(QStringLiteral("rur_charge"), charge)});
    QVERIFY(prepareScheme(QStringLiteral("itur")));
    window->onProviderSelected(providerId);
    QTRY_VERIFY(form("iturFindForm"));
    typeField(form("iturFindForm"), QStringLiteral("contract"), QStringLiteral("4455"));
    click(button(form("iturFindForm"), QStringLiteral("pushButton")));
    const qlonglong checkId = world->lastPaymentId();
    QVERIFY(world->runUntilState(checkId, PaymentStateCode::PsChecked));
    QTRY_VERIFY_WITH_TIMEOUT(form("iturPaymentForm"), 10000);
    PaymentWidget *pay = form("iturPaymentForm");
    qint64 due = 0;
    // The gateway's text is turned into cents directly and does not pass through a floating-point
    // number in the test.
    QVERIFY(DocumentTemplate::parseCents(charge, due));
    QCOMPARE(centsOf(toPayEdit(pay)), due);
    QCOMPARE(centsOf(amountEdit(pay)), due + commission);

    click(button(pay, QStringLiteral("pushButton")));
    QCOMPARE(world->paymentRows(), 1 + parts);
    // Ids follow the check's, so the last part is the check's id plus the number of parts.
    QVERIFY(world->runUntilState(checkId + parts, PaymentStateCode::PsOk));
    // The contract receives the sum due, the customer pays it with the one commission shown.
    qint64 toPay = 0;
    qint64 taken = 0;
    qint64 received = 0;
    for (int i = 1; i <= parts; ++i) {
        const FindedPayment part = world->store()->findPaymentById(checkId + i, world->userId());
        // The store holds floating-point amounts; each part is turned into cents before adding, so
        // rounding errors cannot pile up.
        toPay += DocumentTemplate::cents(part.toPay);
        taken += DocumentTemplate::cents(part.commission);
        qint64 amount = 0;
        QVERIFY(DocumentTemplate::parseCents(world->gateway()->ledger().entry(checkId + i).amount, amount));
        received += amount;
        QCOMPARE(world->gateway()->ledger().entry(checkId + i).timesPaid, 1);
    }
    QCOMPARE(toPay, due);
    QCOMPARE(taken, commission);
    QCOMPARE(received, due);
    // The box holds the sum due and the commission together, as the customer paid them.
    QCOMPARE(DocumentTemplate::cents(world->store()->getAmountInCashBox()), due + commission);
    QTRY_COMPARE_WITH_TIMEOUT(finishes, QList<bool>{true}, 5000);
}

// A contract the gateway does not know ends the run after the check: the reason is shown, no
// payment follows, and closing the form finishes the run as failed.
void TestVoucherSchemes::travelCheckRefused()
{
    PaymentOutcome refused;
    refused.result = PaymentResultCode::PaymentNotFound;
    refused.fatal = true;
    refused.text = QStringLiteral("Contract <b>4455</b> unknown");
    world->gateway()->setPaymentOutcome(QStringLiteral("check"), 0, refused);
    QVERIFY(prepareScheme(QStringLiteral("itur")));
    window->onProviderSelected(QStringLiteral("vtour"));
    QTRY_VERIFY(form("iturFindForm"));
    typeField(form("iturFindForm"), QStringLiteral("contract"), QStringLiteral("4455"));
    click(button(form("iturFindForm"), QStringLiteral("pushButton")));
    const qlonglong checkId = world->lastPaymentId();
    QVERIFY(world->env().runUntil([&] { return dialogShown(QStringLiteral("errorForm")) != nullptr; }, 20000));
    QVERIFY(dialogShown(QStringLiteral("errorForm"))->getTextLabel()->text().contains(refused.text));
    // The refusal text holds markup, so the label has to show it as plain text, tags included.
    QCOMPARE(dialogShown(QStringLiteral("errorForm"))->getTextLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(world->paymentRows(), 1);
    QCOMPARE(world->lastPaymentId(), checkId);
    click(button(dialogShown(QStringLiteral("errorForm")), QStringLiteral("pushButton")));
    QCOMPARE(finishes, QList<bool>{false});
}

// Covers two things on one form: the pre-check may be printed repeatedly without storing anything,
// and a document that vanishes before paying stops the sale.
void TestVoucherSchemes::documentsPrecheckAndGoneDocument()
{
    // Set before the provider is selected, so that the setting is in force when the sum form is
    // built.
    world->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("1"));
    QTemporaryDir elsewhere;
    const QString page = elsewhere.filePath(QStringLiteral("page.png"));
    QImage image(200, 300, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(page));
    QVERIFY(prepareScheme(QStringLiteral("carprice")));
    auto *scheme = static_cast<CarPriceScheme *>(process.data());
    // Answers with the same picture each time and holds its own copy of the path, so the function
    // does not depend on this case's variables.
    scheme->openFileQuestion = [page](QWidget *, const QString &, const QString &) { return page; };
    window->onProviderSelected(QStringLiteral("vcar"));
    QTRY_VERIFY(form("carpriceFieldsForm"));
    typeField(form("carpriceFieldsForm"), QStringLiteral("account"), QStringLiteral("700"));
    click(button(form("carpriceFieldsForm"), QStringLiteral("pushButton")));
    click(button(dialogShown("scanChoiceForm"), QStringLiteral("pushButton")));
    click(button(dialogShown("pageConfirmForm"), QStringLiteral("pushButton")));
    // The contract is not required: skipped.
    click(button(dialogShown("scanChoiceForm"), QStringLiteral("pushButtonRight")));
    PaymentWidget *sum = form("carpriceSumForm");
    QVERIFY(sum);
    // Below the minimum (1.00 with 1.40 on top) the to-pay follows the minimum.
    typeAmount(sum, QStringLiteral("0.30"));
    QCOMPARE(centsOf(toPayEdit(sum)), qint64(100));
    typeAmount(sum, QStringLiteral("100.10"));
    // 100.10 less the commission of 1.40.
    QCOMPARE(centsOf(toPayEdit(sum)), qint64(9870));
    click(button(sum, QStringLiteral("pushButtonSecond")));
    click(button(sum, QStringLiteral("pushButtonSecond")));
    // Two pre-checks came out on the printer, yet there is neither a payment nor a fiscal receipt.
    QCOMPARE(world->paymentRows(), 0);
    QCOMPARE(fiscal->receipts().size(), 0);
    QCOMPARE(fiscal->printed().size(), 2);

    const QDir documents(Utillity::getWritablePath() + QStringLiteral("documents"));
    const QStringList made = documents.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QCOMPARE(made.size(), 1);
    // The file goes after the form has accepted it, so the check has to be made again at the
    // moment of paying.
    QVERIFY(QFile::remove(documents.filePath(made.first())));
    click(button(sum, QStringLiteral("pushButton")));
    QCOMPARE(world->paymentRows(), 0);
    QVERIFY(dialogShown(QStringLiteral("errorForm")));
    QVERIFY(dialogShown(QStringLiteral("errorForm"))->getTextLabel()->text().contains(QStringLiteral("no longer")));
    // As in refusalsStoreNothing(), longer than a poll: the run has to stay open.
    QTest::qWait(1200);
    QVERIFY(finishes.isEmpty());
}

void TestVoucherSchemes::documentsFromScannerAndCamera_data()
{
    QTest::addColumn<bool>("scanner");
    QTest::newRow("two scans") << true;
    QTest::newRow("no scanner: camera") << false;
}

// The left button takes pages from the scanner when there is one and from the camera otherwise.
// Either way the pages end up in one PDF, and the sale goes on as with files.
void TestVoucherSchemes::documentsFromScannerAndCamera()
{
    QFETCH(bool, scanner);
    DeviceHub::DevicesManager *devices = DeviceHub::DevicesManager::instance();
    // Declared out here so that the camera feed lives for the whole case and not just for the
    // branch that makes it.
    std::unique_ptr<TestFrameFeed> feed;
    if (scanner) {
        devices->setScannerDriver(QStringLiteral("sanescanner"));
        // The scanner's own windows (device choice, options) are the program's to show: the operator
        // accepts them as they come.
        connect(devices, &DeviceHub::DevicesManager::showWindow, this, [](DialogWidget *window, int *result) {
            window->show();
            // Queued before exec() starts its own event loop and run inside it. A click made
            // before exec() would be lost, and after it the line would not be reached, as exec()
            // returns once the window is closed.
            QTimer::singleShot(0, window, [window] {
                QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
            });
            *result = window->exec();
            window->hide();
        });
    } else {
        // With no scanner driver the scheme offers the camera instead.
        devices->setScannerDriver(QStringLiteral("none"));
        feed.reset(new TestFrameFeed);
        feed->setFrame(TestFrameFeed::makeFrame(QVideoFrame::Format_RGB32, QSize(320, 240), 5));
    }
    QVERIFY(prepareScheme(QStringLiteral("carprice")));
    window->onProviderSelected(QStringLiteral("vcar"));
    QTRY_VERIFY(form("carpriceFieldsForm"));
    typeField(form("carpriceFieldsForm"), QStringLiteral("account"), QStringLiteral("700"));
    click(button(form("carpriceFieldsForm"), QStringLiteral("pushButton")));
    QPushButton *source = button(dialogShown("scanChoiceForm"), QStringLiteral("pushButtonLeft"));
    QVERIFY(source && source->isVisible());
    QCOMPARE(source->text(), scanner ? QStringLiteral("From scanner") : QStringLiteral("Make camera snapshot"));
    const int pages = scanner ? 2 : 1;
    for (int page = 0; page < pages; ++page) {
        click(button(dialogShown("scanChoiceForm"), QStringLiteral("pushButtonLeft")));
        // The waiting macro evaluates its whole expression anew at each try, so the snapshot
        // button is pressed again until a frame has come in and the page is there to confirm.
        if (!scanner) {
            QTRY_VERIFY(dialogShown(QStringLiteral("documentCameraForm")));
            // The feed's frame reaches the view on the event loop.
            QTRY_VERIFY_WITH_TIMEOUT((click(button(dialogShown("documentCameraForm"), "pushButton")),
                                      dialogShown(QStringLiteral("pageConfirmForm")) != nullptr), 10000);
        }
        // On failure the text of the choice form is reported, as that form is where the operator
        // would be looking.
        QTRY_VERIFY2_WITH_TIMEOUT(dialogShown(QStringLiteral("pageConfirmForm")),
                                  qPrintable(dialogShown("scanChoiceForm") ? dialogShown("scanChoiceForm")->getTextLabel()->text()
                                                                           : QString()),
                                  30000);
        // Another page is asked for after each page but the last; the plain button below then
        // closes the document.
        if (page + 1 < pages)
            click(button(dialogShown("pageConfirmForm"), QStringLiteral("pushButtonRight")));
    }
    click(button(dialogShown("pageConfirmForm"), QStringLiteral("pushButton")));
    QCOMPARE(dialogShown("scanChoiceForm")->title(), QStringLiteral("Contract scan"));
    // The contract is skipped here, so the passport is the one document made.
    click(button(dialogShown("scanChoiceForm"), QStringLiteral("pushButtonRight")));
    QVERIFY(form("carpriceSumForm"));
    const QStringList files = IdentWorld::documentFiles();
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().endsWith(QLatin1String(".pdf")));
    // Counting pages in the file shows that both scans were joined and that neither replaced the
    // other.
    QCOMPARE(IdentWorld::pdfPages(IdentWorld::documents() + QLatin1Char('/') + files.first()), pages);
    click(button(form("carpriceSumForm"), QStringLiteral("pushButton")));
    QCOMPARE(world->paymentRows(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finishes, QList<bool>{true}, 5000);
    QCOMPARE(fiscal->receipts().size(), 1);
    // The device manager is shared by the whole process, so driver and connection are put back for
    // whatever case follows.
    devices->setScannerDriver(QStringLiteral("none"));
    disconnect(devices, &DeviceHub::DevicesManager::showWindow, this, nullptr);
}

QTEST_MAIN(TestVoucherSchemes)
#include "tst_voucherschemes.moc"
