// The provider update end to end: the real "database", "handler" and "httpmanager" plug-ins, the
// loopback test gateway for the catalogue and the loopback logo server for the pictures.
#include "updateproviderprocess.h"

#include "catalogueanswers.h"
#include "handlerfixture.h"
#include "testgateway.h"
#include "testlogoserver.h"

#include "basewidget.h"
#include "commandstate.h"
#include "settingkey.h"
#include "utillity.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace HandlerFixture;

class TestUpdateProviderProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void fullUpdate();
    void failedProviderListKeepsCatalogue_data();
    void failedProviderListKeepsCatalogue();
    void failedCommissionsKeepNewList();
    void otherAnswersAndSecondStart();
    void closeAndTimeout_data();
    void closeAndTimeout();
    void nothingMissingFinishesInside();
    void logoServerDownStillTrue();

private:
    // Runs one update to its end; -1 when it did not end in time.
    int runUpdate(UpdateProviderProcess *process = nullptr);
    void serve(const CatalogueAnswers &answers);
    QString logoFolder() const { return Utillity::getWritablePath() + QStringLiteral("logos/"); }
    QStringList logoFiles() const { return QDir(logoFolder()).entryList(QDir::Files, QDir::Name); }
    int providerCount() { return env.store()->getProviderList(1).size(); }

    // The writable folder (logos) of this run alone: other runs of this test on the machine would
    // otherwise empty it under our feet.
    QTemporaryDir home;
    Environment env;
    TestLogoServer logos;
    QTimer mainTimer;
    CatalogueAnswers first;
    CatalogueAnswers second;
};

void TestUpdateProviderProcess::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    // The fixture turns the standard paths' test mode on, which keeps them under the home folder.
    qputenv("HOME", home.path().toUtf8());
    QString error;
    QVERIFY2(openWith(env, {Anna}, false), "environment");
    QVERIFY(logos.listen());
    env.settings()->setValue(SettingKey::uri__logoServer, logos.baseUrl());
    for (int n = 1; n <= 6; ++n) {
        logos.setProviderPicture(QStringLiteral("p%1").arg(n), TestLogoServer::picture(n));
        logos.setFile(QStringLiteral("/pics/p%1.png").arg(n), TestLogoServer::picture(n));
    }
    for (int g = 1; g <= 2; ++g)
        logos.setFile(QStringLiteral("/pics/g%1.png").arg(g), TestLogoServer::picture(100000 + g));
    first = CatalogueAnswers::make(4, logos.baseUrl(), &TestLogoServer::picture, 1, 1.5);
    second = CatalogueAnswers::make(6, logos.baseUrl(), &TestLogoServer::picture, 1, 2.5);
    connect(&mainTimer, SIGNAL(timeout()), env.handler(), SLOT(timerMainFunc()), Qt::QueuedConnection);
    mainTimer.start(10);
    BaseWidget::setWaitSecondLength(1000);
}

void TestUpdateProviderProcess::cleanupTestCase()
{
    mainTimer.stop();
    env.close();
}

void TestUpdateProviderProcess::init()
{
    QDir(logoFolder()).removeRecursively();
    env.gateway()->clearExchanges();
    env.gateway()->clearRequestResults();
    logos.clearRequests();
    serve(first);
}

void TestUpdateProviderProcess::cleanup()
{
    // The network stack sends a request again when its connection is dropped before any answer:
    // that copy arrives here, not in the next case, where it would take that case's fault.
    const int exchanges = env.gateway()->exchanges().size();
    const bool held = env.gateway()->heldCount() > 0;
    env.gateway()->releaseHeld();
    logos.releaseHeld();
    // It may not come at all: the wait only bounds how long the next case could meet it.
    if (held)
        static_cast<void>(QTest::qWaitFor([&] { return env.gateway()->exchanges().size() > exchanges; }, 5000));
    BaseWidget::setWaitSecondLength(1000);
}

void TestUpdateProviderProcess::serve(const CatalogueAnswers &answers)
{
    env.gateway()->setOperationXml(QStringLiteral("provlist"), answers.provlist);
    env.gateway()->setOperationXml(QStringLiteral("commissions"), answers.commissions);
    env.gateway()->setOperationXml(QStringLiteral("rates"), answers.rates);
}

