// The status panel, the balance strip and the title of the main window end to end: the real store,
// handler and HTTP transport against the loopback test gateway; the panel is refreshed by the
// status timer's timeout() as the window's timer would, and follows payments through their states.
#include "deskworld.h"
#include "storefixture.h"

#include "deskwindow.h"
#include "paymentstatuseswidget.h"
#include "paymentstatuswidget.h"
#include "statuscontainerwidget.h"
#include "statusescontainerwidget.h"
#include "testgateway.h"

#include "clickanimationwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace DeskWorld;

// A payment travels from the store to the panel in two ways: those stored before world->window()
// is first called arrive with the window's first load, later ones only when tick() makes the
// window read again. Processing itself happens while runUntil() turns the event loop, so a test
// that waits for a state refreshes the panel before it looks at the tiles. Each test function has
// a World of its own, and container() and tick() look their objects up through it on every call.
class TestPaymentStatuses : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void timerAndFirstLoad();
    void paymentThroughItsStates();
    void errorAnswerShowsUnderError();
    void thirtyOfTodayNewestOnTop();
    void newDayEmptiesThePanel();
    void balanceTitleAndGrantMoney();

private:
    void tick();
    StatusesContainerWidget *container();
    std::unique_ptr<World> world;
};

void TestPaymentStatuses::init()
{
    world.reset(new World);
    QVERIFY(world->open(true));
    QVERIFY(world->addProvider(QStringLiteral("101"), {QStringLiteral("default")}, QStringLiteral("Water")));
}

void TestPaymentStatuses::cleanup()
{
    world.reset();
}

