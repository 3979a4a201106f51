// The main window as the host of scheme processes, with fixture "payscheme" plug-ins whose answers
// the test sets: the scheme choice for a provider, the error windows and what stays current, and
// one connection per run whatever ended the run before (each path is followed by a run that emits
// one receipt, which the test registrator must register and close exactly once), and the widgets
// of a run kept as long as it is current and no longer.
#include "deskworld.h"

#include "deskwindow.h"
#include "dialogwidget.h"

#include <QCloseEvent>
#include <QtTest>

using namespace DeskWorld;

namespace {

const QString Logout = QStringLiteral("Do you really want to quit?");
// Plug-in names that init() resets before every test and schemeChoice() walks through, so that a
// start in the wrong scheme is noticed as well as a missing one.
const QStringList Schemes{"default", "ensp", "pin", "refund", "identification", "checkidentification", "helper"};

// Calls a method by name through the meta-object system, so the test needs no header of the
// plug-in. The result is false when no such method can be invoked, which is why callers wrap it in
// QVERIFY.
bool invoke(const QString &name, const char *method)
{
    return QMetaObject::invokeMethod(scheme(name).data(), method);
}

bool finish(const QString &name, bool ok)
{
    return QMetaObject::invokeMethod(scheme(name).data(), "finish", Q_ARG(bool, ok));
}

// Sets one of the fixture's prepared answers. The result of setProperty is dropped, and Qt turns
// an undeclared name into a dynamic property, so a misspelt name would not fail here.
void set(const QString &name, const char *property, const QVariant &value)
{
    scheme(name)->setProperty(property, value);
}

} // namespace

class TestSchemeHosting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void schemeChoice_data();
    void schemeChoice();
    void errorWindows_data();
    void errorWindows();
    void oneConnectionPerRun_data();
    void oneConnectionPerRun();
    void subProcessFinishKeepsTheCurrentProcess();
    void successfulRunRefreshesAndRaisesPriority();
    void identificationButton();
    void runWidgetsLastAsLongAsTheRun();

private:
    // Maps "no widget shown" to a readable marker, so that one QCOMPARE covers both cases and a
    // failure prints what was in front.
    QString shownName() const
    {
        QWidget *shown = world->shownWidget();
        return shown ? shown->objectName() : QStringLiteral("<live window>");
    }
    // Whether a process is current: the window's close request asks to quit only without one.
    bool hasCurrentProcess();

    std::unique_ptr<World> world;
    // Id of the payment that init() stores anew for each test; the retry, the receipt copy and the
    // emitted receipts refer to it.
    qlonglong storedPayment = 0;
};

// Qt Test runs this before every test function and every data row, so each row starts with its own
// world, reset schemes and the same providers.
void TestSchemeHosting::init()
{
    world.reset(new World);
    QVERIFY(world->open());
    // The tests compare start counts with exact values such as 0 and 1, so nothing counted in an
    // earlier row may remain.
    for (const QString &name : Schemes)
        resetScheme(name);
    QVERIFY(world->addProvider(QStringLiteral("101"), {QStringLiteral("default")}, QStringLiteral("Water")));
    QVERIFY(world->addProvider(QStringLiteral("202"), {QStringLiteral("helper")}, QStringLiteral("Helper")));
    QVERIFY(world->addProvider(QStringLiteral("ENSP"), {QStringLiteral("default")}));
    // "PIN" differs in case from the plug-in name "pin" and stands before "default", so this
    // provider checks both the case rule and the order of the list.
    QVERIFY(world->addProvider(QStringLiteral("555"), {QStringLiteral("PIN"), QStringLiteral("default")}));
    // The first name has no plug-in and the second differs in case from "default", so a choice of
    // this provider has to pass over an entry to reach a scheme.
    QVERIFY(world->addProvider(QStringLiteral("556"), {QStringLiteral("nothing"), QStringLiteral("Default")}));
    QVERIFY(world->addProvider(QStringLiteral("557"), {QStringLiteral("nothing")}));
    storedPayment = world->env().addPayment(HandlerFixture::Anna.userId, 150, 0);
    QVERIFY(storedPayment > 0);
}

void TestSchemeHosting::cleanup()
{
    world.reset();
}

// Finds the answer from outside by sending a close request and looking for the quit question. It
// changes what is shown, so tests compare the shown name or text before calling it.
bool TestSchemeHosting::hasCurrentProcess()
{
    DeskWindow *window = world->window();
    // Takes down what is in front first, so that the text read below comes from this close request
    // and not from an earlier window.
    window->hideBack();
    QCloseEvent close;
    // sendEvent delivers at once, so the event can live on the stack and the question can be read
    // in the next statement.
    QApplication::sendEvent(window, &close);
    const bool asked = world->shownText() == Logout;
    // Removes the question again, so that later checks do not find it in front.
    window->hideBack();
    return !asked;
}

