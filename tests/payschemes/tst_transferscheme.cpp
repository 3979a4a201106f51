// The transfer plug-ins "cardtransfer" and "banktransfer": the payer identified by the
// "checkidentification" sub-process fills and locks the personal fields; a failed identification
// ends the run with nothing shown or stored; repeats and duplicates skip the identification.
#include "formdriver.h"
#include "paymentwidget.h"
#include "schemehost.h"
#include "schemeworld.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace FormDriver;
using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// The provider's fields and the checks after identification both walk this list, so a name added
// here also needs an entry in the expected map of identification().
const QStringList Personal = {"fname", "lname", "mname", "phone", "PersonId"};

// The id is "t" plus the scheme name, so the two schemes get separate catalogue entries. The
// figures mean 1 % commission but at least 10.00, on amounts from 100 to 50000.
Provider transferProvider(const QString &scheme)
{
    FieldList fields;
    fields.append(textField(QStringLiteral("card"), QStringLiteral("Card"), QStringLiteral("^\\d{16}$")));
    // The last argument is false for mname alone, which lets the "without mname" rows pay with
    // that field empty.
    for (const QString &name : Personal)
        fields.append(textField(name, name, QString(), name != QLatin1String("mname")));
    return makeProvider(QStringLiteral("t") + scheme, QStringLiteral("Transfer"), scheme, fields, 1, 10, 0, 100, 50000,
                        false);
}

} // namespace

class TestTransferScheme : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void identification_data();
    void identification();
    void repeatAndDuplicateSkipIdentification_data();
    void repeatAndDuplicateSkipIdentification();
    void refusedStartKeepsOpenPayment_data();
    void refusedStartKeepsOpenPayment();

private:
    PaymentWidget *form() const { return paymentForm(host->currentWidget()); }
    // The count lives in an application property and runs on across test rows, so tests compare it
    // with a value read beforehand. An unset property reads as 0.
    int identifications() const { return qApp->property("checkidentification.starts").toInt(); }

    // Members are destroyed in reverse order, so the world outlives the host and the process even
    // if cleanup() did not run.
    std::unique_ptr<SchemeWorld::World> world;
    std::unique_ptr<SchemeHost> host;
    QSharedPointer<AbstractPaymentProcess> process;
};

// The host is built after the world has opened because it takes the user id from it. A failed open
// returns from here with the host still unset.
void TestTransferScheme::init()
{
    world.reset(new SchemeWorld::World);
    QString error;
    QVERIFY2(world->open(error), qPrintable(error));
    host.reset(new SchemeHost({QStringLiteral(SCHEME_FIXTURE_DIR), QStringLiteral(SCHEME_PLUGIN_DIR)},
                              world->userId(), 643));
}

// The process is stopped and released before its host. The zero wait then lets pending events and
// deferred deletions run while the world still exists; resetting the world earlier would pull the
// store from under them.
void TestTransferScheme::cleanup()
{
    if (process)
        process->stop();
    process.reset();
    host.reset();
    QTest::qWait(0);
    world.reset();
}

void TestTransferScheme::identification_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("outcome");
    for (const QString &scheme : QStringList{"cardtransfer", "banktransfer"}) {
        QTest::newRow(qPrintable(scheme + " all five")) << scheme << "all";
        QTest::newRow(qPrintable(scheme + " without mname")) << scheme << "nomname";
        // The outcome word is handed to the sub-process through an application property. Two
        // schemes with three outcomes give six rows.
        QTest::newRow(qPrintable(scheme + " failed")) << scheme << "fail";
    }
}

