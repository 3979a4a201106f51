// The status tile, its holder, the status panel and the balance strip on their own: texts and bar
// colours, texts in a narrow panel, the merge of loaded lists, filters, the appear and bounce
// animations, the help event and the balance strip's opening, closing and link.
#include "deskworld.h"

#include "balancewidget.h"
#include "buttonpaymentsstatus.h"
#include "elidedlabel.h"
#include "helpevent.h"
#include "paymentstatuseswidget.h"
#include "paymentstatuswidget.h"
#include "statuscontainerwidget.h"
#include "statusescontainerwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace DeskWorld;

namespace {

// With the defaults the tile's sum is 100 + 2.5, shown as "102.50". The single-digit day, month
// and hour make missing leading zeros visible in the date text.
FindedPayment payment(qlonglong id, PaymentStateCode::CodeId state, double toPay = 100, double commission = 2.5)
{
    FindedPayment p;
    p.ptId = id;
    p.userId = 1;
    p.providerId = QStringLiteral("101");
    p.providerTitle = QStringLiteral("Water");
    p.toPay = toPay;
    p.commission = commission;
    p.postDate = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    p.state = state;
    FieldShortInfo account;
    account.name = QStringLiteral("account");
    account.value = QStringLiteral("9001234567");
    p.fields << account;
    return p;
}

// Draws the tile into an image without showing it and reads one pixel next to the left edge, about
// halfway down, where the coloured bar is. The fixed size keeps that point on the bar.
QColor barColour(PaymentStatusWidget *tile)
{
    tile->resize(267, 128);
    return tile->grab().toImage().pixelColor(1, 60);
}

// Notes the order in which tiles are hidden: a holder hides its tile when its animation starts.
class HideRecorder : public QObject
{
public:
    QList<qlonglong> hidden;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only tiles are noted, by payment id; hide events of other objects pass unrecorded.
        // Returning false lets the event go on to the tile, so watching does not change the
        // animation.
        if (event->type() == QEvent::Hide) {
            if (auto tile = qobject_cast<PaymentStatusWidget *>(watched))
                hidden << tile->getPaymentId();
        }
        return false;
    }
};

// Installed on the application object, it sees the events of every object in the main thread,
// whichever widget the help event is sent to.
class HelpCatcher : public QObject
{
public:
    QList<int> ids;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The type is compared first, since only then is the cast to HelpEvent valid.
        if (event->type() == HelpEvent::HelpEventType)
            ids << static_cast<HelpEvent *>(event)->helpId;
        return false;
    }
};

} // namespace

// The tests build their payments with payment() and feed them to a single tile or to a whole
// panel. In the panel, updatePaymentStatusWidgets() merges a list into the holders of the
// container, and setStatusesLoaded() marks the end of the first load: payments that come after it
// are animated. What the tests share is the World with its providers; panels and tiles are made
// anew in each.
class TestStatusWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tileTexts();
    void narrowPanelShortensAllButTheSum_data();
    void narrowPanelShortensAllButTheSum();
    void tileColours_data();
    void tileColours();
    void tileAsksForDetails();
    void firstLoadWithoutAnimation();
    void newPaymentAppearsAndFourBounce();
    void mergeKeepsTilesAndRemovesGone();
    void filters_data();
    void filters();
    void clickOnAListedTile();
    void helpAndSettings();
    void containerFollowsTheWidth();
    void balanceStrip();

private:
    // Filled once in initTestCase() and kept for all tests, as the tiles look up provider titles
    // in it.
    std::unique_ptr<World> world;
};

void TestStatusWidgets::initTestCase()
{
    world.reset(new World);
    QVERIFY(world->open());
    QVERIFY(world->addProvider(QStringLiteral("101"), {QStringLiteral("default")}, QStringLiteral("Water")));
    // Registered without a title, and 404 is not registered at all. tileTexts() needs both cases.
    QVERIFY(world->addProvider(QStringLiteral("303"), {QStringLiteral("default")}));
}

