// The actions on a stored payment through the main window, with fixture schemes whose answers the
// test sets: retry, duplicate, receipt copy (with the question when the payment has no fiscal
// record) and refund; a payment that is not stored; and a payment that keeps its own operator for
// the comment and the status request, even where another operator has a payment with the same id.
#include "deskworld.h"

#include "deskwindow.h"
#include "dialogwidget.h"
#include "paymenttooltip.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace DeskWorld;

namespace {

// The property is addressed by name only: setProperty() on an undeclared name quietly creates a
// dynamic property, so the names in the data rows must match exactly. actions() needs this helper
// because its local string called scheme hides the function of that name.
void set(const QString &name, const char *property, const QVariant &value)
{
    scheme(name)->setProperty(property, value);
}

} // namespace

// Each test function, and each data row of one, works in a World of its own: init() opens it with
// provider 101 on the default scheme and cleanup() destroys it. A test stores payments, calls the
// main window's slots or clicks in the widget it shows, then compares the counters of the fixture
// schemes, what the window now shows and what the store holds. The schemes are reached by name
// through free functions and not through the World, so init() resets them separately.
class TestPaymentActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void actions_data();
    void actions();
    void copyQuestion_data();
    void copyQuestion();
    void commentUnderThePaymentsOperator();
    void statusRequestForThePaymentsOperator();

private:
    qlonglong addPayment(qint32 userId, PaymentStateCode::CodeId state);
    // Holds a World only between init() and cleanup(); pointers to the window and its widgets
    // taken from it must not be kept any longer.
    std::unique_ptr<World> world;
};

// Runs before every data row too. A QVERIFY that fails in here makes QTest skip the test function
// itself.
void TestPaymentActions::init()
{
    world.reset(new World);
    QVERIFY(world->open());
    // A row may leave an answer switched off on a scheme, and the tests compare counters, so both
    // schemes start afresh.
    for (const char *name : {"default", "refund"})
        resetScheme(name);
    QVERIFY(world->addProvider(QStringLiteral("101"), {QStringLiteral("default")}, QStringLiteral("Water")));
}

// QTest calls this after a failed test as well, so the World goes even when a check returned
// early.
void TestPaymentActions::cleanup()
{
    world.reset();
}

// Stores a payment and then writes the wanted state straight into the store, so no processing is
// needed to reach it. PsPrepared is taken as the state a new payment already has and is not
// written again. An id that is not positive skips the state change and is handed back as it is.
qlonglong TestPaymentActions::addPayment(qint32 userId, PaymentStateCode::CodeId state)
{
    const qlonglong id = world->env().addPayment(userId, 150, 0);
    if (id > 0 && state != PaymentStateCode::PsPrepared)
        world->store()->changePaymentState(id, state, PaymentResultCode::Success, QString(), userId);
    return id;
}

// An empty error means the action must go through. An empty counter beside a named scheme means
// the scheme must not have been started or stopped at all. Rows for payments that are not stored
// name neither scheme nor counter, only the message, whose %1 the test replaces with the id.
void TestPaymentActions::actions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("refusal");  // the answer switched off on the scheme
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("repaid");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("error");

    const int error = PaymentStateCode::PsPayError;
    const int ok = PaymentStateCode::PsOk;
    const int refunded = PaymentStateCode::PsRefunded;
    const QString notSupported = QStringLiteral("Operation not supported for this payment");
    QTest::newRow("retry") << "retry" << error << "" << true << false << "default" << "repeats" << "";
    QTest::newRow("retry refused") << "retry" << error << "repeatResult" << true << false << "default" << "repeats" << notSupported;
    // The payment is in the same error state as in the plain retry row, so it is the refund record
    // alone that rules the retry out. A duplicate stays possible after a refund, as a later row
    // shows.
    QTest::newRow("retry of a refunded payment") << "retry" << error << "" << true << true << "default" << "" << notSupported;
    QTest::newRow("duplicate") << "duplicate" << ok << "" << true << false << "default" << "duplicates" << "";
    QTest::newRow("duplicate refused") << "duplicate" << ok << "duplicateResult" << true << false << "default" << "duplicates" << notSupported;
    QTest::newRow("duplicate of a refunded one") << "duplicate" << ok << "" << true << true << "default" << "duplicates" << "";
    QTest::newRow("copy") << "copy" << ok << "" << true << false << "default" << "copies" << "";
    // The same action leads to two different calls: for a payment in error it counts as a repeat
    // on the refund scheme, for one already refunded as a copy.
    QTest::newRow("refund") << "refund" << error << "" << true << false << "refund" << "repeats" << "";
    QTest::newRow("refund documents again") << "refund" << refunded << "" << true << false << "refund" << "copies" << "";
    // The scheme is asked and says no, yet no message is expected: the payment's tooltip simply
    // stays.
    QTest::newRow("refund refused quietly") << "refund" << error << "repeatResult" << true << false << "refund" << "repeats" << "";
    for (const char *action : {"retry", "duplicate", "copy", "refund"})
        QTest::newRow(qPrintable(QStringLiteral("%1 of a payment not stored").arg(action)))
            << action << ok << "" << false << false << "" << "" << "Payment with id %1 not found";
}

