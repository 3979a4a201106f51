// Times the default scheme's form and pay step through the plug-in as the main window hosts it:
// - a field edit (one key) of a provider with 100 fields (expressions, lengths, a list of 1,000
//   variants) up to the buttons' state, against matching the same values with precompiled
//   expressions;
// - 10,000 amount and to-pay edits (one key each) against the bare commission arithmetic;
// - 1,000 "Pay" clicks to a stored row and a receipt, against bare addPayment of the same payments;
// - the online check of a payment: its "Check" click to the check request arriving at the loopback
//   gateway, with the handler driven by its main timer as the program drives it (10 ms, and the
//   1000 ms the program falls back to).
//
//   bench_payschemes [edits] [payments]
#include "benchfigure.h"
#include "abstracthandler.h"
#include "formdriver.h"
#include "lowercommissioncalculator.h"
#include "paymentwidget.h"
#include "schemehost.h"
#include "schemeworld.h"
#include "uppercommissioncalculator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace FormDriver;
using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// Discards Qt's messages, whose writing would otherwise fall into the timed parts.
void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

FieldList oneField()
{
    FieldList fields;
    fields.append(textField(QStringLiteral("account"), QStringLiteral("Account")));
    return fields;
}

// Builds 99 text fields in three kinds of 33, and one list. f0, f3 and so on take 4 to 12 digits;
// f1, f4 and so on take letters and spaces; f2, f5 and so on have no expression but a length of 2
// to 40. Each preset value meets its own rule, so the form starts out filled in.
Provider wideProvider()
{
    FieldList fields;
    for (int i = 0; i < 99; ++i) {
        Field field = textField(QStringLiteral("f%1").arg(i), QStringLiteral("Field %1").arg(i),
                                i % 3 == 0 ? QStringLiteral("^\\d{4,12}$")
                                : i % 3 == 1 ? QStringLiteral("^[A-Za-z ]+$")
                                             : QString());
        field.minLength = i % 3 == 2 ? 2 : 0;
        field.maxLength = i % 3 == 2 ? 40 : 0;
        field.value = i % 3 == 0 ? QStringLiteral("123456") : i % 3 == 1 ? QStringLiteral("Name") : QStringLiteral("ab");
        fields.append(field);
    }
    Field list;
    list.name = QStringLiteral("region");
    list.caption = QStringLiteral("Region");
    list.type = QStringLiteral("list");
    list.required = true;
    for (int v = 0; v < 1000; ++v)
        list.variants.append(Attribute(QStringLiteral("r%1").arg(v), QStringLiteral("Region %1").arg(v)));
    // The preset lies in the middle of the 1,000 variants, so a search from the front would pass
    // 500 entries before it.
    list.value = QStringLiteral("r500");
    fields.append(list);
    return makeProvider(QStringLiteral("wide"), QStringLiteral("Wide"), QStringLiteral("default"), fields, 1.5, 10, 0, 10,
                        15000, false);
}