void TestStatusWidgets::tileTexts()
{
    PaymentStatusWidget tile;
    FindedPayment p = payment(1, PaymentStateCode::PsStatus);
    tile.setPayment(p);
    QCOMPARE(tile.findChild<QLabel *>("labelName")->text(), QStringLiteral("Water"));
    QCOMPARE(tile.findChild<QLabel *>("labelSum")->text(), QStringLiteral("102.50"));
    QCOMPARE(tile.findChild<QLabel *>("labelInfo")->text(), QStringLiteral("05.03.2026, 09:07  \u0387  9001234567"));

    FindedPayment plain = payment(2, PaymentStateCode::PsOk, 7, 0);
    // Without a title of its own the payment gets that of provider 101 from the world, again
    // "Water".
    plain.providerTitle.clear();
    plain.fields.clear();
    PaymentStatusWidget second;
    second.setPayment(plain);
    QCOMPARE(second.findChild<QLabel *>("labelSum")->text(), QStringLiteral("7.00"));
    QCOMPARE(second.findChild<QLabel *>("labelName")->text(), QStringLiteral("Water"));
    // With no fields the account part is empty, but the separator before it stays.
    QCOMPARE(second.findChild<QLabel *>("labelInfo")->text(), QStringLiteral("05.03.2026, 09:07  \u0387  "));

    // A provider without a title is shown by its id, and so is the unknown 404 below.
    plain.providerId = QStringLiteral("303");
    PaymentStatusWidget third;
    third.setPayment(plain);
    QCOMPARE(third.findChild<QLabel *>("labelName")->text(), QStringLiteral("303"));
    plain.providerId = QStringLiteral("404");
    PaymentStatusWidget fourth;
    fourth.setPayment(plain);
    QCOMPARE(fourth.findChild<QLabel *>("labelName")->text(), QStringLiteral("404"));
}

void TestStatusWidgets::narrowPanelShortensAllButTheSum_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("wide panel") << 700 << false;
    QTest::newRow("panel of the smallest window") << 200 << true;
}

// A panel narrower than its texts: each tile's sum shows whole, its provider and the line under it
// end in "…" with the whole text as their tooltip, and so do the filter buttons' names; wide enough,
// every text is whole and none has a tooltip.
void TestStatusWidgets::narrowPanelShortensAllButTheSum()
{
    QFETCH(int, width);
    QFETCH(bool, shortened);
    PaymentStatusesWidget panel;
    // 1234567 + 0.89 gives the ten characters "1234567.89", long enough to compete with the other
    // texts for room.
    FindedPayment p = payment(1, PaymentStateCode::PsStatus, 1234567, 0.89);
    p.providerTitle = QStringLiteral("Municipal water and sewerage of the north");
    QList<FindedPayment> payments{p};
    panel.updatePaymentStatusWidgets(payments);
    // Called after the list is in, so the tile belongs to the first load and appears without an
    // animation that would disturb the measuring.
    panel.setStatusesLoaded();
    panel.setFixedWidth(width);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTRY_VERIFY(panel.findChild<PaymentStatusWidget *>() && panel.findChild<PaymentStatusWidget *>()->isVisible());
    auto *tile = panel.findChild<PaymentStatusWidget *>();
    // Waits until the layout has run: before that the tile may still have a default size that says
    // nothing about the panel.
    QTRY_VERIFY(tile->width() < width);
    auto *sum = tile->findChild<QLabel *>(QStringLiteral("labelSum"));
    QCOMPARE(sum->text(), QStringLiteral("1234567.89"));
    // The label must be at least as wide as its text; comparing the text alone would not notice a
    // sum cut off by the label's edge.
    QVERIFY(sum->width() >= sum->fontMetrics().horizontalAdvance(sum->text()));
    const QString info = QStringLiteral("05.03.2026, 09:07  \u0387  9001234567");
    for (const auto &label : {qMakePair(QStringLiteral("labelName"), p.providerTitle), qMakePair(QStringLiteral("labelInfo"), info)}) {
        auto *shown = tile->findChild<ElidedLabel *>(label.first);
        QVERIFY(shown);
        QCOMPARE(shown->fullText(), label.second);
        // Holds in both rows: whatever text is shown, whole or shortened, has to fit inside the
        // label.
        QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->contentsRect().width());
        QCOMPARE(shown->isElided(), shortened);
        // The name gives way at its end; the line under it before the account, which stays whole.
        const bool byItsEnd = label.first == QLatin1String("labelName");
        QCOMPARE(byItsEnd ? shown->text().endsWith(QChar(0x2026)) : shown->text().startsWith(QChar(0x2026)), shortened);
        // The account is what tells two payments to one provider apart, so it has to be readable
        // even in the narrow panel.
        if (!byItsEnd)
            QVERIFY2(shown->text().endsWith(QStringLiteral("9001234567")), qPrintable(shown->text()));
        QCOMPARE(shown->toolTip(), shortened ? label.second : QString());
    }
    // The filters by the panel's width: the longest name gives way first.
    if (shortened)
        panel.setFixedWidth(120);
    // Lets the new width reach the buttons before their texts are measured.
    QApplication::processEvents();
    for (const char *name : {"allButton", "processingButton", "errorButton"}) {
        auto *button = panel.findChild<ButtonPaymentsStatus *>(QLatin1String(name));
        QVERIFY(button);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width(), name);
        // Whether a name is cut is taken from the button itself, as shorter names may still fit at
        // 120 pixels. The tooltip must then be there exactly when the name is cut.
        const bool cut = button->text() != button->fullText();
        QCOMPARE(button->toolTip(), cut ? button->fullText() : QString());
        if (cut)
            QVERIFY(button->text().endsWith(QChar(0x2026)));
    }
    // "Processing" is the longest of the three names, so this one must be cut in the narrow row
    // and whole in the wide one.
    QCOMPARE(panel.findChild<ButtonPaymentsStatus *>(QStringLiteral("processingButton"))->text() != QStringLiteral("Processing"),
             shortened);
}