// Raises the signal through the meta-object because QTimer::timeout is a private signal that other
// classes cannot emit. On the same thread the call is direct, so directly connected slots have
// finished when it returns, and the test need not wait out the ten-second interval.
void TestPaymentStatuses::tick()
{
    auto *timer = world->window()->findChild<QTimer *>(QStringLiteral("statusTimer"));
    QVERIFY(timer);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

StatusesContainerWidget *TestPaymentStatuses::container()
{
    return world->window()->findChild<PaymentStatusesWidget *>()->statusesContainer();
}

void TestPaymentStatuses::timerAndFirstLoad()
{
    for (int i = 0; i < 5; ++i)
        QVERIFY(world->env().addPayment(HandlerFixture::Anna.userId, 10 + i, 0) > 0);
    DeskWindow *window = world->window();
    auto *timer = window->findChild<QTimer *>(QStringLiteral("statusTimer"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 10000);
    QVERIFY(!timer->isSingleShot());
    // The first load starts the timer; its tiles come without animation.
    QVERIFY(timer->isActive());
    const QList<qlonglong> ids = container()->getStatusesPaymentIds();
    QCOMPARE(ids.size(), 5);
    // Read backwards the ids must rise, which means they fall from the front: 5, 4, 3, 2, 1
    // passes.
    QVERIFY(std::is_sorted(ids.crbegin(), ids.crend()));
    for (StatusContainerWidget *item : container()->statusItems())
        QVERIFY(!item->isAnimating());
}

void TestPaymentStatuses::paymentThroughItsStates()
{
    DeskWindow *window = world->window();
    // Asked before the payment exists, so the tile found later can only have come from the
    // refresh.
    QVERIFY(container()->getStatusesPaymentIds().isEmpty());
    const qlonglong id = world->env().addPayment(HandlerFixture::Anna.userId, 70, 2);
    tick();
    StatusContainerWidget *holder = container()->findByPaymentId(id);
    QVERIFY(holder);
    PaymentStatusWidget *tile = holder->content();
    QCOMPARE(tile->findChild<QLabel *>("labelName")->text(), QStringLiteral("Water"));
    const FindedPayment stored = world->store()->findPaymentById(id, HandlerFixture::Anna.userId);
    // Worked out from the stored payment and not from the arguments above, so the tile is compared
    // with what the store actually holds.
    const QString sum = QString::number(stored.toPay + stored.commission, 'f', 2);
    QCOMPARE(tile->findChild<QLabel *>("labelSum")->text(), sum);
    QList<QColor> colours{tile->indicatorColor()};
    QList<int> states{int(world->env().state(id, HandlerFixture::Anna.userId))};
    // Each poll refreshes the panel and then notes a colour only if the state differs from the
    // last one noted, so the two lists stay in step. Which states in between are caught depends on
    // when the polls fall, and so only the first and the last colour are compared.
    QVERIFY(world->env().runUntil([&] {
        tick();
        const int state = world->env().state(id, HandlerFixture::Anna.userId);
        if (states.last() != state) {
            states << state;
            colours << container()->findByPaymentId(id)->content()->indicatorColor();
        }
        return state == PaymentStateCode::PsOk;
    }));
    // The same pointers as at the start: the refreshes must update the tile in place and not build
    // a new one.
    QCOMPARE(container()->findByPaymentId(id), holder);
    QCOMPARE(holder->content(), tile);
    QCOMPARE(colours.first(), QColor(255, 176, 52));
    QCOMPARE(colours.last(), QColor(107, 197, 122));
    QCOMPARE(tile->findChild<QLabel *>("labelSum")->text(), sum);
    Q_UNUSED(window)
}

void TestPaymentStatuses::errorAnswerShowsUnderError()
{
    world->window();
    const qint32 anna = HandlerFixture::Anna.userId;
    const qlonglong good = world->env().addPayment(anna, 30, 0);
    QVERIFY(world->env().runUntil([&] { return world->env().state(good, anna) == PaymentStateCode::PsOk; }));
    const qlonglong bad = world->env().addPayment(anna, 40, 0);
    PaymentOutcome refusal;
    refusal.result = PaymentResultCode::ProviderNotActive;
    refusal.fatal = true;
    refusal.text = QStringLiteral("blocked");
    // The outcome is keyed by payment id, so it can be set only once the payment exists, and it
    // must be in place before runUntil() lets processing go on. All three operations get it, so
    // the payment is refused whichever is sent first.
    for (const QString &operation : {QStringLiteral("pay"), QStringLiteral("cashin"), QStringLiteral("check")})
        world->env().gateway()->setPaymentOutcome(operation, bad, refusal);
    QVERIFY(world->env().runUntil([&] { return HandlerFixture::isFinal(world->env().state(bad, anna)); }));
    tick();
    QCOMPARE(int(container()->findByPaymentId(bad)->content()->status()), int(PaymentProcessStatus::InError));
    auto *panel = world->window()->findChild<PaymentStatusesWidget *>();
    panel->findChild<QPushButton *>(QStringLiteral("errorButton"))->click();
    // isHidden() tells whether the item itself was hidden, whereas isVisible() would also depend
    // on its parents being shown.
    QVERIFY(!container()->findByPaymentId(bad)->isHidden());
    QVERIFY(container()->findByPaymentId(good)->isHidden());
    panel->findChild<QPushButton *>(QStringLiteral("allButton"))->click();
    QVERIFY(!container()->findByPaymentId(bad)->isHidden());
    QVERIFY(!container()->findByPaymentId(good)->isHidden());
}

void TestPaymentStatuses::thirtyOfTodayNewestOnTop()
{
    QList<qlonglong> ids;
    // One more than the panel holds, so the oldest, ids.first(), has to be left out.
    for (int i = 0; i < 31; ++i)
        ids << world->env().addPayment(HandlerFixture::Anna.userId, 10 + i, 0);
    world->window();
    const QList<qlonglong> shown = container()->getStatusesPaymentIds();
    QCOMPARE(shown.size(), 30);
    QCOMPARE(shown.first(), ids.last());
    QVERIFY(!shown.contains(ids.first()));
    // One more pushes the oldest shown out; the newcomer lands on top.
    ids << world->env().addPayment(HandlerFixture::Anna.userId, 99, 0);
    tick();
    QCOMPARE(container()->getStatusesPaymentIds().first(), ids.last());
    // ids.at(1) was the oldest of the thirty shown. Its going while the size stays 30 means one
    // out for one in.
    QVERIFY(!container()->getStatusesPaymentIds().contains(ids.at(1)));
    QCOMPARE(container()->getStatusesPaymentIds().size(), 30);
}

void TestPaymentStatuses::newDayEmptiesThePanel()
{
    for (int i = 0; i < 3; ++i)
        world->env().addPayment(HandlerFixture::Anna.userId, 10 + i, 0);
    world->window();
    QCOMPARE(container()->getStatusesPaymentIds().size(), 3);
    // Stands in for midnight passing: the payments are moved back a day in local time instead of
    // the clock forward. The count of three before it ensures that an empty panel afterwards means
    // something.
    QVERIFY(world->env().exec(QStringLiteral("base"),
                              QStringLiteral("UPDATE payTransaction SET postDate = datetime('now','localtime','-1 day')")));
    tick();
    QVERIFY(container()->getStatusesPaymentIds().isEmpty());
}

void TestPaymentStatuses::balanceTitleAndGrantMoney()
{
    QVERIFY(world->addProvider(QStringLiteral("777"), {QStringLiteral("grantmoneytransfer")}, QStringLiteral("Grant")));
    // Set before the window is first asked for, so the first title must already show 500 + 1000 as
    // 1500.00.
    QVERIFY(world->store()->updateBalance(643, 500, 1000, HandlerFixture::Anna.userId));
    DeskWindow *window = world->window();
    const QString title = window->windowTitle();
    QVERIFY2(title.startsWith(QStringLiteral("\"Mirel\" client version 3.2.1 - Operator: Operator anna (1)")),
             qPrintable(title));
    QVERIFY2(title.contains(QStringLiteral("  / Available: ")) && title.contains(QStringLiteral("1500.00")), qPrintable(title));
    QVERIFY2(title.contains(QStringLiteral(" / In cashbox: ")) && title.endsWith(QStringLiteral(" /")), qPrintable(title));
    // The button's parent widget is what gets checked, so the whole block has to follow the cash,
    // not just the button.
    QWidget *grant = window->findChild<QToolButton *>(QStringLiteral("toolButtonReceiveMoney"))->parentWidget();
    // No cash has been registered yet, so there is nothing to pay out; the 200 taken in below
    // enables the block at the next tick.
    QVERIFY(!grant->isEnabled());

    QVERIFY(world->store()->registerCashIn(200, QStringLiteral("Inspector"), 0, HandlerFixture::Anna.userId) > 0);
    tick();
    QVERIFY(grant->isEnabled());
    QVERIFY2(window->windowTitle().contains(QStringLiteral("200.00")), qPrintable(window->windowTitle()));

    // A box that could not be read is said so, in the title and the strip, and pays nothing out.
    const QString base = world->env().file(QStringLiteral("base"));
    QVERIFY(StoreFixture::spoilLedgerBalance(base).isEmpty());
    tick();
    QVERIFY(!grant->isEnabled());
    QVERIFY2(window->windowTitle().endsWith(QStringLiteral(" / In cashbox: could not be read /")),
             qPrintable(window->windowTitle()));
    const QString strip = window->findChild<QLabel *>(QStringLiteral("labelCashBox"))->text();
    // The strip must not fall back to 0.00, which would look like an empty box.
    QVERIFY2(strip.contains(QStringLiteral("could not be read")) && !strip.contains(QStringLiteral("0.00")),
             qPrintable(strip));
    // Once the balance can be read again a single tick has to enable the block, so the failure
    // must not be remembered from one refresh to the next.
    QVERIFY(StoreFixture::restoreLedger(base).isEmpty());
    tick();
    QVERIFY(grant->isEnabled());
}

QTEST_MAIN(TestPaymentStatuses)
#include "tst_paymentstatuses.moc"