void TestPaymentActions::actions()
{
    QFETCH(QString, action);
    QFETCH(int, state);
    QFETCH(QString, refusal);
    QFETCH(bool, stored);
    QFETCH(bool, repaid);
    QFETCH(QString, scheme);
    QFETCH(QString, counter);
    QFETCH(QString, error);

    world->usePrinter();
    // The payment is created in every row; the rows for a missing one then move the id up by 5000,
    // past the only payment this World holds.
    qlonglong id = addPayment(HandlerFixture::Anna.userId, PaymentStateCode::CodeId(state));
    QVERIFY(id > 0);
    if (!stored)
        id += 5000;
    // The record names id as the parent of payment id + 1. No payment id + 1 is created: the link
    // alone has to mark the original as refunded, while its state stays as the row set it.
    if (repaid)
        QVERIFY(world->env().exec(QStringLiteral("base"),
            QStringLiteral("INSERT INTO repay (ptId, userId, parentPtId, parentUserId) VALUES (?, ?, ?, ?)"),
            {id + 1, HandlerFixture::Anna.userId, id, HandlerFixture::Anna.userId}));
    if (!refusal.isEmpty())
        set(scheme, refusal.toLatin1().constData(), false);

    DeskWindow *window = world->window();
    // The tooltip is opened first, and it opens even for an id that is not stored, so the checks
    // at the end can tell whether the action left it, closed it or replaced it.
    window->onShowPaymentInfo(id, HandlerFixture::Anna.userId);
    QVERIFY(qobject_cast<PaymentTooltip *>(world->shownWidget()));
    // Taken just before the action, so only the action's own call is measured. The DeskWorld::
    // prefix is needed because the local string counter hides the function.
    const int before = scheme.isEmpty() || counter.isEmpty() ? 0 : DeskWorld::counter(scheme, counter.toLatin1().constData());
    if (action == QLatin1String("retry"))
        window->onRetryPayment(id, HandlerFixture::Anna.userId);
    else if (action == QLatin1String("duplicate"))
        window->onDuplicatePayment(id, HandlerFixture::Anna.userId);
    else if (action == QLatin1String("copy"))
        window->onMakeCheckCopy(id, HandlerFixture::Anna.userId);
    else
        window->onReturnPayment(id, HandlerFixture::Anna.userId);

    if (!counter.isEmpty())
        QCOMPARE(DeskWorld::counter(scheme, counter.toLatin1().constData()), before + 1);
    // Reached only by the retry of a refunded payment. The counters were reset in init(), so the
    // sum is compared with 0 directly.
    if (!scheme.isEmpty() && scheme != QLatin1String("refund") && counter.isEmpty())
        QCOMPARE(DeskWorld::counter(scheme, "starts") + DeskWorld::counter(scheme, "stops"), 0);
    // Three endings are possible: a message takes the tooltip's place, a copy closes it and leaves
    // nothing shown, and a retry, duplicate or refund leaves it open.
    if (!error.isEmpty()) {
        QCOMPARE(world->shownText(), error.contains(QLatin1String("%1")) ? error.arg(id) : error);
    } else if (action == QLatin1String("copy")) {
        QVERIFY(!world->shownWidget());
        QCOMPARE(scheme.isEmpty() ? 0 : DeskWorld::counter(scheme, "copies"), 1);
    } else {
        QVERIFY(qobject_cast<PaymentTooltip *>(world->shownWidget()));
    }
}

