// Forms of the voucher, travel-contract and document-backed schemes, as their plug-ins build them:
// the vouchers wait, the pay form with its nominations, the payment wait and the error window; the
// travel find and pay forms (a holder's name holding markup); the document-backed fields form, the
// scan choice in its button sets, the camera form, the page confirmation with an image and with a
// PDF, and the sum form. Against the scheme scenes' store, a stand-in handler and the camera feed.
#include "scenelanguage.h"
#include "sceneregistry.h"

#include "abstractdb.h"
#include "abstractpaymentprocess.h"
#include "carpricescheme.h"
#include "devicesmanager.h"
#include "formdriver.h"
#include "instanceholder.h"
#include "pluginsmanager.h"
#include "scenehandler.h"
#include "payschemescenes.h"
#include "testframefeed.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// The handler's reply to GetVouchers for the pay form and the payment wait. The other two voucher
// scenes pass something else: pinWait an empty QString, which leaves the request without a reply,
// and pinNone a list with no voucher in it.
const QString Vouchers = QStringLiteral("<vouchers><voucher face=\"100\" airtime=\"110\"/>"
                                        "<voucher face=\"250\" airtime=\"270\"/>"
                                        "<voucher face=\"500\" airtime=\"550\"/></vouchers>");

// One pass of the event loop can queue work for the next, so five are run in a row. processEvents
// does not wait when nothing is pending, so this gives no fixed delay; taken() adds a clock for
// that.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The form the run shows; the scene owns it from now on.
QWidget *taken(const QSharedPointer<AbstractPaymentProcess> &process, const QString &objectName)
{
    // Polls for at most five seconds. processWidget is read again on each pass because the process
    // swaps its form as the run moves on.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 && !(process->processWidget && process->processWidget->objectName() == objectName))
        settle();
    QWidget *shown = process->processWidget;
    // After a timeout a wrong form is still returned, so the picture shows where the run stopped,
    // and a label stands in when there is no form at all. Callers therefore get a widget in every
    // case.
    if (!shown || shown->objectName() != objectName) {
        qWarning("scene did not reach %s", qPrintable(objectName));
        if (!shown)
            return new QLabel(QStringLiteral("no form ") + objectName);
    }
    // The pointer to the form was read above, before the run is stopped.
    process->stop();
    return shown;
}

// ---- PIN vouchers -----------------------------------------------------------------------------

// The vouchers run against a stand-in handler that lists these vouchers (none: no answer).
QWidget *voucher(const QString &form, const QString &vouchers, bool pay)
{
    // An optional field: the last argument is the flag that dealer() calls required. The pattern
    // takes exactly eleven digits, such as the 79161234567 typed below.
    FieldList fields;
    fields.append(textField(QStringLiteral("phone"), demoText("Phone for the PIN", "Телефон для PIN-кода"),
                            QStringLiteral("^\\d{11}$"), false));
    const Provider provider = makeProvider(QStringLiteral("megafon"), demoText("Prepaid mobile vouchers", "Ваучеры мобильной связи"),
                                           QStringLiteral("pin"), fields, 0, 0, 1.40, 1, 15000, false);
    // After the scheme scenes' world has registered its services, whose handler would answer instead.
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("pin"), provider);
    const QSharedPointer<SceneHandler> handler(new SceneHandler);
    // No entry and an empty list are different cases: without an entry the wait form stays up,
    // while "<vouchers/>" is an answer and leads to the error form.
    if (!vouchers.isEmpty())
        handler->replies.insert(CommandType::GetVouchers, vouchers);
    InstanceHolder::instance()->put(QStringLiteral("handler"), handler);
    QWidget *shown = nullptr;
    if (process && process->start()) {
        // The typing below goes into whatever form is current, so the queued events that bring up
        // the pay form get their turn first.
        settle();
        if (pay) {
            FormDriver::typeField(process->processWidget, QStringLiteral("phone"), QStringLiteral("79161234567"));
            // The handler holds a reply for GetVouchers alone, so the payment sent by this click
            // gets no answer and the run rests on the payment wait.
            FormDriver::click(FormDriver::button(process->processWidget, QStringLiteral("pushButton")));
        }
        shown = taken(process, form);
    }
    return shown ? shown : new QLabel(QStringLiteral("no pin plug-in"));
}