void TestStatusWidgets::tileColours_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("group");
    QTest::addColumn<QColor>("colour");
    const QColor orange(255, 176, 52);
    const QColor red(235, 53, 88);
    // One row for each state, with the number in its name, so a failure tells which state landed
    // in the wrong group.
    for (int state : {0, 2, 4, 5, 8, 9})
        QTest::addRow("in process %d", state) << state << int(PaymentProcessStatus::InProcess) << orange;
    for (int state : {3, 6, 10})
        QTest::addRow("in error %d", state) << state << int(PaymentProcessStatus::InError) << red;
    QTest::newRow("passed") << 7 << int(PaymentProcessStatus::Passed) << QColor(107, 197, 122);
    QTest::newRow("refunded") << 12 << int(PaymentProcessStatus::Refunded) << QColor(56, 129, 218);
    QTest::newRow("pay later") << 1 << int(PaymentProcessStatus::Other) << QColor(239, 241, 242);
    QTest::newRow("deleted") << 11 << int(PaymentProcessStatus::Other) << QColor(239, 241, 242);
}

void TestStatusWidgets::tileColours()
{
    QFETCH(int, state);
    QFETCH(int, group);
    QFETCH(QColor, colour);
    PaymentStatusWidget tile;
    // A tile without a payment has the same neutral grey as the states of the group Other.
    QCOMPARE(barColour(&tile), QColor(239, 241, 242));
    FindedPayment p = payment(1, PaymentStateCode::PsStatus);
    tile.setPayment(p);
    const QString info = tile.findChild<QLabel *>("labelInfo")->text();
    FindedPayment moved = payment(1, PaymentStateCode::CodeId(state));
    // The title differs on purpose: updatePayment() has to take over the new state but leave the
    // name the tile already shows.
    moved.providerTitle = QStringLiteral("Other title");
    tile.updatePayment(moved);
    QCOMPARE(int(tile.status()), group);
    QCOMPARE(barColour(&tile), colour);
    QCOMPARE(tile.findChild<QLabel *>("labelName")->text(), QStringLiteral("Water"));
    QCOMPARE(tile.findChild<QLabel *>("labelInfo")->text(), info);
}