int TestUpdateProviderProcess::runUpdate(UpdateProviderProcess *given)
{
    UpdateProviderProcess local;
    UpdateProviderProcess *process = given ? given : &local;
    QSignalSpy finished(process, &UserFlow::processFinished);
    if (!process->start())
        return -2;
    process->dialog()->show();
    if (!finished.wait(30000) && finished.isEmpty())
        return -1;
    QTest::qWait(50);
    if (finished.size() != 1)
        return -3;
    return finished.first().first().toBool() ? 1 : 0;
}

void TestUpdateProviderProcess::fullUpdate()
{
    QCOMPARE(runUpdate(), 1);
    QStringList commands;
    for (const GatewayExchange &exchange : env.gateway()->exchanges())
        commands << exchange.request.command;
    QCOMPARE(commands, (QStringList{"provlist", "commissions", "rates"}));
    const QVariant orders = env.value("command", "SELECT group_concat(runOrder, ',') FROM "
                                      "(SELECT runOrder FROM commandQueue WHERE who = 'UpdateProviderProcess' "
                                      "ORDER BY rowid)");
    QCOMPARE(orders.toString(), QStringLiteral("1,2,4"));
    QCOMPARE(providerCount(), 4);
    // Provider logos in one id batch (fewer than the batch limit), then the two group logos one by one.
    QCOMPARE(logos.requests().size(), 3);
    QCOMPARE(logos.requests().first().path, QStringLiteral("/logos/logo"));
    QCOMPARE(logos.requests().first().query.section('&', 0, 0), QStringLiteral("type=big"));
    QCOMPARE(logos.requests().first().ids.size(), 4);
    QCOMPARE(logoFiles(), (QStringList{"1.png", "2.png", "p1.png", "p2.png", "p3.png", "p4.png"}));
}

void TestUpdateProviderProcess::failedProviderListKeepsCatalogue_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("errorAnswer");
    QTest::newRow("error answer") << int(GatewayFault::None) << true;
    QTest::newRow("malformed") << int(GatewayFault::MalformedXml) << false;
    QTest::newRow("truncated") << int(GatewayFault::TruncatedXml) << false;
    QTest::newRow("dropped") << int(GatewayFault::DropMidReply) << false;
    QTest::newRow("http 500") << int(GatewayFault::Http500) << false;
}

void TestUpdateProviderProcess::failedProviderListKeepsCatalogue()
{
    QFETCH(int, fault);
    QFETCH(bool, errorAnswer);
    QCOMPARE(runUpdate(), 1);
    const int providers = providerCount();
    const QStringList files = logoFiles();
    const CommissionList commissions = env.store()->getCommission(1);
    QVERIFY(!commissions.isEmpty());
    serve(second);
    env.gateway()->clearExchanges();
    if (errorAnswer)
        env.gateway()->setRequestResult(QStringLiteral("provlist"), RequestResultCode::InternalError, false,
                                        QString(), 1);
    else
        env.gateway()->injectFault(GatewayFault(fault));
    QCOMPARE(runUpdate(), 0);
    QCOMPARE(env.gateway()->count(QStringLiteral("commissions")), 0);
    QCOMPARE(env.gateway()->count(QStringLiteral("rates")), 0);
    QCOMPARE(providerCount(), providers);
    QCOMPARE(env.store()->getLogos(-1).size(), 6);
    QCOMPARE(env.store()->getCommission(1).size(), commissions.size());
    QCOMPARE(env.store()->getCommission(1).first().percent, commissions.first().percent);
    QCOMPARE(logoFiles(), files);
    Rate rate;
    env.store()->getRate(QStringLiteral("p1"), rate, 1);
    QCOMPARE(rate.providerId, QStringLiteral("p1"));
}

void TestUpdateProviderProcess::failedCommissionsKeepNewList()
{
    QCOMPARE(runUpdate(), 1);
    const CommissionList before = env.store()->getCommission(1);
    serve(second);
    env.gateway()->clearExchanges();
    env.gateway()->setRequestResult(QStringLiteral("commissions"), RequestResultCode::InternalError, false,
                                    QString(), 1);
    QCOMPARE(runUpdate(), 0);
    QCOMPARE(env.gateway()->count(QStringLiteral("rates")), 0);
    QCOMPARE(providerCount(), 6);
    const CommissionList after = env.store()->getCommission(1);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.first().percent, 1.5);
    Rate rate;
    env.store()->getRate(QStringLiteral("p1"), rate, 1);
    QCOMPARE(rate.providerId, QStringLiteral("p1"));
}