// Initialising the constant is what registers the scene; the bool only gives the call a place at
// namespace scope. The braces hold what the picture must show: an object name, then a text, then
// the Russian text where the demo data differs by language. The scene names are repeated in
// tst_screenshots.cpp and must match there.
const bool pinWait = SceneRegistry::add("vouchers_pin_wait", {"vouchersWaitForm", "Checking available vouchers"},
                                        [] { return voucher(QStringLiteral("vouchersWaitForm"), QString(), false); });
const bool pinPay = SceneRegistry::add("vouchers_pin_pay", {"pinPaymentForm", "Nomination"},
                                       [] { return voucher(QStringLiteral("pinPaymentForm"), Vouchers, false); });
const bool pinPaying = SceneRegistry::add("vouchers_pin_payment_wait", {"pinWaitForm"},
                                          [] { return voucher(QStringLiteral("pinWaitForm"), Vouchers, true); });
const bool pinNone = SceneRegistry::add("vouchers_pin_none", {"errorForm", "no vouchers are available"}, [] {
    return voucher(QStringLiteral("errorForm"), QStringLiteral("<vouchers/>"), false);
});

// ---- Travel contract ----------------------------------------------------------------------------

Provider travel()
{
    FieldList fields;
    fields.append(textField(QStringLiteral("contract"), demoText("Contract number", "Номер договора"), QStringLiteral("^\\d+$")));
    // No pattern and not required, so the travel scenes can go on with just the contract filled
    // in.
    fields.append(textField(QStringLiteral("phone"), demoText("Phone", "Телефон"), QString(), false));
    return makeProvider(QStringLiteral("itour"), demoText("Travel agency \"Sunny coast\"", "Турагентство «Солнечный берег»"),
                        QStringLiteral("itur"),
                        fields, 1, 10, 0, 10, 15000, true);
}

const bool iturFind = SceneRegistry::add("vouchers_itur_find", {"iturFindForm", "20261217"}, [] {
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("itur"), travel());
    // The lambda's return type is deduced, so both returns must have the same type; hence the cast
    // of the label to QWidget *.
    if (!process || !process->start())
        return static_cast<QWidget *>(new QLabel(QStringLiteral("no itur plug-in")));
    FormDriver::typeField(process->processWidget, QStringLiteral("contract"), QStringLiteral("20261217"));
    return taken(process, QStringLiteral("iturFindForm"));
});

const bool iturPay = SceneRegistry::add("vouchers_itur_pay", {"iturPaymentForm", "Petrova", "Петрова"}, [] {
    SchemeWorld::World *sceneWorld = world();
    // Switched on before the process is created and started. The settings outlive the scene, so
    // the value goes back to 0 below.
    sceneWorld->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("1"));
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("itur"), travel());
    if (!process || !process->start())
        return static_cast<QWidget *>(new QLabel(QStringLiteral("no itur plug-in")));
    FormDriver::typeField(process->processWidget, QStringLiteral("contract"), QStringLiteral("20261217"));
    FormDriver::click(FormDriver::button(process->processWidget, QStringLiteral("pushButton")));
    // Read after the click, because the click is what starts the check and puts this payment in
    // the store.
    const qlonglong ptId = sceneWorld->lastPaymentId();
    // The name carries tags on purpose: the form has to show them as plain characters, not as bold
    // text or an image.
    AttributeList attributes{Attribute(QStringLiteral("dogovor_name"), demoText("<b>Anna</b> <img src=x>", "<b>Анна</b> <img src=x>")),
                             Attribute(QStringLiteral("dogovor_surname"), demoText("Petrova", "Петрова")),
                             Attribute(QStringLiteral("rur_charge"), QStringLiteral("45250.50"))};
    // Plays the server's answer by hand: the payment becomes checked, with the attributes
    // attached. The second number is made up from the id so that it differs per payment, for
    // example 7703 for payment 3. The store must hold this before onCheckingCheck() makes the
    // process look.
    sceneWorld->store()->changePaymentState(ptId, 7700 + ptId, attributes, PaymentResultCode::Success,
                                       PaymentStateCode::PsChecked, QString(), false, sceneWorld->userId());
    process->onCheckingCheck();
    sceneWorld->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("0"));
    return taken(process, QStringLiteral("iturPaymentForm"));
});