void TestTransferScheme::identification()
{
    QFETCH(QString, scheme);
    QFETCH(QString, outcome);
    // Set before createProcess(), because the identification is started during that call and the
    // counter has already moved when it returns.
    qApp->setProperty("checkidentification.outcome", outcome);
    const int before = identifications();
    const Provider provider = transferProvider(scheme);
    QVERIFY(world->addProvider(provider));
    process = host->createProcess(scheme, provider);
    QVERIFY(process);
    // The start succeeds for the "fail" rows too. Their failure arrives later, as a finish with ok
    // false.
    QVERIFY(host->lastStart());
    QCOMPARE(host->subProcesses, QStringList{QStringLiteral("checkidentification")});
    QCOMPARE(identifications(), before + 1);
    if (outcome == QLatin1String("fail")) {
        QTRY_COMPARE(host->finishes.size(), 1);
        QCOMPARE(host->finishes.first().ok, false);
        // The finish alone does not prove that no form follows, so the event loop gets another 50
        // ms before the form, the activity and the stored rows are checked.
        QTest::qWait(50);
        QVERIFY(!form());
        QVERIFY(!process->isActive());
        QCOMPARE(world->paymentRows(), 0);
        return;
    }
    QTRY_VERIFY(form());
    QVERIFY(process->isActive());
    // In the "nomname" rows mname is expected empty, while the other four values stay the same.
    const QMap<QString, QString> expected = {{"fname", "Ivan"}, {"lname", "Petrov"},
                                             {"mname", outcome == "all" ? "Sergeevich" : ""},
                                             {"phone", "79161234567"}, {"PersonId", "4711"}};
    for (const QString &name : Personal) {
        QCOMPARE(fieldEdit(form(), name)->text(), expected.value(name));
        // A field is locked exactly when the identification gave it a value. An empty mname
        // therefore stays open for the operator to type in.
        QCOMPARE(fieldView(form(), name)->isReadOnly(), !expected.value(name).isEmpty());
    }
    // The form opens at the minimum: 1 % of 100.00 is 1.00, below the least commission of 10.00,
    // so the total is 110.00.
    QCOMPARE(centsOf(amountEdit(form())), 11000);
    // The card is the one field the identification leaves empty. Sixteen digits satisfy its
    // pattern, and the pay button has to be enabled after that.
    typeField(form(), QStringLiteral("card"), QStringLiteral("4111111111111111"));
    QVERIFY(button(form(), "pushButton")->isEnabled());
    click(button(form(), "pushButton"));
    QCOMPARE(world->paymentRows(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(host->finishes.size(), 1, 5000);
    QVERIFY(host->finishes.first().ok);
    // The payment is read back from the store, which proves that the locked PersonId is saved
    // along with the typed card.
    const FindedPayment stored = world->store()->findPaymentById(world->lastPaymentId(), world->userId());
    QStringList values;
    for (const FieldShortInfo &field : stored.fields)
        values << field.name + '=' + field.value;
    QVERIFY2(values.contains(QStringLiteral("PersonId=4711")), qPrintable(values.join(',')));
    QVERIFY(values.contains(QStringLiteral("card=4111111111111111")));
}

void TestTransferScheme::repeatAndDuplicateSkipIdentification_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("repeat");
    for (const QString &scheme : QStringList{"cardtransfer", "banktransfer"}) {
        QTest::newRow(qPrintable(scheme + " repeat")) << scheme << true;
        QTest::newRow(qPrintable(scheme + " duplicate")) << scheme << false;
    }
}

// Both ways of reopening a stored payment share this body. They differ in one expectation: a
// repeat locks the amount, a duplicate leaves it editable.
void TestTransferScheme::repeatAndDuplicateSkipIdentification()
{
    QFETCH(QString, scheme);
    QFETCH(bool, repeat);
    const Provider provider = transferProvider(scheme);
    QVERIFY(world->addProvider(provider));
    Payment old;
    old.provider = provider;
    // Three fields get a value, while lname, mname and PersonId stay empty, so the form can be
    // checked for locked and open fields side by side.
    old.provider.setFieldValue(QStringLiteral("card"), QStringLiteral("4111111111111111"));
    old.provider.setFieldValue(QStringLiteral("fname"), QStringLiteral("Olga"));
    old.provider.setFieldValue(QStringLiteral("phone"), QStringLiteral("79000000000"));
    old.userId = world->userId();
    old.sum = 212.00;
    old.commission = 10.00;
    const qlonglong id = world->store()->addPayment(old);
    QVERIFY(id > 0);
    const int before = identifications();
    QVERIFY(repeat ? host->retryPayment(id, world->userId()) : host->duplicatePayment(id, world->userId()));
    // The host's calls return just a bool, so the running scheme is fetched by name. Without this
    // cleanup() would have nothing to stop.
    process = InstanceHolder::instance()->get<AbstractPaymentProcess>(scheme);
    QCOMPARE(identifications(), before);
    QVERIFY(host->subProcesses.isEmpty());
    // No waiting here: with no sub-process in between, the form must be up as soon as the call
    // returns.
    QVERIFY(form());
    QVERIFY(fieldView(form(), "fname")->isReadOnly());
    QVERIFY(fieldView(form(), "phone")->isReadOnly());
    QVERIFY(!fieldView(form(), "lname")->isReadOnly());
    QVERIFY(!fieldView(form(), "PersonId")->isReadOnly());
    QCOMPARE(amountEdit(form())->isEnabled(), !repeat);
    QCOMPARE(centsOf(amountEdit(form())), 21200);
}

void TestTransferScheme::refusedStartKeepsOpenPayment_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::newRow("repeat") << true;
    QTest::newRow("duplicate") << false;
}

// While one payment is open, a second start of the same scheme must be refused without touching
// the form on screen.
void TestTransferScheme::refusedStartKeepsOpenPayment()
{
    QFETCH(bool, repeat);
    qApp->setProperty("checkidentification.outcome", QStringLiteral("all"));
    const Provider provider = transferProvider(QStringLiteral("cardtransfer"));
    QVERIFY(world->addProvider(provider));
    Payment old;
    old.provider = provider;
    old.provider.setFieldValue(QStringLiteral("card"), QStringLiteral("4111111111111111"));
    old.userId = world->userId();
    // The stored sum and card differ from the 300.00 and the card typed below, so anything leaking
    // into the open form would show.
    old.sum = 999.00;
    old.commission = 10.00;
    const qlonglong id = world->store()->addPayment(old);
    process = host->createProcess(QStringLiteral("cardtransfer"), provider);
    QTRY_VERIFY(form());
    typeField(form(), QStringLiteral("card"), QStringLiteral("5555555555554444"));
    typeAmount(form(), QStringLiteral("300.00"));
    PaymentWidget *open = form();
    // The count already includes the stored payment, so it serves as a baseline and not as an
    // expected number of payments.
    const int rows = world->paymentRows();
    // Connected after the first start, so the one signal it records belongs to the refusal.
    QSignalSpy finished(process.data(), &UserFlow::processFinished);
    QVERIFY(!(repeat ? host->retryPayment(id, world->userId()) : host->duplicatePayment(id, world->userId())));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // The open form keeps its own entries and amount: nothing of the stored payment reached it.
    QCOMPARE(form(), open);
    QCOMPARE(amountEdit(open)->text(), QStringLiteral("300.00"));
    QCOMPARE(fieldEdit(open, "card")->text(), QStringLiteral("5555555555554444"));
    QCOMPARE(world->paymentRows(), rows);
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestTransferScheme)
#include "tst_transferscheme.moc"