void TestUpdateProviderProcess::otherAnswersAndSecondStart()
{
    env.gateway()->injectFault(GatewayFault::NeverAnswer);
    UpdateProviderProcess process;
    QSignalSpy finished(&process, &UserFlow::processFinished);
    QVERIFY(process.start());
    const QString current = process.currentCommandId();
    QVERIFY(!current.isEmpty());
    QVERIFY(!process.start());
    QCOMPARE(process.currentCommandId(), current);
    // An answer to another command (the sign-in's init, say) changes nothing.
    Command init = Utillity::comUpdInit(QStringLiteral("AuthorizationProcess"));
    QVERIFY(env.store()->addCommand(init));
    env.store()->changeCommandState(init.id, CommandState::Error, RequestResultCode::InternalError, QString());
    emit env.handler()->getResponse(init.id, nullptr);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(process.currentCommandId(), current);
    QTest::mouseClick(process.dialog()->findChild<QPushButton *>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // A late answer to its own command after the end starts nothing and reports nothing.
    env.store()->changeCommandState(current, CommandState::Done, RequestResultCode::Success, QString());
    emit env.handler()->getResponse(current, nullptr);
    QTest::qWait(300);
    QCOMPARE(finished.size(), 1);
}

void TestUpdateProviderProcess::closeAndTimeout_data()
{
    QTest::addColumn<bool>("timeout");
    QTest::addColumn<bool>("inLogos");
    QTest::newRow("close while the list loads") << false << false;
    QTest::newRow("time-out while the list loads") << true << false;
    QTest::newRow("time-out while the logos load") << true << true;
}

void TestUpdateProviderProcess::closeAndTimeout()
{
    QFETCH(bool, timeout);
    QFETCH(bool, inLogos);
    if (inLogos)
        logos.injectFault(LogoFault::NeverAnswer);
    else
        env.gateway()->injectFault(GatewayFault::NeverAnswer);
    // The limit of 600 s lasts 600 ms; the logo case ends the wait by hand once the logos load.
    if (timeout && !inLogos)
        BaseWidget::setWaitSecondLength(1);
    UpdateProviderProcess process;
    QSignalSpy finished(&process, &UserFlow::processFinished);
    QVERIFY(process.start());
    process.dialog()->show();
    if (inLogos)
        QTRY_VERIFY_WITH_TIMEOUT(logos.requests().size() == 1, 20000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(env.gateway()->exchanges().size() == 1, 20000);
    if (timeout && inLogos)
        emit process.dialog()->waitTimeout();
    else if (!timeout)
        QTest::mouseClick(process.dialog()->findChild<QPushButton *>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!process.dialog()->isWaiting());
}

void TestUpdateProviderProcess::nothingMissingFinishesInside()
{
    QCOMPARE(runUpdate(), 1);
    logos.clearRequests();
    UpdateProviderProcess process;
    QSignalSpy finished(&process, &UserFlow::processFinished);
    QVERIFY(process.start());
    // Wait for the rates answer, then run the logo step by hand: nothing is missing, so the
    // result comes from inside it.
    QTRY_COMPARE_WITH_TIMEOUT(env.gateway()->count(QStringLiteral("rates")), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(process.currentCommandId().isEmpty(), 20000);
    if (finished.isEmpty()) {
        process.startLogoDownloader();
        QCOMPARE(finished.size(), 1);
    }
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(logos.requests().size(), 0);
}

void TestUpdateProviderProcess::logoServerDownStillTrue()
{
    QCOMPARE(runUpdate(), 1);
    // A file was lost and two providers are new, but the logo server is down.
    QFile::remove(logoFolder() + QStringLiteral("p2.png"));
    serve(second);
    logos.injectFault(LogoFault::Http500, 10);
    logos.clearRequests();
    QCOMPARE(runUpdate(), 1);
    // The batch of the three, then each of them alone, all failing.
    QCOMPARE(logos.requests().size(), 4);
    logos.clearFaults();
    QStringList expected{"1.png", "2.png", "p1.png", "p3.png", "p4.png"};
    QCOMPARE(logoFiles(), expected);
    // Up again: the next update fetches only what is missing.
    logos.clearRequests();
    QCOMPARE(runUpdate(), 1);
    QCOMPARE(logos.requests().size(), 1);
    QCOMPARE(logos.requests().first().ids.size(), 3);
    QCOMPARE(logoFiles().size(), 8);
}

QTEST_MAIN(TestUpdateProviderProcess)
#include "tst_updateproviderprocess.moc"