void TestPaymentActions::copyQuestion_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("document");  // fiscal record's document number, -1 for none
    QTest::addColumn<QString>("answer"); // button in the question, "" when none is asked
    QTest::addColumn<bool>("registered");

    QTest::newRow("registrator, no record: plain copy") << "fiscal" << -1 << "pushButton" << false;
    QTest::newRow("registrator, no record: register") << "fiscal" << -1 << "pushButtonRight" << true;
    // A record with document number 0 counts as no registration, so the question is asked just as
    // if there were no record; number 17 in the next row counts as a registered receipt.
    QTest::newRow("registrator, record with document 0") << "fiscal" << 0 << "pushButtonRight" << true;
    QTest::newRow("registrator, registered receipt") << "fiscal" << 17 << "" << false;
    QTest::newRow("plain printer never asks") << "plain" << -1 << "" << false;
    QTest::newRow("no device never asks") << "none" << -1 << "" << false;
}

void TestPaymentActions::copyQuestion()
{
    QFETCH(QString, device);
    QFETCH(int, document);
    QFETCH(QString, answer);
    QFETCH(bool, registered);

    // Stays null for a plain printer and for no device, which leaves out the check of the
    // registrator's commands further down.
    TestFiscalRegistrator *registrator = nullptr;
    if (device == QLatin1String("fiscal"))
        registrator = world->useRegistrator();
    else if (device == QLatin1String("plain"))
        world->usePrinter();
    else
        world->useNoDevice();
    const qlonglong id = addPayment(HandlerFixture::Anna.userId, PaymentStateCode::PsOk);
    // 0 is a real document number in these rows, so only -1 means that no record is stored.
    if (document >= 0)
        QVERIFY(world->store()->addFiscalPayment(id, HandlerFixture::Anna.userId, 3, document));

    DeskWindow *window = world->window();
    window->onMakeCheckCopy(id, HandlerFixture::Anna.userId);
    // The answer is the object name of the button to press: pushButton for a plain copy,
    // pushButtonRight to register. Without an answer the copy must already be made by the time the
    // slot returns.
    if (!answer.isEmpty()) {
        QCOMPARE(world->shownText(), QStringLiteral("Payment was not registered on cash register"));
        QCOMPARE(world->shownDialog()->title(), QStringLiteral("Payment receipt"));
        world->shownDialog()->findChild<QPushButton *>(answer)->click();
    }
    // Exactly one copy in every row: the device and the button change only whether a registration
    // goes with it. That is checked at both ends, in the flag the scheme was given and in the
    // commands the registrator received.
    QCOMPARE(DeskWorld::counter(QStringLiteral("default"), "copies"), 1);
    QCOMPARE(scheme(QStringLiteral("default"))->property("lastNeedRegister").toBool(), registered);
    if (registrator)
        QCOMPARE(registrator->script().count(QStringLiteral("registration")), registered ? 1 : 0);
    // A record with document 0 keeps its row: the store adds numbers, it does not replace them.
    if (registered && document < 0) {
        // Both start at 0, so a positive number can only have come from the store, written there
        // by the registration.
        int session = 0;
        int number = 0;
        world->store()->getFiscalPayment(id, HandlerFixture::Anna.userId, session, number);
        QVERIFY(number > 0);
    }
}