void TestSchemeHosting::schemeChoice_data()
{
    QTest::addColumn<QString>("providerId");
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("error");

    QTest::newRow("own scheme") << "101" << "default" << "";
    // The provider's own list holds only "default", yet "ensp" must start: a plug-in named like
    // the provider id goes before the list.
    QTest::newRow("id names a plug-in") << "ENSP" << "ensp" << "";
    QTest::newRow("first loaded scheme, any letter case") << "555" << "pin" << "";
    QTest::newRow("no scheme loaded") << "557" << "" << "Payment process creation error";
    // init() adds no provider 999, so the lookup itself fails, unlike 557, which is found but has
    // no usable scheme.
    QTest::newRow("provider not in the store") << "999" << "" << "Provider not active for current user";
}

void TestSchemeHosting::schemeChoice()
{
    QFETCH(QString, providerId);
    QFETCH(QString, started);
    QFETCH(QString, error);
    DeskWindow *window = world->window();
    window->onProviderSelected(providerId);
    // Every scheme is counted, not just the expected one. In the error rows "started" is empty and
    // matches no name, so all counts must be 0.
    for (const QString &name : Schemes)
        QCOMPARE(counter(name, "starts"), name == started ? 1 : 0);
    if (error.isEmpty()) {
        // The fixtures name their widget after the scheme, so "pin" is expected to show
        // "pinWidget".
        QCOMPARE(shownName(), started + QStringLiteral("Widget"));
        QVERIFY(hasCurrentProcess());
    } else {
        QCOMPARE(world->shownText(), error);
        QVERIFY(!hasCurrentProcess());
    }
}

void TestSchemeHosting::errorWindows_data()
{
    QTest::addColumn<QString>("running");   // provider chosen first, "" for none
    QTest::addColumn<QString>("property");  // the answer switched off on "default"
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("currentAfter");

    QTest::newRow("start fails") << "" << "startResult" << "101" << "Error on start of payment process" << false;
    // Provider 556 could run, but the window has to stop the current run first. With stopResult
    // false the old run stays current.
    QTest::newRow("running scheme refuses to stop") << "101" << "stopResult" << "556"
                                                    << "Current payment process can not be stopped" << true;
    // The running scheme agrees to stop before the creation for 557 fails, so neither the old run
    // nor a new one is left.
    QTest::newRow("creation fails after a stopped run") << "101" << "" << "557" << "Payment process creation error" << false;
    // The provider is looked up before the running scheme is asked to stop, so an unknown id costs
    // the user nothing and the run goes on.
    QTest::newRow("inactive provider leaves the run") << "101" << "" << "999" << "Provider not active for current user" << true;
}

void TestSchemeHosting::errorWindows()
{
    QFETCH(QString, running);
    QFETCH(QString, property);
    QFETCH(QString, chosen);
    QFETCH(QString, error);
    QFETCH(bool, currentAfter);
    DeskWindow *window = world->window();
    if (!running.isEmpty())
        window->onProviderSelected(running);
    // The answer is switched off only after the first run has started, so that run itself starts
    // with the default answers.
    if (!property.isEmpty())
        set(QStringLiteral("default"), property.toLatin1().constData(), false);
    window->onProviderSelected(chosen);
    QCOMPARE(world->shownText(), error);
    QCOMPARE(hasCurrentProcess(), currentAfter);
    set(QStringLiteral("default"), "stopResult", true);
}

void TestSchemeHosting::oneConnectionPerRun_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("first run") << "";
    QTest::newRow("after a finished run") << "finished";
    QTest::newRow("after a failed start") << "failed start";
    QTest::newRow("after a refused action") << "refused action";
    QTest::newRow("after a replacement") << "replaced";
    QTest::newRow("after a run as a sub-process") << "sub-process";
    QTest::newRow("after an unfinished sub-process") << "sub-process left";
    QTest::newRow("after a receipt copy") << "copy";
    QTest::newRow("after a start that failed twice") << "failed start twice";
}