void TestStatusWidgets::tileAsksForDetails()
{
    PaymentStatusWidget tile;
    FindedPayment p = payment(41, PaymentStateCode::PsOk);
    p.userId = 3;
    tile.setPayment(p);
    // Gives the tile a real area, as the clicks go to its centre.
    tile.resize(267, 128);
    QSignalSpy spy(&tile, &PaymentStatusWidget::showPaymentInfo);
    QTest::mouseClick(&tile, Qt::LeftButton);
    // Either mouse button asks for the details. The arguments are checked on the second signal,
    // the one from the right button.
    QTest::mouseClick(&tile, Qt::RightButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toLongLong(), 41);
    QCOMPARE(spy.at(1).at(1).toInt(), 3);
}

void TestStatusWidgets::firstLoadWithoutAnimation()
{
    PaymentStatusesWidget panel;
    panel.resize(320, 800);
    panel.show();
    // Newest first, ids 5 down to 1, and the container has to keep that order. setStatusesLoaded()
    // is not called, so this still counts as the first load and nothing may move.
    QList<FindedPayment> list;
    for (qlonglong id = 5; id >= 1; --id)
        list << payment(id, PaymentStateCode::PsOk);
    panel.updatePaymentStatusWidgets(list);
    StatusesContainerWidget *container = panel.statusesContainer();
    QCOMPARE(container->getStatusesPaymentIds(), (QList<qlonglong>{5, 4, 3, 2, 1}));
    for (StatusContainerWidget *item : container->statusItems())
        QVERIFY(!item->isAnimating());
}

void TestStatusWidgets::newPaymentAppearsAndFourBounce()
{
    // Five older tiles are more than can bounce, two are fewer, so both the limit of four and a
    // short list are covered.
    for (int below : {5, 2}) {
        PaymentStatusesWidget panel;
        panel.resize(320, 1200);
        panel.show();
        QList<FindedPayment> list;
        for (qlonglong id = below; id >= 1; --id)
            list << payment(id, PaymentStateCode::PsOk);
        panel.updatePaymentStatusWidgets(list);
        // From here on an added payment is animated; without this call the new tile would simply
        // be there.
        panel.setStatusesLoaded();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        HideRecorder recorder;
        // Installed before the new payment is added, so only the older tiles are watched and the
        // new one cannot appear in the list.
        for (StatusContainerWidget *item : panel.statusesContainer()->statusItems())
            item->content()->installEventFilter(&recorder);

        list.prepend(payment(below + 1, PaymentStateCode::PsStatus));
        panel.updatePaymentStatusWidgets(list);
        const QList<StatusContainerWidget *> items = panel.statusesContainer()->statusItems();
        QCOMPARE(items.first()->content()->getPaymentId(), below + 1);
        // The new tile starts at once, while no older tile has been hidden yet.
        QVERIFY(items.first()->isAnimating());
        // The bounces wait for their delays.
        QVERIFY(recorder.hidden.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(items.cbegin(), items.cend(),
                                              [](StatusContainerWidget *item) { return item->isAnimating(); }), 10000);
        // At most four tiles under the new one bounce, nearest first. With five below, the new id
        // is 6 and the ids are 5, 4, 3, 2, as max(1, 5 - 3) is 2, so 1 stays still. With two below
        // they are 2 and 1.
        QList<qlonglong> expected;
        for (qlonglong id = below; id >= qMax<qlonglong>(1, below - 3); --id)
            expected << id;
        QCOMPARE(recorder.hidden, expected);
        // Afterwards the holders follow their tiles again.
        for (StatusContainerWidget *item : items) {
            // Each tile was hidden for its animation at some point or never, but all must be
            // visible at the end.
            QVERIFY(item->content()->isVisible());
            // Checked for the holders that moved: a height limit left over from the animation
            // would keep such a holder from growing or shrinking with its tile.
            if (expected.contains(item->content()->getPaymentId()) || item == items.first())
                QCOMPARE(item->maximumHeight(), item->content()->maximumHeight());
        }
    }
}