// ---- Documents ----------------------------------------------------------------------------------

struct DocumentScenes
{
    QTemporaryDir folder;
    QString page;
    QString pdf;
    // Set only while a camera scene runs; documents() clears it before and after.
    std::unique_ptr<TestFrameFeed> feed;

    static DocumentScenes &instance()
    {
        // Built on the first call, when a scene is being rendered, and not during static
        // initialisation: drawing text needs the application object to exist.
        static DocumentScenes scenes;
        return scenes;
    }

    DocumentScenes()
    {
        page = folder.filePath(QStringLiteral("passport.png"));
        sceneFrame(false).save(page);
        pdf = folder.filePath(QStringLiteral("contract.pdf"));
        QPdfWriter writer(pdf);
        // The temporary painter is destroyed at the end of this statement, which ends the painting
        // and completes the PDF. At the writer's default 1200 dots per inch, 200 units are a sixth
        // of an inch.
        QPainter(&writer).drawText(200, 200, demoText("Contract", "Договор"));
        // SANE reads the names of the backends to load from dll.conf; "test" is its backend of
        // simulated scanners, so no hardware is needed.
        QFile dll(folder.filePath(QStringLiteral("dll.conf")));
        if (dll.open(QIODevice::WriteOnly))
            dll.write("test\n");
    }
};

enum class Source { None, Camera, Scanner };

Provider dealer()
{
    FieldList fields;
    fields.append(textField(QStringLiteral("account"), demoText("Contract number", "Номер договора"), QStringLiteral("^\\d+$")));
    // The passport is required and the contract scan is not, which is why the Skip button can be
    // reached only at the second document.
    for (const auto &[name, caption, required] :
         QList<std::tuple<QString, QString, bool>>{{"passcan", demoText("Passport scan", "Скан паспорта"), true},
                                                   {"docscan", demoText("Contract scan", "Скан договора"), false}}) {
        Field field = textField(name, caption, QString(), required);
        field.type = QStringLiteral("image");
        fields.append(field);
    }
    return makeProvider(QStringLiteral("carprice"), demoText("Car dealer \"North\"", "Автосалон «Север»"), QStringLiteral("carprice"),
                        fields, 0, 0, 1.40, 100, 500000, false);
}

// The document-backed run up to the fields form, then through the steps.
QWidget *documents(const QString &form, Source source, const QList<std::function<void(QWidget *)>> &steps,
                   const QString &chosen = QString())
{
    DocumentScenes &scenes = DocumentScenes::instance();
    // A feed left from an earlier scene would offer a camera here too.
    scenes.feed.reset();
    if (source == Source::Camera) {
        scenes.feed.reset(new TestFrameFeed);
        scenes.feed->setFrame(QVideoFrame(sceneFrame(false)));
    }
    // The scanner driver is a plug-in: it is found once the scheme has loaded the plug-ins.
    const QSharedPointer<AbstractPaymentProcess> process = scheme(QStringLiteral("carprice"), dealer());
    DeviceHub::DevicesManager *devices = DeviceHub::DevicesManager::instance();
    if (source == Source::Scanner) {
        // The directory has to be set before the driver is chosen, since SANE looks it up when it
        // is initialised.
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(scenes.folder.path()));
        devices->setScannerDriver(QStringLiteral("sanescanner"));
    } else {
        devices->setScannerDriver(QString());
    }
    if (!process || !process->start())
        return new QLabel(QStringLiteral("no carprice plug-in"));
    // The cast is unchecked and holds only because dealer() names the carprice scheme. The
    // replaced question answers at once with the chosen path, where a real file dialog would wait
    // for a user. The path is captured by value because the process keeps the function.
    static_cast<CarPriceScheme *>(process.data())->openFileQuestion =
        [chosen](QWidget *, const QString &, const QString &) { return chosen; };
    FormDriver::typeField(process->processWidget, QStringLiteral("account"), QStringLiteral("4711"));
    // Each step gets the form current at that moment, after the events that may have replaced the
    // previous one.
    for (const auto &step : steps) {
        settle();
        step(process->processWidget);
    }
    QWidget *shown = taken(process, form);
    scenes.feed.reset();
    devices->setScannerDriver(QString());
    return shown;
}