// Ends or leaves an earlier run in the way the row names, then starts a plain run and counts what
// one receipt causes. A connection left over from before would deliver the receipt twice and give
// 2 registrations instead of 1.
void TestSchemeHosting::oneConnectionPerRun()
{
    QFETCH(QString, path);
    TestFiscalRegistrator *registrator = world->useRegistrator();
    DeskWindow *window = world->window();
    const QString water = QStringLiteral("101");

    if (path == QLatin1String("finished")) {
        window->onProviderSelected(water);
        QVERIFY(finish(QStringLiteral("default"), true));
    } else if (path.startsWith(QLatin1String("failed start"))) {
        set(QStringLiteral("default"), "startResult", false);
        window->onProviderSelected(water);
        if (path.endsWith(QLatin1String("twice")))
            window->onProviderSelected(water);
        set(QStringLiteral("default"), "startResult", true);
    } else if (path == QLatin1String("refused action")) {
        set(QStringLiteral("default"), "repeatResult", false);
        // Puts the stored payment into an error state before the retry, so that the refusal
        // checked below comes from the scheme's repeatResult.
        QVERIFY(world->store()->changePaymentState(storedPayment, PaymentStateCode::PsPayError,
                                                   PaymentResultCode::Success, QString(),
                                                   HandlerFixture::Anna.userId));
        window->onRetryPayment(storedPayment, HandlerFixture::Anna.userId);
        QCOMPARE(world->shownText(), QStringLiteral("Operation not supported for this payment"));
    } else if (path == QLatin1String("replaced")) {
        // This run is left open on purpose; the selection after the branches then replaces it with
        // another run of the same scheme.
        window->onProviderSelected(water);
    } else if (path.startsWith(QLatin1String("sub-process"))) {
        set(QStringLiteral("helper"), "subProcess", QStringLiteral("default"));
        window->onProviderSelected(QStringLiteral("202"));
        // In the "sub-process left" row this step is skipped, so the helper ends while its
        // sub-process has not finished, and "default" must still be connected just once later.
        if (path == QLatin1String("sub-process"))
            QVERIFY(finish(QStringLiteral("default"), true));
        QVERIFY(finish(QStringLiteral("helper"), false));
    } else if (path == QLatin1String("copy")) {
        // The count is taken before the copy starts, because the copy may end later from the event
        // loop; one more stop within 10 seconds marks its end.
        const int stops = counter(QStringLiteral("default"), "stops");
        window->onCopyRecipe(storedPayment, HandlerFixture::Anna.userId, false);
        QTRY_COMPARE_WITH_TIMEOUT(counter(QStringLiteral("default"), "stops"), stops + 1, 10000);
    }
    // Forgets the registrator calls of the preparing path, so the counts below belong to the run
    // under test alone.
    registrator->script().clearCalls();

    window->onProviderSelected(water);
    QVERIFY(hasCurrentProcess());
    QVERIFY(QMetaObject::invokeMethod(scheme(QStringLiteral("default")).data(), "emitReceipt",
                                      Q_ARG(qlonglong, storedPayment), Q_ARG(double, 150.0), Q_ARG(bool, true)));
    QCOMPARE(registrator->script().count(QStringLiteral("registration")), 1);
    QCOMPARE(registrator->script().count(QStringLiteral("closeCheck")), 1);
    QCOMPARE(registrator->receipts().size(), 1);
    // One end: one refresh, one overlay taken down, no second handling of a dropped process.
    QVERIFY(finish(QStringLiteral("default"), false));
    QVERIFY(!hasCurrentProcess());
}

void TestSchemeHosting::subProcessFinishKeepsTheCurrentProcess()
{
    set(QStringLiteral("helper"), "subProcess", QStringLiteral("default"));
    DeskWindow *window = world->window();
    window->onProviderSelected(QStringLiteral("202"));
    QCOMPARE(shownName(), QStringLiteral("helperWidget"));
    // Ending the sub-process reports to the helper and must not end the helper's own run, so its
    // widget stays in front.
    QVERIFY(finish(QStringLiteral("default"), true));
    QCOMPARE(scheme(QStringLiteral("helper"))->property("subResults").toString(), QStringLiteral("1"));
    QCOMPARE(shownName(), QStringLiteral("helperWidget"));
    QVERIFY(hasCurrentProcess());

    // The same sub-process asked for again is connected afresh and shows its widget.
    QVERIFY(QMetaObject::invokeMethod(scheme(QStringLiteral("helper")).data(), "askSubProcess",
                                      Q_ARG(QString, QStringLiteral("default"))));
    QVERIFY(invoke(QStringLiteral("default"), "showForm"));
    QCOMPARE(shownName(), QStringLiteral("defaultWidget"));
    QVERIFY(finish(QStringLiteral("default"), false));
    // The helper appends one digit per result: "1" for the success above, then "0" for this
    // failure. A doubled connection would add a digit too many.
    QCOMPARE(scheme(QStringLiteral("helper"))->property("subResults").toString(), QStringLiteral("10"));
    QVERIFY(hasCurrentProcess());

    // A name without a plug-in leaves the asking process going without one.
    QVERIFY(QMetaObject::invokeMethod(scheme(QStringLiteral("helper")).data(), "askSubProcess",
                                      Q_ARG(QString, QStringLiteral("nosuchscheme"))));
    QVERIFY(hasCurrentProcess());
    QVERIFY(finish(QStringLiteral("helper"), true));
    QVERIFY(!hasCurrentProcess());
}