double fieldEdits(SchemeHost &host, int edits, double &floorMs)
{
    const Provider provider = wideProvider();
    QSharedPointer<AbstractPaymentProcess> process = host.createProcess(QStringLiteral("default"), provider);
    QWidget *form = host.currentWidget();
    QLineEdit *edit = fieldEdit(form, QStringLiteral("f0"));
    QPushButton *pay = button(form, QStringLiteral("pushButton"));
    // The cursor goes to the end with nothing selected, so the digit is added to 123456 instead of
    // replacing it.
    edit->setFocus();
    edit->end(false);
    QElapsedTimer timer;
    timer.start();
    int enabled = 0;
    for (int i = 0; i < edits; ++i) {
        // Even rounds type a 7 and odd ones delete it: 123456, 1234567, 123456. Both lengths are
        // within 4 to 12 digits, so the text neither keeps growing nor breaks its rule.
        QTest::keyClick(edit, i % 2 ? Qt::Key_Backspace : Qt::Key_7);
        enabled += pay->isEnabled();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6 / edits;
    process->stop();
    // The floor: the values of all fields matched against expressions compiled once.
    QList<QRegularExpression> expressions;
    QStringList values;
    for (const Field &field : provider.fields) {
        // Fields without an expression get ".*", so that each of the 100 fields costs a match in
        // the floor too.
        expressions << QRegularExpression(field.regExp.isEmpty() ? QStringLiteral(".*") : field.regExp);
        values << field.value;
    }
    timer.restart();
    // Counted and printed, so the compiler cannot drop the matching as unused; 200 edits of 100
    // fields make 20,000 tries.
    int matched = 0;
    for (int i = 0; i < edits; ++i) {
        for (int f = 0; f < expressions.size(); ++f)
            matched += expressions.at(f).match(values.at(f)).hasMatch();
    }
    floorMs = double(timer.nsecsElapsed()) / 1e6 / edits;
    std::printf("field edits: %d, enabled %d times, %d matches\n", edits, enabled, matched);
    return ms;
}

double amountEdits(SchemeHost &host, int edits, double &floorUs)
{
    const Provider provider = makeProvider(QStringLiteral("amounts"), QStringLiteral("Amounts"), QStringLiteral("default"),
                                           oneField(), 1.5, 10, 0.5,
                                           10, 15000, false);
    QSharedPointer<AbstractPaymentProcess> process = host.createProcess(QStringLiteral("default"), provider);
    QWidget *form = host.currentWidget();
    QLineEdit *amount = amountEdit(form);
    QLineEdit *toPay = toPayEdit(form);
    type(amount, QStringLiteral("1234.5"));
    type(toPay, QStringLiteral("1000.5"));
    QElapsedTimer timer;
    timer.start();
    // Rounds go in fours: a 3 typed into the amount and deleted, then a 3 typed into to-pay and
    // deleted. Both directions get the same number of edits when the count is a multiple of 4.
    for (int i = 0; i < edits; ++i) {
        QLineEdit *edit = i % 4 < 2 ? amount : toPay;
        if (i % 2 == 0) {
            edit->setFocus();
            edit->end(false);
        }
        QTest::keyClick(edit, i % 2 ? Qt::Key_Backspace : Qt::Key_3);
    }
    const double us = double(timer.nsecsElapsed()) / 1e3 / edits;
    process->stop();
    LowerCommissionCalculator lower;
    UpperCommissionCalculator upper;
    // The same three numbers as in the provider above. They have to change together, or the floor
    // would calculate a different commission from the form's.
    lower.setCommission(1.5, 10, 0.5);
    upper.setCommission(1.5, 10, 0.5);
    // volatile forces each sum to be stored, so the compiler cannot remove the loop.
    volatile double sink = 0;
    timer.restart();
    for (int i = 0; i < edits; ++i) {
        // Ten different values from 1000.5 to 1000.77, so the result cannot be computed once for
        // all rounds.
        const double value = 1000.5 + (i % 10) * 0.03;
        // The same two-and-two split as the edits: from the amount to to-pay through lower, and
        // from to-pay back to the amount through upper.
        sink = sink + (i % 4 < 2 ? lower.toPay(value) : value + upper.commission(value));
    }
    floorUs = double(timer.nsecsElapsed()) / 1e3 / edits;
    return us;
}

double payments(SchemeWorld::World &world, SchemeHost &host, int count, double &floorMs)
{
    const Provider provider = makeProvider(QStringLiteral("paid"), QStringLiteral("Paid"), QStringLiteral("default"),
                                           oneField(), 0, 0, 1.4, 1, 15000, false);
    world.addProvider(provider);
    Provider filled = provider;
    qint64 clicking = 0;
    qint64 bare = 0;
    QElapsedTimer timer;
    // Payment and floor alternate, so that the load of a shared machine weighs on both alike.
    for (int i = 0; i < count; ++i) {
        QSharedPointer<AbstractPaymentProcess> process = host.createProcess(QStringLiteral("default"), provider);
        QWidget *form = host.currentWidget();
        // Clicked payments use accounts from 9000000000 and the bare ones from 8000000000, so the
        // two series do not meet within a billion payments. Typing is done before the clock
        // starts.
        typeField(form, QStringLiteral("account"), QString::number(9000000000LL + i));
        typeAmount(form, QStringLiteral("100.10"));
        // The receipt is recognised by the growth of this count during the click itself, so the
        // time taken covers the receipt as well as the stored row.
        const int receipts = host.receipts.size();
        timer.start();
        click(button(form, QStringLiteral("pushButton")));
        clicking += timer.nsecsElapsed();
        if (host.receipts.size() != receipts + 1)
            std::printf("payment %d gave no receipt\n", i);
        // The host ends the run instead of waiting for the scheme's one-second finish.
        process->stop();
        // The replaced forms go, as they do between payments on a desk.
        QApplication::processEvents();
        // processEvents alone leaves objects passed to deleteLater waiting here, as no exec() loop
        // is running. Without this call the forms of all payments would pile up and weigh on later
        // rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        filled.setFieldValue(QStringLiteral("account"), QString::number(8000000000LL + i));
        Payment payment;
        payment.provider = filled;
        payment.userId = world.userId();
        payment.sum = 100.10;
        payment.commission = 1.40;
        timer.start();
        world.store()->addPayment(payment);
        bare += timer.nsecsElapsed();
    }
    floorMs = double(bare) / 1e6 / count;
    const double ms = double(clicking) / 1e6 / count;
    // Where a payment's time goes beside its insert: the reads its receipt makes.
    const qlonglong last = world.lastPaymentId();
    UserInfo user;
    qreal balance = 0;
    qreal overdraft = 0;
    // Each kind of read is made 100 times and the total divided by 100. The payment lookup walks
    // back from the newest id, so it does not ask for the same row again.
    timer.start();
    for (int i = 0; i < 100; ++i)
        world.store()->findPaymentById(last - i, world.userId());
    const double find = double(timer.nsecsElapsed()) / 1e6 / 100;
    timer.start();
    for (int i = 0; i < 100; ++i)
        world.store()->getUserInfo(world.userId(), user);
    const double userInfo = double(timer.nsecsElapsed()) / 1e6 / 100;
    timer.start();
    for (int i = 0; i < 100; ++i)
        world.store()->getBalance(balance, overdraft);
    const double money = double(timer.nsecsElapsed()) / 1e6 / 100;
    timer.start();
    for (int i = 0; i < 100; ++i)
        world.store()->getMaxId(world.userId());
    const double maxId = double(timer.nsecsElapsed()) / 1e6 / 100;
    std::printf("per payment: read back %.3f ms, operator record %.3f ms, balance %.3f ms, max id %.3f ms\n", find,
                userInfo, money, maxId);
    return ms;
}

// Median milliseconds from the "Check" click of a provider with an online check to the gateway's
// receipt of the request that carries the payment's check; each check is answered before the next.
double checksOnTheWire(SchemeWorld::World &world, SchemeHost &host, int count, int tickMs)
{
    const Provider provider = makeProvider(QStringLiteral("wire"), QStringLiteral("Wire"), QStringLiteral("default"),
                                           oneField(), 0, 0, 1.4, 1, 15000, true);
    world.addProvider(provider);
    QTimer mainTimer;
    // Queued, so a tick runs as an event of its own from the loop and not inside the timer's
    // signal.
    QObject::connect(&mainTimer, SIGNAL(timeout()), world.env().handler(), SLOT(timerMainFunc()),
                     Qt::QueuedConnection);
    mainTimer.start(tickMs);
    QElapsedTimer clock;
    clock.start();
    // -1 means not arrived yet. The arrival is taken on the same clock as the press, so the two
    // can be subtracted.
    qint64 arrived = -1;
    qlonglong awaited = 0;
    // Looks through the checks of each request for the awaited id and keeps only the first
    // arrival, so a repeated request does not move the time.
    const QMetaObject::Connection watch = QObject::connect(world.gateway(), &TestGateway::exchanged, [&](int index) {
        for (const GatewayPayment &check : world.gateway()->exchanges().at(index).request.checks) {
            if (check.ptId == awaited && arrived < 0)
                arrived = clock.nsecsElapsed();
        }
    });
    QList<double> times;
    for (int i = 0; i < count; ++i) {
        QSharedPointer<AbstractPaymentProcess> process = host.createProcess(QStringLiteral("default"), provider);
        QWidget *form = host.currentWidget();
        typeField(form, QStringLiteral("account"), QString::number(7000000000LL + i));
        typeAmount(form, QStringLiteral("100.10"));
        // The id is predicted before the click as the one after the last, so a request that
        // arrives while the click is still being handled is recognised too. After the click it is
        // replaced by the id read back from the store.
        awaited = world.lastPaymentId() + 1;
        arrived = -1;
        const qint64 pressed = clock.nsecsElapsed();
        click(button(form, QStringLiteral("pushButton")));
        const qlonglong ptId = world.lastPaymentId();
        awaited = ptId;
        QElapsedTimer limit;
        limit.start();
        // Two things end the wait: the arrival, which gives the figure, together with the stored
        // state PsChecked, which shows that the answer came back. After 10 seconds the loop ends
        // anyway, and only a missing arrival fails the run.
        while ((arrived < 0 || world.store()->getPaymentState(ptId, world.userId()) != PaymentStateCode::PsChecked)
               && limit.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        process->stop();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (arrived < 0) {
            std::printf("payment %lld: no check reached the gateway\n", ptId);
            return -1;
        }
        times << (arrived - pressed) / 1e6;
    }
    QObject::disconnect(watch);
    mainTimer.stop();
    // Sorted for the median, taken at index size / 2: the third of 5 times, and for 20 the
    // eleventh, which is the upper of the two middle values.
    std::sort(times.begin(), times.end());
    std::printf("\"Check\" to the check on the wire, main tick %d ms: median %.1f ms, longest %.1f ms (%d payments)\n",
                tickMs, times.at(times.size() / 2), times.last(), count);
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // Only a default: a platform already set by the user stays. It has to be in place before
    // QApplication loads the platform plug-in.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    const int edits = argc > 1 ? QString(argv[1]).toInt() : 10000;
    const int count = argc > 2 ? QString(argv[2]).toInt() : 1000;

    SchemeWorld::World world;
    QString error;
    if (!world.open(error, 1e9)) {
        std::printf("no world: %s\n", qPrintable(error));
        return 1;
    }
    // The receipt template below is written for the same language, so the two have to change
    // together.
    world.settings()->setValue(SettingKey::main__language, QStringLiteral("en"));
    world.writeTemplate(QStringLiteral("en"), QStringLiteral("check_payment.tmp"),
                        QStringLiteral("%%providerName%%\n%%fieldList%%%%amount%% %%commission%% %%toPay%%\n"
                                       "%%transactionID%% %%dateTime%%\n"));
    SchemeHost host({QStringLiteral(VELTO_PLUGIN_DIR)}, world.userId(), 643);

    // Before the payments below, which are stored but never sent: the handler's ticks would take them.
    const double wire = checksOnTheWire(world, host, 20, 10);
    // Run for the line it prints itself; its median is not turned into a figure.
    checksOnTheWire(world, host, 5, 1000);
    BenchFigure::print(QStringLiteral("payment check, \"Check\" to its request on the wire (main tick 10 ms)"),
                       QStringLiteral("%1 ms").arg(wire, 0, 'f', 1), QString(), QString(), QStringLiteral("< 50 ms"));

    double floor = 0;
    // Fixed at 200 edits; the first argument of the program sets the number of amount edits alone.
    const double field = fieldEdits(host, 200, floor);
    BenchFigure::print(QStringLiteral("field edit, 100 fields, to the buttons' state"), field, floor, QStringLiteral("ms"),
                       QStringLiteral("< 10 ms"), 3);
    const double amount = amountEdits(host, edits, floor);
    BenchFigure::print(QStringLiteral("amount or to-pay edit (%1)").arg(edits), amount, floor, QStringLiteral("us"),
                       QStringLiteral("< 1000 us"), 1);
    const double pay = payments(world, host, count, floor);
    BenchFigure::print(QStringLiteral("\"Pay\" click to stored row and receipt (%1)").arg(count), pay, floor,
                       QStringLiteral("ms"), QStringLiteral("< 1.5x floor"), 3);
    // The limits above are printed text, so a figure that misses its limit does not change the
    // exit code.
    return 0;
}