void press(QWidget *form, const char *button)
{
    // A missing button is passed over; the run then stays where it is and taken() warns about it.
    if (QPushButton *pushed = FormDriver::button(form, QLatin1String(button)))
        FormDriver::click(pushed);
}

// On the scan choice these three pick a file, open the camera and skip the document, in that
// order.
const auto proceed = [](QWidget *form) { press(form, "pushButton"); };
const auto leftButton = [](QWidget *form) { press(form, "pushButtonLeft"); };
const auto skip = [](QWidget *form) { press(form, "pushButtonRight"); };

const bool carFields = SceneRegistry::add("vouchers_carprice_fields", {"carpriceFieldsForm", "4711"},
                                          [] { return documents(QStringLiteral("carpriceFieldsForm"), Source::None, {}); });
const bool carChoiceFile = SceneRegistry::add("vouchers_carprice_scan_choice_file", {"scanChoiceForm", "Select scan image file of passport"}, [] {
    return documents(QStringLiteral("scanChoiceForm"), Source::None, {proceed});
});
// The steps leave the fields form, choose the passport file and accept its page. The next choice
// is for the optional contract scan, so it has the Skip button.
const bool carChoiceSkip = SceneRegistry::add("vouchers_carprice_scan_choice_skip", {"scanChoiceForm", "Skip"}, [] {
    return documents(QStringLiteral("scanChoiceForm"), Source::None, {proceed, proceed, proceed},
                     DocumentScenes::instance().page);
});
const bool carChoiceCamera = SceneRegistry::add("vouchers_carprice_scan_choice_camera", {"scanChoiceForm", "Make camera snapshot"}, [] {
    return documents(QStringLiteral("scanChoiceForm"), Source::Camera, {proceed});
});
const bool carChoiceScanner = SceneRegistry::add("vouchers_carprice_scan_choice_scanner", {"scanChoiceForm", "From scanner"}, [] {
    return documents(QStringLiteral("scanChoiceForm"), Source::Scanner, {proceed});
});
const bool carCamera = SceneRegistry::add("vouchers_carprice_camera", {"documentCameraForm", "Point the webcam at the document"}, [] {
    return documents(QStringLiteral("documentCameraForm"), Source::Camera, {proceed, leftButton});
});
// The run stops at pageConfirmForm, but the scene expects pagePreview, a widget within it.
const bool carConfirmImage = SceneRegistry::add("vouchers_carprice_page_confirm", {"pagePreview", "Add page"}, [] {
    return documents(QStringLiteral("pageConfirmForm"), Source::None, {proceed, proceed},
                     DocumentScenes::instance().page);
});
const bool carConfirmPdf = SceneRegistry::add("vouchers_carprice_page_confirm_pdf", {"pagePreview", "Add page"}, [] {
    return documents(QStringLiteral("pageConfirmForm"), Source::None, {proceed, proceed},
                     DocumentScenes::instance().pdf);
});
// As in the skip scene, with the contract scan then skipped, which leaves only the sum to enter.
// The setting is restored after the form has been taken.
const bool carSum = SceneRegistry::add("vouchers_carprice_sum", {"carpriceSumForm", "Print precheck"}, [] {
    world()->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("1"));
    QWidget *shown = documents(QStringLiteral("carpriceSumForm"), Source::None,
                               {proceed, proceed, proceed, skip}, DocumentScenes::instance().page);
    world()->settings()->setValue(SettingKey::printers__printPreCheck, QStringLiteral("0"));
    return shown;
});

} // namespace