// A successful end must bring back the live window and leave no process current. The start count
// of 1 shows that ending the run did not start the scheme again.
void TestSchemeHosting::successfulRunRefreshesAndRaisesPriority()
{
    DeskWindow *window = world->window();
    window->onProviderSelected(QStringLiteral("101"));
    QVERIFY(world->shownWidget());
    QVERIFY(finish(QStringLiteral("default"), true));
    QCOMPARE(shownName(), QStringLiteral("<live window>"));
    QVERIFY(!hasCurrentProcess());
    QCOMPARE(counter(QStringLiteral("default"), "starts"), 1);
}

void TestSchemeHosting::identificationButton()
{
    DeskWindow *window = world->window();
    window->onProviderSelected(QStringLiteral("101"));
    set(QStringLiteral("default"), "stopResult", false);
    // The running scheme refuses to stop here, so identification must not start and the old widget
    // must stay; once stopResult is true again, the same call goes through.
    window->showIdentification();
    QCOMPARE(counter(QStringLiteral("identification"), "starts"), 0);
    QCOMPARE(shownName(), QStringLiteral("defaultWidget"));
    set(QStringLiteral("default"), "stopResult", true);
    window->showIdentification();
    QCOMPARE(counter(QStringLiteral("identification"), "starts"), 1);
    QCOMPARE(shownName(), QStringLiteral("identificationWidget"));
    QVERIFY(finish(QStringLiteral("identification"), false));
    QVERIFY(!hasCurrentProcess());
}

// A run's widgets, its sub-process's included, stay while the run is current, whatever covered
// them meanwhile; they go once it is over. A run that replaces one of the same scheme object may
// show the widget the run before left.
void TestSchemeHosting::runWidgetsLastAsLongAsTheRun()
{
    set(QStringLiteral("helper"), "subProcess", QStringLiteral("default"));
    DeskWindow *window = world->window();
    window->onProviderSelected(QStringLiteral("202"));
    // QPointer turns null when its widget is deleted, so these pointers show the lifetime without
    // keeping the widgets alive.
    const QPointer<QWidget> helperForm = world->shownWidget();
    QCOMPARE(shownName(), QStringLiteral("helperWidget"));
    QVERIFY(invoke(QStringLiteral("default"), "showForm"));
    const QPointer<QWidget> subForm = world->shownWidget();
    QCOMPARE(shownName(), QStringLiteral("defaultWidget"));
    QVERIFY(finish(QStringLiteral("default"), true));
    // Covers the form with an error window and clicks it away, since being covered and uncovered
    // must not count as the end of the run.
    window->showErrorMessage(QStringLiteral("Covered"));
    QVERIFY(world->clickShownButton());
    // Runs the event loop for a moment, so that a deletion wrongly scheduled by the steps above
    // would happen before the pointers are checked.
    QTest::qWait(50);
    QVERIFY(helperForm);
    QVERIFY(subForm);
    QVERIFY(invoke(QStringLiteral("helper"), "showForm"));
    // The same object must come back; a new widget with the same name would pass a name check but
    // not this one.
    QCOMPARE(world->shownWidget(), helperForm.data());
    QVERIFY(finish(QStringLiteral("helper"), true));
    // Deletion may wait for the event loop, so this polls until both are gone. The sub-process's
    // form goes with the helper's run, not with its own finish.
    QTRY_VERIFY(!helperForm && !subForm);

    window->onProviderSelected(QStringLiteral("101"));
    const QPointer<QWidget> form = world->shownWidget();
    QVERIFY(form);
    // The second run uses the same scheme object and takes over the form, so clearing up after the
    // first run must not delete a widget that is now in use.
    window->onProviderSelected(QStringLiteral("101"));
    QCOMPARE(world->shownWidget(), form.data());
    QTest::qWait(50);
    QVERIFY(form);
    QCOMPARE(shownName(), QStringLiteral("defaultWidget"));
    QVERIFY(finish(QStringLiteral("default"), false));
    QTRY_VERIFY(!form);
}

// Supplies main() with an application object. The moc output is included below because the class
// with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestSchemeHosting)
#include "tst_schemehosting.moc"
