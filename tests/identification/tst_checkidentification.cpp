// The "checkidentification" plug-in end to end: a fixture parent flow of a test plug-in folder asks
// for it as a sub-process (no input, "phone" only, phone and names) through a host as the main
// window's; real store, handler and transport against the loopback test gateway; "Identify" runs
// the "identification" plug-in as its sub-process.
#include "identsteps.h"
#include "identworld.h"
#include "schemehost.h"

#include "basewidget.h"
#include "dialogwidget.h"
#include "memoryappender.h"
#include "response.h"

#include <QPushButton>

#include <QLabel>
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include <memory>

using namespace IdentSteps;

namespace {

// Differs from the number in Gate::person(), so an output holding this one shows that the phone
// comes from the client's side and not from the gateway's reply.
const QString Phone = QStringLiteral("79161234567");

// The check's expected output map. The order here is first, last, middle, unlike Gate::person(),
// which takes the middle name before the last.
QVariantMap person(const QString &first, const QString &last, const QString &middle, const QString &id)
{
    return {{"phone", Phone}, {"fname", first}, {"lname", last}, {"mname", middle}, {"PersonId", id}};
}

} // namespace

// Each case runs the fixture flow "transferparent", which hands its "childInput" to the check and
// keeps the check's output under "child". The tests therefore judge the check from outside: by the
// form on show, by the host's list of finished flows and by the parent's output. World and host
// are made anew for each data row, so gateway replies, cached flows and recorded names do not
// carry over.
class TestCheckIdentification : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_sane;
    std::unique_ptr<IdentWorld> m_world;
    std::unique_ptr<SchemeHost> m_host;

    TestGateway *gateway() { return m_world->gateway(); }
    SchemeHost &host() { return *m_host; }
    // Relies on the host returning its cached object; a fresh flow would have no output to show.
    QVariantMap parentOutput() { return host().flow("transferparent")->getOutputData().toMap(); }
    // The phone of the first findperson request that reached the gateway, or an empty string when
    // none did.
    QString sentPhone() const
    {
        for (const GatewayExchange &e : m_world->gateway()->exchanges())
            if (e.request.command == QLatin1String("findperson"))
                return e.request.attributes.value("phone");
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_sane.isValid());
        // Done once for the process, before the first world opens, since the paths are taken from
        // the environment.
        IdentWorld::prepareProcess(m_home, m_sane);
    }

    void init()
    {
        // This is a static setting, and failures() shortens it, so the normal length is restored
        // before each case.
        BaseWidget::setWaitSecondLength(1000);
        m_world.reset(new IdentWorld);
        QString error;
        QVERIFY2(m_world->open(error), qPrintable(error));
        m_host.reset(new SchemeHost(IDENT_FIXTURE_DIR));
    }

    void cleanup()
    {
        // The host goes first, so its flows are gone before the handler and transport they work
        // with.
        m_host.reset();
        m_world.reset();
    }

    // The gateway's persons against the client: the first "Full" person whose names match, in any
    // letter case, gives the output in the gateway's case.
    void persons_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QStringList>("persons");
        QTest::addColumn<QStringList>("names"); // typed into the name form; empty: none shown
        QTest::addColumn<QString>("form");      // where the check stops; empty: it finished
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVariantMap>("output");
        // Asked for Anna Petrova, the check passes over P-1, whose level is "Partial", and takes
        // P-2, the first "Full" one, although P-3 fits as well. The upper-case names of P-2 then
        // show that the output copies the gateway's spelling and not the typed one.
        const QStringList two = {Gate::person("P-1", "Anna", "Ivanovna", "Petrova", "Partial"),
                                 Gate::person("P-2", "ANNA", "Sergeevna", "PETROVA", "Full"),
                                 Gate::person("P-3", "Anna", "Olegovna", "Petrova", "Full")};
        QTest::newRow("no input, found") << QVariant() << two << QStringList{"anna", "petrova"} << ""
                                         << "" << person("ANNA", "PETROVA", "Sergeevna", "P-2");
        QTest::newRow("phone only, found") << QVariant(QVariantMap{{"phone", Phone}}) << two
                                           << QStringList{"Anna", "Petrova"} << "" << ""
                                           << person("ANNA", "PETROVA", "Sergeevna", "P-2");
        QTest::newRow("phone and names, found")
            << QVariant(QVariantMap{{"phone", Phone}, {"fname", "anna"}, {"lname", "petrova"}}) << two
            << QStringList() << "" << "" << person("ANNA", "PETROVA", "Sergeevna", "P-2");
        // With nobody found the check stops at once: the name form is not shown, although no names
        // were given.
        QTest::newRow("none") << QVariant(QVariantMap{{"phone", Phone}}) << QStringList() << QStringList()
                              << "phoneErrorForm" << "Number 79161234567 is not identified" << QVariantMap();
        // Names are compared without regard to letter case, but the level is not: "full" does not
        // count as "Full".
        QTest::newRow("\"full\" only")
            << QVariant(QVariantMap{{"phone", Phone}, {"fname", "Anna"}, {"lname", "Petrova"}})
            << QStringList{Gate::person("P-4", "Anna", "", "Petrova", "full")} << QStringList() << "nameErrorForm"
            << "Number 79161234567 is not match to name Anna Petrova" << QVariantMap();
        // The tags must reach the label as typed characters. The label's text would be equal under
        // rich text too, so persons() also compares the text format.
        QTest::newRow("names as markup")
            << QVariant(QVariantMap{{"phone", Phone}, {"fname", "<b>Anna</b>"}, {"lname", "Petrova"}})
            << QStringList{Gate::person("P-4", "Anna", "", "Petrova", "Full")} << QStringList() << "nameErrorForm"
            << "Number 79161234567 is not match to name <b>Anna</b> Petrova" << QVariantMap();
    }

    void persons()
    {
        QFETCH(QVariant, input);
        QFETCH(QStringList, persons);
        QFETCH(QStringList, names);
        QFETCH(QString, form);
        QFETCH(QString, message);
        QFETCH(QVariantMap, output);
        // The reply is set before the run, because the request may leave as soon as the check
        // starts.
        gateway()->setOperationXml("findperson", Gate::findPerson(persons));
        QVERIFY(host().run("transferparent", QVariantMap{{"childInput", input}}));
        // Compared without waiting: the parent asks for the check while it is being started.
        QCOMPARE(host().asked, QStringList{"checkidentification"});
        // Without input the check has to ask for the phone itself; with a phone it goes straight
        // to the request.
        if (input.isNull()) {
            QCOMPARE(host().formName(), QString("phoneForm"));
            QVERIFY(!buttonEnabled(host(), "pushButton"));
            // Nine digits leave the button disabled. The next type() selects them first, so the
            // full number replaces them instead of being added to them.
            QVERIFY(type(host(), "phoneView", "phone", "123456789"));
            QVERIFY(!buttonEnabled(host(), "pushButton"));
            QVERIFY(type(host(), "phoneView", "phone", Phone));
            QVERIFY(click(host(), "pushButton"));
            QVERIFY(host().form()->isWaiting());
        } else {
            QCOMPARE(host().formName(), QString("checkForm"));
            // A wait, not an error.
            QCOMPARE(host().form()->icon().toImage(), QPixmap(QStringLiteral(":/forms/wait.png")).toImage());
        }
        // The name form comes only after the gateway has answered, hence the wait; rows that pass
        // both names, or find nobody, do not get it.
        if (!names.isEmpty()) {
            QVERIFY(waitForForm(host(), "nameForm"));
            QVERIFY(!buttonEnabled(host(), "pushButton"));
            QVERIFY(type(host(), "nameView", "FirstName", names.at(0)));
            QVERIFY(type(host(), "nameView", "LastName", names.at(1)));
            QVERIFY(click(host(), "pushButton"));
        }
        if (form.isEmpty()) {
            QVERIFY(waitUntil([&] { return !host().finished.isEmpty(); }));
            // The sub-process finishes first, and its success ends the parent.
            QCOMPARE(host().finished, (QStringList{"checkidentification true", "transferparent true"}));
            QCOMPARE(parentOutput().value("child").toMap(), output);
        } else {
            QVERIFY(waitForForm(host(), form));
            QCOMPARE(text(host()), message);
            QCOMPARE(host().form()->getTextLabel()->textFormat(), Qt::PlainText);
            QCOMPARE(host().form()->findChild<QPushButton *>("pushButton")->text(), QString("Identify"));
            // The main button would start an identification here, so the other one is used to give
            // up. The failure passes through both flows within the click, so the list can be
            // compared at once.
            QVERIFY(click(host(), "pushButtonClose"));
            QCOMPARE(host().finished, (QStringList{"checkidentification false", "transferparent false"}));
        }
        // Holds for typed and passed-in numbers alike, and also for rows that end on an error
        // form.
        QCOMPARE(sentPhone(), Phone);
    }

    // Failures: an error form whose "Close" ends the check with failure; a late reply still counts.
    void failures_data()
    {
        // A fault of 0 means that none is injected: the gateway then answers normally, and the
        // row's element alone makes the case.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("message");
        QTest::newRow("http 500") << int(GatewayFault::Http500) << Gate::findPerson({}) << "Process error";
        // The reply reports success but carries no findperson element, which counts as an error
        // and not as an empty list of persons.
        QTest::newRow("code 0 without a result") << 0 << QString("") << "Process error";
        QTest::newRow("late reply") << int(GatewayFault::Delay) << Gate::findPerson({}) << "Operation timeout error";
    }

    void failures()
    {
        QFETCH(int, fault);
        QFETCH(QString, element);
        QFETCH(QString, message);
        gateway()->setOperationXml("findperson", element);
        if (fault)
            gateway()->injectFault(GatewayFault(fault));
        if (GatewayFault(fault) == GatewayFault::Delay) {
            // A "second" of the form's wait shrinks to 5 ms while the reply takes 3000 ms, so a
            // wait of fewer than 600 such seconds runs out before the reply arrives. Both have to
            // be set before the run.
            gateway()->setDelay(3000);
            BaseWidget::setWaitSecondLength(5);
        }
        QVERIFY(host().run("transferparent", QVariantMap{{"childInput", QVariantMap{{"phone", Phone}}}}));
        QVERIFY(waitForForm(host(), "errorForm"));
        QCOMPARE(text(host()), message);
        // The message stays as it is; what to do next comes under it.
        QCOMPARE(host().form()->icon().toImage(), QPixmap(QStringLiteral(":/error.png")).toImage());
        QVERIFY(host().form()->informativeText().contains(QStringLiteral("try again")));
        // The late reply lists no persons, so it leads to the same form as a timely one. Its main
        // button means "Identify", which is why this branch uses the close button, while on the
        // error form the main button closes.
        if (GatewayFault(fault) == GatewayFault::Delay) {
            // The reply after the time-out replaces the message.
            QVERIFY(waitForForm(host(), "phoneErrorForm"));
            QVERIFY(click(host(), "pushButtonClose"));
        } else {
            QVERIFY(click(host(), "pushButton"));
        }
        QCOMPARE(host().finished, (QStringList{"checkidentification false", "transferparent false"}));
    }

    // "Identify" runs the identification as the check's sub-process with the person map; its output
    // becomes the check's, unchanged; its failure, the check's failure.
    void identify_data()
    {
        QTest::addColumn<bool>("succeed");
        // Both rows go through the same steps up to the input form; there one completes the
        // identification and the other closes it.
        QTest::newRow("identified") << true;
        QTest::newRow("closed") << false;
    }

    void identify()
    {
        QFETCH(bool, succeed);
        // Attached before the flows start, so the appenders also catch what is logged during
        // start-up and the first request.
        Log::MemoryAppender defaults(Log::DefaultLogger), gate(Log::GateLogger), sql(Log::SqlLogger),
            devices(Log::DeviceHub), updater(Log::DatabaseUpdater);
        gateway()->setOperationXml("findperson", Gate::findPerson({}));
        // Two replies used in turn: the first asks for three fields and brings up the input form,
        // the second has nothing missing and carries the person id, which completes the
        // identification.
        gateway()->setOperationScript(
            "identification",
            {Gate::identification({Gate::field("number", "phone", "Phone"), Gate::field("text", "fname", "First"),
                                   Gate::field("text", "lname", "Last")}),
             Gate::identification({}, "PID-77")});
        // The last name is left out on purpose: the input form then has two values to take over
        // and one for the test to type.
        QVERIFY(host().run("transferparent",
                           QVariantMap{{"childInput", QVariantMap{{"phone", Phone}, {"fname", "Olga"}}}}));
        QVERIFY(waitForForm(host(), "phoneErrorForm"));
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(host().asked, (QStringList{"checkidentification", "identification"}));
        QVERIFY(waitForForm(host(), "inputForm"));
        // These values were not typed on this form, so they prove that the person map was handed
        // on to the identification.
        QCOMPARE(value(host(), "fieldView", "phone"), Phone);
        QCOMPARE(value(host(), "fieldView", "fname"), QString("Olga"));
        if (!succeed) {
            QVERIFY(click(host(), "pushButtonClose"));
            // Closing the innermost flow fails the whole chain, listed from the inside out.
            QCOMPARE(host().finished,
                     (QStringList{"identification false", "checkidentification false", "transferparent false"}));
            return;
        }
        QVERIFY(type(host(), "fieldView", "lname", "Smirnova"));
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "resultForm"));
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(host().finished,
                 (QStringList{"identification true", "checkidentification true", "transferparent true"}));
        // The whole map is compared, so "mname" must be there as an empty string even though no
        // form asked for it.
        QCOMPARE(parentOutput().value("child").toMap(),
                 (QVariantMap{{"phone", Phone}, {"fname", "Olga"}, {"lname", "Smirnova"}, {"mname", ""},
                              {"PersonId", "PID-77"}}));
        // Personal data must not reach any of the five logs, whether it was passed in (phone and
        // first name), typed (last name) or received from the gateway (person id).
        for (const QString &secret : {Phone, QString("Olga"), QString("Smirnova"), QString("PID-77")})
            for (const Log::MemoryAppender *log : {&defaults, &gate, &sql, &devices, &updater})
                QVERIFY2(!log->contains(secret), qPrintable(secret));
    }

    // Replies to other commands are neither read nor taken; the check's own reply still comes.
    void foreignReply()
    {
        gateway()->setOperationXml("findperson", Gate::findPerson({}));
        QVERIFY(host().run("transferparent", QVariantMap{{"childInput", QVariantMap{{"phone", Phone}}}}));
        int foreign = 0;
        // This second listener proves that the signal really went out; without it, an unchanged
        // form could just mean that nothing was delivered. The check's own reply arrives here
        // later and is skipped by its id.
        connect(m_world->env.handler(), &AbstractHandler::getResponse, this,
                [&](QString id, Response *response) {
                    if (id == QLatin1String("someone-else")) {
                        ++foreign;
                        QVERIFY(response);
                    }
                });
        auto *response = new Response;
        // A direct emit runs the connected slots before it returns, so the count and the form can
        // be compared right after it.
        emit m_world->env.handler()->getResponse("someone-else", response);
        QCOMPARE(foreign, 1);
        QCOMPARE(host().formName(), QString("checkForm"));
        delete response; // still ours: the check did not take it
        // The check must still be waiting for its own reply, which finds nobody and leads to this
        // form.
        QVERIFY(waitForForm(host(), "phoneErrorForm"));
    }
};

QTEST_MAIN(TestCheckIdentification)
#include "tst_checkidentification.moc"