void TestStatusWidgets::mergeKeepsTilesAndRemovesGone()
{
    PaymentStatusesWidget panel;
    panel.setStatusesLoaded();
    QList<FindedPayment> list{payment(3, PaymentStateCode::PsStatus), payment(2, PaymentStateCode::PsOk),
                              payment(1, PaymentStateCode::PsOk)};
    panel.updatePaymentStatusWidgets(list);
    PaymentStatusWidget *tile = panel.statusesContainer()->findByPaymentId(3)->content();
    // Three cases in one list: 4 is new but deleted, so it gets no tile; 3 has changed state; 2 is
    // missing, so its tile has to go.
    list = {payment(4, PaymentStateCode::PsDeleted), payment(3, PaymentStateCode::PsOk),
            payment(1, PaymentStateCode::PsOk)};
    panel.updatePaymentStatusWidgets(list);
    QCOMPARE(panel.statusesContainer()->getStatusesPaymentIds(), (QList<qlonglong>{3, 1}));
    // The same widget must still be there, updated in place and not replaced by a new one.
    QCOMPARE(panel.statusesContainer()->findByPaymentId(3)->content(), tile);
    QCOMPARE(int(tile->status()), int(PaymentProcessStatus::Passed));
    QList<FindedPayment> empty;
    // An empty list is a valid result and clears the panel; it does not mean "no change".
    panel.updatePaymentStatusWidgets(empty);
    QVERIFY(panel.statusesContainer()->getStatusesPaymentIds().isEmpty());
}

void TestStatusWidgets::filters_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QList<qlonglong>>("shown");
    QTest::newRow("all") << "allButton" << 0 << QList<qlonglong>{4, 3, 2, 1};
    QTest::newRow("processing") << "processingButton" << 1 << QList<qlonglong>{2};
    // The error filter takes in both the cancelled payment 3 and the refunded payment 1.
    QTest::newRow("error") << "errorButton" << 2 << QList<qlonglong>{3, 1};
}

void TestStatusWidgets::filters()
{
    QFETCH(QString, button);
    QFETCH(int, filter);
    QFETCH(QList<qlonglong>, shown);
    PaymentStatusesWidget panel;
    panel.resize(320, 900);
    panel.show();
    QList<FindedPayment> list{payment(4, PaymentStateCode::PsOk), payment(3, PaymentStateCode::PsCanceled),
                              payment(2, PaymentStateCode::PsStatus), payment(1, PaymentStateCode::PsRefunded)};
    panel.updatePaymentStatusWidgets(list);
    panel.setStatusesLoaded();
    panel.findChild<QPushButton *>(button)->click();
    QCOMPARE(panel.currentFilter(), filter);
    const auto visibleIds = [&panel] {
        QList<qlonglong> ids;
        for (StatusContainerWidget *item : panel.statusesContainer()->statusItems()) {
            // Asks whether the holder itself was hidden, which is what a filter does, and not
            // whether it can be seen on screen.
            if (!item->isHidden())
                ids << item->content()->getPaymentId();
        }
        return ids;
    };
    QCOMPARE(visibleIds(), shown);

    // A new payment the filter leaves out comes in hidden and without animation.
    list.prepend(payment(5, PaymentStateCode::PsPrepared));
    panel.updatePaymentStatusWidgets(list);
    StatusContainerWidget *added = panel.statusesContainer()->findByPaymentId(5);
    // A prepared payment passes "all" and "processing", so only filter 2, the errors, leaves it
    // out. Where it is shown, it is animated like any new payment.
    QCOMPARE(added->isHidden(), filter == 2);
    QCOMPARE(added->isAnimating(), filter != 2);
    panel.findChild<QPushButton *>("allButton")->click();
    // The tile was created although the filter hid it, so changing the filter is enough to show
    // it, without another load.
    QVERIFY(!added->isHidden());
}

void TestStatusWidgets::clickOnAListedTile()
{
    PaymentStatusesWidget panel;
    panel.resize(320, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QList<FindedPayment> list{payment(8, PaymentStateCode::PsOk), payment(7, PaymentStateCode::PsOk)};
    panel.updatePaymentStatusWidgets(list);
    QSignalSpy asked(&panel, &PaymentStatusesWidget::showPaymentInfo);
    PaymentStatusWidget *tile = panel.statusesContainer()->findByPaymentId(7)->content();
    // The click goes to the point (40, 20), so the layout must first have made the tile more than
    // 20 pixels high.
    QTRY_VERIFY(tile->isVisible() && tile->height() > 20);
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
    // The panel passes the tile's request on, so a listener needs to connect only to the panel.
    QTRY_COMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toLongLong(), 7);
}

