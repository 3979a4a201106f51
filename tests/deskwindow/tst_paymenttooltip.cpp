// The payment details on their own, from a real store: status text, colour and actions by display
// group, the rows shown for a payment, the dates of the cash records, and what each button emits.
#include "deskworld.h"

#include "labelfieldview.h"
#include "paymenttooltip.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace DeskWorld;

namespace {

// Walks the whole widget tree, so nested rows count too. Repeated captions stay repeated in the
// list; grantPaymentShowsPaid relies on that to count "Paid".
QStringList captions(PaymentTooltip &tooltip)
{
    QStringList list;
    for (FieldView *view : tooltip.findChildren<FieldView *>())
        list << view->caption();
    return list;
}

QString valueOf(PaymentTooltip &tooltip, const QString &caption)
{
    for (LabelFieldView *view : tooltip.findChildren<LabelFieldView *>()) {
        if (view->caption() == caption)
            return view->textLabel()->text();
    }
    return QStringLiteral("<none>");
}

// The name must equal the button's objectName in the tooltip. An unknown name gives a null
// pointer, so renaming a button means changing the callers here as well.
QPushButton *button(PaymentTooltip &tooltip, const char *name)
{
    return tooltip.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// Qt Test runs initTestCase first and then the other tests against the one world built there.
// Payments pile up in its store, so a test finds its own by the id that addPayment returned.
class TestPaymentTooltip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void groups_data();
    void groups();
    void rows();
    void grantPaymentShowsPaid();

private:
    FindedPayment stored(PaymentStateCode::CodeId state, const QString &error = QString());
    std::unique_ptr<World> world;
};

// 101 stands behind the payments of stored(), for which rows() expects "Water" in the title; 777
// has the type that grantPaymentShowsPaid needs. If a check fails here, Qt Test skips the test
// functions.
void TestPaymentTooltip::initTestCase()
{
    world.reset(new World);
    QVERIFY(world->open());
    QVERIFY(world->addProvider(QStringLiteral("101"), {QStringLiteral("default")}, QStringLiteral("Water")));
    QVERIFY(world->addProvider(QStringLiteral("777"), {QStringLiteral("GrantMoneyTransfer")}, QStringLiteral("Grant")));
}

// Adds a payment, moves it to the state and reads it back, so the tooltip gets the record as the
// store returns it and not a hand-made one.
FindedPayment TestPaymentTooltip::stored(PaymentStateCode::CodeId state, const QString &error)
{
    const qint32 anna = HandlerFixture::Anna.userId;
    const qlonglong id = world->env().addPayment(anna, 150, 3);
    // A non-empty error also changes the result code, so a payment with an error text is never
    // stored here as Success.
    world->store()->changePaymentState(id, state, error.isEmpty() ? PaymentResultCode::Success
                                                                  : PaymentResultCode::ProviderNotActive,
                                       error, anna);
    return world->store()->findPaymentById(id, anna);
}

void TestPaymentTooltip::groups_data()
{
    // The state is a plain int and is cast back to CodeId in groups(). An empty button text means
    // that the button must be hidden; an empty colour is not compared.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("skinName");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("leftSignal");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("rightSignal");

    // The groups' colours, darkened until they read on white; skins colour by the name.
    QTest::newRow("checked") << 4 << "In process" << "#aa6700" << "inProcess" << "Update status"
                             << "updatePaymentState" << "" << "";
    QTest::newRow("status") << 8 << "In process" << "#aa6700" << "inProcess" << "Update status"
                            << "updatePaymentState" << "" << "";
    QTest::newRow("pay error") << 6 << "In error" << "#e8154c" << "inError" << "Retry payment" << "retryPayment"
                               << "Refund money" << "returnPayment";
    QTest::newRow("passed") << 7 << "Passed" << "#2a8742" << "passed" << "Duplicate payment" << "duplicatePayment"
                            << "Check copy" << "makeCheckCopy";
    QTest::newRow("refunded") << 12 << "Refunded" << "#2777cf" << "refunded" << "Print documents" << "returnPayment"
                              << "" << "";
    QTest::newRow("pay later") << 1 << "" << "" << "" << "" << "" << "" << "";
    QTest::newRow("deleted") << 11 << "" << "" << "" << "" << "" << "" << "";
}

void TestPaymentTooltip::groups()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(QString, skinName);
    QFETCH(QString, left);
    QFETCH(QString, leftSignal);
    QFETCH(QString, right);
    QFETCH(QString, rightSignal);

    const FindedPayment payment = stored(PaymentStateCode::CodeId(state));
    PaymentTooltip tooltip(nullptr);
    tooltip.setPayment(payment);
    // isVisible() is false for the children of a window that is not shown, so without this the
    // checks for visible buttons below would fail.
    tooltip.show();
    QCOMPARE(valueOf(tooltip, QStringLiteral("Status")), text);
    LabelFieldView *status = nullptr;
    for (LabelFieldView *view : tooltip.findChildren<LabelFieldView *>()) {
        if (view->caption() == QLatin1String("Status"))
            status = view;
    }
    // A style sheet of the label's own would outweigh every skin's colour.
    QVERIFY(status->textLabel()->styleSheet().isEmpty());
    if (!colour.isEmpty())
        QCOMPARE(status->textLabel()->palette().color(QPalette::WindowText), QColor(colour));
    // Compared for the groups without a status too: a property that was never set reads as an
    // empty string.
    QCOMPARE(status->property("paymentStatus").toString(), skinName);