void TestPaymentActions::commentUnderThePaymentsOperator()
{
    QString error;
    QVERIFY(world->env().addOperator(HandlerFixture::Vera, error));
    // Both operators number from the same point, so their payments share ids.
    QVERIFY(world->store()->updateMaxId(100000, HandlerFixture::Anna.userId));
    const qlonglong anna = addPayment(HandlerFixture::Anna.userId, PaymentStateCode::PsOk);
    const qlonglong vera = addPayment(HandlerFixture::Vera.userId, PaymentStateCode::PsOk);
    // The whole test rests on this: with different ids, a lookup that ignored the operator would
    // pass too.
    QCOMPARE(vera, anna);

    DeskWindow *window = world->window();
    window->onShowPaymentInfo(vera, HandlerFixture::Vera.userId);
    auto *tooltip = qobject_cast<PaymentTooltip *>(world->shownWidget());
    QVERIFY(tooltip);
    // Searched inside commentView, so no other line edit in the tooltip can be picked up.
    auto *edit = tooltip->findChild<QWidget *>(QStringLiteral("commentView"))->findChild<QLineEdit *>();
    edit->setText(QStringLiteral("called back"));
    // Closing is the only step between typing the comment and finding it in the store, so the
    // close itself has to save it.
    tooltip->findChild<QPushButton *>(QStringLiteral("pushButtonClose"))->click();
    QVERIFY(!world->shownWidget());
    QCOMPARE(world->store()->findPaymentById(vera, HandlerFixture::Vera.userId).comment, QStringLiteral("called back"));
    QCOMPARE(world->store()->findPaymentById(anna, HandlerFixture::Anna.userId).comment, QString());

    // Unchanged: nothing is written.
    world->store()->setPaymentComment(vera, QStringLiteral("stored"), HandlerFixture::Vera.userId);
    window->onShowPaymentInfo(vera, HandlerFixture::Vera.userId);
    // Fetched again because the first tooltip has been closed and this is a new one.
    tooltip = qobject_cast<PaymentTooltip *>(world->shownWidget());
    tooltip->findChild<QPushButton *>(QStringLiteral("pushButtonClose"))->click();
    QCOMPARE(world->store()->findPaymentById(vera, HandlerFixture::Vera.userId).comment, QStringLiteral("stored"));
}

void TestPaymentActions::statusRequestForThePaymentsOperator()
{
    QString error;
    QVERIFY(world->env().addOperator(HandlerFixture::Vera, error));
    QVERIFY(world->store()->updateMaxId(100000, HandlerFixture::Anna.userId));
    const qlonglong id = addPayment(HandlerFixture::Anna.userId, PaymentStateCode::PsStatus);
    QCOMPARE(addPayment(HandlerFixture::Vera.userId, PaymentStateCode::PsStatus), id);
    // A fixed stamp far in the past shows whether a row was touched without depending on the
    // clock: any update replaces it with something else.
    const QString stamp = QStringLiteral("2000-01-01 10:00:00");
    QVERIFY(world->env().exec(QStringLiteral("base"), QStringLiteral("UPDATE payTransaction SET stateUpdate = ?"), {stamp}));
    // Filters by the operator as well, because the id alone matches two rows here.
    const auto stateUpdate = [&](qint32 user) {
        return world->env().value(QStringLiteral("base"),
            QStringLiteral("SELECT stateUpdate FROM payTransaction WHERE ptId = ? AND userId = ?"), {id, user}).toString();
    };

    DeskWindow *window = world->window();
    window->onShowPaymentInfo(id, HandlerFixture::Vera.userId);
    auto *tooltip = qobject_cast<PaymentTooltip *>(world->shownWidget());
    QVERIFY(tooltip);
    QCOMPARE(tooltip->findChild<QPushButton *>(QStringLiteral("pushButtonLeft"))->text(), QStringLiteral("Update status"));
    tooltip->findChild<QPushButton *>(QStringLiteral("pushButtonLeft"))->click();
    QVERIFY(!world->shownWidget());
    // Both payments have the same id and the same state, so only the operator handed on by the
    // tooltip can make one stamp move and the other stay.
    QVERIFY(stateUpdate(HandlerFixture::Vera.userId) != stamp);
    QCOMPARE(stateUpdate(HandlerFixture::Anna.userId), stamp);

    // A payment in another state is left alone.
    world->store()->changePaymentState(id, PaymentStateCode::PsOk, PaymentResultCode::Success, QString(),
                                       HandlerFixture::Vera.userId);
    // Put back after the state change, so that nothing but the request below could move it. The
    // slot is called directly, which tests its own check of the state and not the choice of
    // buttons in the tooltip.
    QVERIFY(world->env().exec(QStringLiteral("base"), QStringLiteral("UPDATE payTransaction SET stateUpdate = ?"), {stamp}));
    window->onUpdatePaymentState(id, HandlerFixture::Vera.userId);
    QCOMPARE(stateUpdate(HandlerFixture::Vera.userId), stamp);
}

QTEST_MAIN(TestPaymentActions)
#include "tst_paymentactions.moc"