void TestStatusWidgets::helpAndSettings()
{
    PaymentStatusesWidget panel;
    HelpCatcher catcher;
    qApp->installEventFilter(&catcher);
    QSignalSpy settings(&panel, &PaymentStatusesWidget::showSettings);
    panel.findChild<QPushButton *>("helpButton")->click();
    // Waits, as the help event need not arrive before click() returns. The settings signal below
    // is expected at once.
    QTRY_COMPARE(catcher.ids, QList<int>{80});
    panel.findChild<QPushButton *>("settingsButton")->click();
    QCOMPARE(settings.count(), 1);
    // Taken off while the catcher still exists, so later checks no longer pass through it.
    qApp->removeEventFilter(&catcher);
    QCOMPARE(panel.findChild<QPushButton *>("settingsButton")->toolTip(), QStringLiteral("Open settings"));
    QCOMPARE(panel.findChild<QLabel *>("labelPayments")->text(), QStringLiteral("Платежи"));
}

void TestStatusWidgets::containerFollowsTheWidth()
{
    PaymentStatusesWidget panel;
    panel.show();
    panel.resize(333, 600);
    // 333 - 16 is 317: the container has to follow the panel's width less a fixed margin, once the
    // resize has been handled.
    QTRY_COMPARE(panel.statusesContainer()->width(), 333 - 16);
}

void TestStatusWidgets::balanceStrip()
{
    QWidget host;
    // Both widgets are children of host, which deletes them at the end of the test.
    auto strip = new BalanceWidget(&host);
    auto other = new QLabel(QStringLiteral("elsewhere"), &host);
    strip->setGeometry(0, 0, 550, 35);
    // Lies below the strip, which ends at 35 while the label starts at 60, so moving the mouse
    // here really leaves the strip.
    other->setGeometry(0, 60, 200, 30);
    host.resize(600, 120);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto available = strip->findChild<QLabel *>("labelAvailable");
    auto cash = strip->findChild<QLabel *>("labelCashBox");
    // The strip starts closed, with its amounts hidden.
    QVERIFY(available->isHidden());
    QVERIFY(strip->findChild<QLabel *>("labelEarnings")->isHidden());

    // Set while the strip is still closed: the texts have to be ready before the labels are shown.
    strip->setBalance(643, 1500, 200);
    QVERIFY(available->text().startsWith(QStringLiteral("Available: <font color='green'>")));
    QVERIFY(available->text().contains(QLatin1String("1500.00")));
    QVERIFY(cash->text().startsWith(QStringLiteral("In cashbox: <font color='green'>")));

    QSignalSpy opened(strip, &BalanceWidget::balanceOpened);
    auto link = strip->findChild<QLabel *>("labelBalanceText");
    // Moving over the link is enough to open the strip, no click needed. The spy is created
    // beforehand so that the signal cannot be missed.
    QTest::mouseMove(link, link->rect().center());
    QVERIFY(strip->isAnimating());
    // The signal comes at the end of the opening animation, and from then on the amounts are
    // visible.
    QVERIFY(opened.wait(10000));
    QVERIFY(available->isVisible());
    QVERIFY(!strip->isAnimating());

    QTest::mouseMove(other, other->rect().center());
    QVERIFY(strip->isAnimating());
    // Closing runs the other way round: the amounts vanish at once, while the strip is still
    // moving.
    QVERIFY(available->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!strip->isAnimating(), 10000);

    QSignalSpy clicked(strip, &BalanceWidget::balanceClicked);
    // Sends the label's own signal by name, because where the link text lies depends on the font.
    // What is tested is that the strip turns it into balanceClicked.
    QMetaObject::invokeMethod(link, "linkActivated", Q_ARG(QString, QStringLiteral("balance")));
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestStatusWidgets)
#include "tst_statuswidgets.moc"