    QStringList emitted;
    // All five signals are watched, not just the expected ones, so a button that emits one too
    // many fails the final comparison.
    const QList<QPair<QString, void (PaymentTooltip::*)(qlonglong, qint32)>> signalsOf{
        {"retryPayment", &PaymentTooltip::retryPayment}, {"duplicatePayment", &PaymentTooltip::duplicatePayment},
        {"makeCheckCopy", &PaymentTooltip::makeCheckCopy}, {"updatePaymentState", &PaymentTooltip::updatePaymentState},
        {"returnPayment", &PaymentTooltip::returnPayment}};
    for (const auto &entry : signalsOf) {
        const QString name = entry.first;
        // The name is copied because it ends with the loop pass, while the lambda runs later, at
        // the click. A signal with another id or user is not noted and so shows up as a missing
        // name.
        connect(&tooltip, entry.second, this, [&emitted, name, &payment](qlonglong id, qint32 user) {
            if (id == payment.ptId && user == payment.userId)
                emitted << name;
        });
    }
    QCOMPARE(button(tooltip, "pushButtonLeft")->isVisible(), !left.isEmpty());
    QCOMPARE(button(tooltip, "pushButtonRight")->isVisible(), !right.isEmpty());
    if (!left.isEmpty()) {
        QCOMPARE(button(tooltip, "pushButtonLeft")->text(), left);
        button(tooltip, "pushButtonLeft")->click();
    }
    if (!right.isEmpty()) {
        QCOMPARE(button(tooltip, "pushButtonRight")->text(), right);
        button(tooltip, "pushButtonRight")->click();
    }
    // Left before right, in the order of the clicks: for "pay error" the list is retryPayment,
    // returnPayment. With both buttons hidden it is empty, and so must emitted be.
    QStringList expected;
    for (const QString &name : {leftSignal, rightSignal}) {
        if (!name.isEmpty())
            expected << name;
    }
    QCOMPARE(emitted, expected);
}

void TestPaymentTooltip::rows()
{
    // The payment has an error text but is in process, so the missing "Error message" row below
    // shows that the text alone does not bring the row up.
    FindedPayment payment = stored(PaymentStateCode::PsStatus, QStringLiteral("late answer"));
    // scan has no caption while photo has one: "Photo" must appear, and scan must not fall back on
    // its name.
    FieldShortInfo scan;
    scan.name = QStringLiteral("scan");
    scan.type = QStringLiteral("image");
    scan.value = QStringLiteral("/tmp/scan.png");
    FieldShortInfo photo;
    photo.name = QStringLiteral("photo");
    photo.caption = QStringLiteral("Photo");
    photo.type = QStringLiteral("Image");
    photo.value = QStringLiteral("photo.png");
    payment.fields << scan << photo;
    PaymentTooltip inProcess(nullptr);
    inProcess.setPayment(payment);
    QCOMPARE(inProcess.title(), QStringLiteral("Payment info ( Water )"));
    const QStringList shown = captions(inProcess);
    QVERIFY(shown.contains(QStringLiteral("Account")));
    QVERIFY(shown.contains(QStringLiteral("Photo")));
    QVERIFY(!shown.contains(QStringLiteral("scan")));
    QVERIFY(!shown.contains(QStringLiteral("Error message")));
    QCOMPARE(valueOf(inProcess, QStringLiteral("Numb. transaction")), QString::number(payment.ptId));
    QCOMPARE(valueOf(inProcess, QStringLiteral("Post date")), payment.postDate.toString(QStringLiteral("dd.MM.yyyy, hh:mm")));
    QCOMPARE(valueOf(inProcess, QStringLiteral("User")), QStringLiteral("Operator anna (1)"));

    PaymentTooltip failed(nullptr);
    failed.setPayment(stored(PaymentStateCode::PsPayError, QStringLiteral("provider blocked")));
    QCOMPARE(valueOf(failed, QStringLiteral("Error message")), QStringLiteral("provider blocked"));

    // An empty record: nothing to act on, nothing emitted.
    PaymentTooltip empty(nullptr);
    empty.setPayment(FindedPayment());
    // Set up after setPayment, so the one signal counted comes from the click on the close button.
    QSignalSpy closed(&empty, &PaymentTooltip::closeTooltip);
    button(empty, "pushButtonClose")->click();
    QCOMPARE(closed.count(), 1);
}

void TestPaymentTooltip::grantPaymentShowsPaid()
{
    const qint32 anna = HandlerFixture::Anna.userId;
    FieldShortInfo amount;
    amount.name = QStringLiteral("amount");
    amount.value = QStringLiteral("2500");
    // The same name but for the capital letter. If it were taken for the amount, "Paid" would show
    // 99 or appear twice.
    FieldShortInfo other;
    other.name = QStringLiteral("Amount");
    other.value = QStringLiteral("99");
    // A pay-out is saved only with the cash it hands out.
    QVERIFY(world->store()->registerCashIn(2500, QStringLiteral("inspector"), 0, anna) > 0);
    const qlonglong id = world->env().addPayment(anna, 2500, 0, false, QStringLiteral("55"), QStringLiteral("777"),
                                                 {amount, other});
    QVERIFY(id > 0);
    PaymentTooltip tooltip(nullptr);
    tooltip.setPayment(world->store()->findPaymentById(id, anna));
    const QStringList shown = captions(tooltip);
    QCOMPARE(shown.count(QStringLiteral("Paid")), 1);
    QVERIFY(valueOf(tooltip, QStringLiteral("Paid")).startsWith(QStringLiteral("2500.00")));
    QVERIFY(!shown.contains(QStringLiteral("To pay")));
}

QTEST_MAIN(TestPaymentTooltip)
#include "tst_paymenttooltip.moc"
