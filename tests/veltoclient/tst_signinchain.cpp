// The sign-in chain in process, built once per edition: the Starter started on a temporary
// writable folder with the build's plug-ins, the loopback test gateway and cash service named in
// its settings and its main tick shortened; an operator signs in through the form, the cash
// service is asked, the main window opens and its exit ends the program; a closed form ends it too.
// Signed in before midnight, the day's logs go on in the new day's files.
#include "applicationloop.h"
#include "clientfolders.h"
#include "shownwidget.h"

#include "authorizationprocess.h"
#include "cashhandler.h"
#include "checkversionprocess.h"
#include "deskwindow.h"
#include "loginwidget.h"
#include "settingswidget.h"
#include "starter.h"
#include "testcashservice.h"
#include "testgateway.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "dialogwidget.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "lineeditfieldview.h"
#include "log.h"
#include "memoryappender.h"
#include "paymentresultcode.h"
#include "paymentstatecode.h"
#include "provider.h"
#include "sqlfile.h"

#include "filemode.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const int kWait = 30000;
const QString Login = QStringLiteral("anna");
const QString Password = QStringLiteral("pw-Anna-7");
const QString PassPhrase = QStringLiteral("phrase-Anna-7");

QList<DialogWidget *> openDialogs()
{
    QList<DialogWidget *> dialogs;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto *dialog = qobject_cast<DialogWidget *>(top))
            dialogs << dialog;
        for (DialogWidget *dialog : top->findChildren<DialogWidget *>()) {
            if (dialog->isVisible())
                dialogs << dialog;
        }
    }
    return dialogs;
}

int visibleSettings()
{
    int open = 0;
    for (DialogWidget *dialog : openDialogs())
        open += qobject_cast<SettingsWidget *>(dialog) ? 1 : 0;
    return open;
}

std::atomic<qint64> logMSecs{0};
QDateTime logClock() { return QDateTime::fromMSecsSinceEpoch(logMSecs.load()); }

// A payment of operator 7 to provider 101 for the account, stored due to be sent, as a form stores it.
qlonglong addDuePayment(AbstractDb &store, const QString &account, double sum)
{
    Provider provider;
    provider.providerId = QStringLiteral("101");
    Field field;
    field.name = QStringLiteral("account");
    field.type = QStringLiteral("text");
    field.value = account;
    provider.appendField(field);
    return store.addPayment(provider, FieldShortInfoList(), sum, 1.50, 7, false, PaymentStateCode::PsPrepared,
                            PaymentResultCode::Success, false, QString(), 0, 0);
}

// Hides what an ended program left on screen, so that the next case finds only its own windows.
void hideLeftOvers()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        top->hide();
}

} // namespace

class TestSignInChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void signInToTheMainWindow_data();
    void signInToTheMainWindow();
    void closedFormQuits();
    void handlerSendsForTheOperatorAfterTheHandOver();
    // Before the locked dealer: once a start of this program has met it, later starts here send
    // no payment (the handler plug-in stays loaded for the whole test program).
    void logsGoOnInTheNewDaysFiles_data();
    void logsGoOnInTheNewDaysFiles();
    void lockedDealerQuits();
    void shortSettingsOpenOnce();
    void closedInitialisationQuits();
    void quitWaitsForTheCashOperationOut();

private:
    // A started client whose store knows the md5 operator; the sign-in form on screen. The version
    // check finds our own version the newest; updateProviders below 0 skips the provider update.
    bool startWithOperator(const QString &updateProviders = QStringLiteral("-1"));
    void signIn();

    ClientFolders m_folders;
    std::unique_ptr<Starter> m_starter;
    TestGateway m_gateway;
    TestCashService m_cash;
};

void TestSignInChain::initTestCase()
{
    // As the program's main: the windows of the chain follow one another.
    qApp->setQuitOnLastWindowClosed(false);
    QString error;
    QVERIFY2(m_folders.layOut(error), qPrintable(error));
    QVERIFY(m_gateway.listen());
    QVERIFY(m_cash.listen());
    GatewayOperator op;
    op.pointId = 101;
    op.login = Login;
    op.password = Password;
    op.signType = QStringLiteral("md5");
    op.passPhrase = PassPhrase;
    op.userId = 7;
    op.userName = QStringLiteral("Anna Operator");
    op.pointName = QStringLiteral("Point 101");
    op.dealerName = QStringLiteral("Dealer One");
    m_gateway.addOperator(op);
    m_cash.setAccount(101, Login, Password);
    m_cash.setLastCashin(10, 3);
    m_cash.setLastEncashment(20, 4, 0, 0);
}

void TestSignInChain::cleanup()
{
    if (m_starter) {
        QTimer::singleShot(0, m_starter.get(), &Starter::quit);
        runApplication(kWait);
        m_starter.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Log::shutdownFiles();
    Log::setClock(nullptr);
    m_gateway.clearRequestResults();
    // A fault a case did not use up would meet the next case.
    m_cash.clearFaults();
    m_cash.releaseHeld();
}

void TestSignInChain::cleanupTestCase()
{
    Starter::releaseServices();
}

bool TestSignInChain::startWithOperator(const QString &updateProviders)
{
#ifdef VELTO_EDITION_MIREL
    const QString versions = QStringLiteral("/cashin_files/install/MirelClient/versions.xml");
#else
    const QString versions = QStringLiteral("/upd/versions.xml");
#endif
    m_gateway.setRawReply(versions, "text/xml",
                          "<versions><version version=\"" + CheckVersionProcess::currentVersion().toLatin1()
                              + "\"><link os=\"linux\" arch=\"32\">http://dl.test/a</link></version></versions>");
    const QString root = m_folders.freshWritable();
    QString error;
    if (!m_folders.seedDatabases(error))
        return false;
    {
        IniSetting settings(root + QStringLiteral("Config.conf"));
        settings.setValueByName(QStringLiteral("uri__gateUrl"), m_gateway.url());
        settings.setValueByName(QStringLiteral("uri__cashServer"), m_cash.server());
        settings.setValueByName(QStringLiteral("main__timerInterval"), QStringLiteral("50"));
        settings.setValueByName(QStringLiteral("uri__updateUrl"), m_gateway.url(QStringLiteral("/upd/")));
        settings.setValueByName(QStringLiteral("uri__updateServer"), m_gateway.url(QString()));
        settings.setValueByName(QStringLiteral("uri__logoServer"), m_cash.server());
        settings.setValueByName(QStringLiteral("main__updateProviders"), updateProviders);
    }
    m_starter.reset(new Starter(qobject_cast<QApplication *>(QCoreApplication::instance())));
    if (!m_starter->start())
        return false;
    const QString key = root + QStringLiteral("anna.key");
    QFile file(key);
    if (!file.open(QIODevice::WriteOnly) || file.write("md5 key of anna") < 0)
        return false;
    file.close();
    UserInfo user;
    user.userId = 7;
    user.pointId = 101;
    user.login = Login;
    user.password = Password;
    user.passPhrase = PassPhrase;
    user.signType = QStringLiteral("md5");
    user.privateKey = key;
    user.hash = AuthorizationProcess::userHash(Login, Password, key);
    const auto store = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    if (!store || !store->addNewUser(user))
        return false;
    m_starter->showLoginForm();
    return shown<LoginWidget>() != nullptr;
}

void TestSignInChain::signIn()
{
    LoginWidget *form = shown<LoginWidget>();
    QVERIFY(form);
    QTest::keyClicks(form->findChild<LineEditFieldView *>("password")->lineEdit(), Password);
    QTest::mouseClick(form->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
}

void TestSignInChain::signInToTheMainWindow_data()
{
    QTest::addColumn<QString>("updateProviders");
    QTest::newRow("update skipped") << "-1";
    QTest::newRow("update runs") << "0";
}

void TestSignInChain::signInToTheMainWindow()
{
    QFETCH(QString, updateProviders);
    QVERIFY(startWithOperator(updateProviders));
    signIn();
    QTRY_VERIFY_WITH_TIMEOUT(shown<DeskWindow>(), kWait);
    QVERIFY(!shown<LoginWidget>());
    QCOMPARE(m_starter->balanceTimer().interval(), 300000);
    QVERIFY(m_starter->balanceTimer().isActive());
    const auto store = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    UserInfo active;
    QVERIFY(store->getActiveUser(active));
    QCOMPARE(active.userId, 7);
    QCOMPARE(active.dealerName, QStringLiteral("Dealer One"));
    QCOMPARE(store->getMaxEncashmentId(), 4);
    QVERIFY(m_cash.count(QStringLiteral("LastEncashment")) >= 1);
    // Centred on the primary screen's free area, shrunk to it when larger but not below the
    // window's minimum size (1280x855 on 800x600 ends 1000 wide and 600 high).
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = shown<DeskWindow>()->frameGeometry();
    const QSize least = shown<DeskWindow>()->minimumSize() + (frame.size() - shown<DeskWindow>()->size());
    QVERIFY2(frame.width() <= qMax(area.width(), least.width()) && frame.height() <= qMax(area.height(), least.height()),
             qPrintable(QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height())));
    // A side the free area cannot hold is left where the window system puts it.
    QVERIFY(frame.width() > area.width() || qAbs(frame.center().x() - area.center().x()) <= 1);
    QVERIFY(frame.height() > area.height() || qAbs(frame.center().y() - area.center().y()) <= 1);
    // The main window's exit ends the program through the quit step, and the window with it.
    QVERIFY(endThroughMainWindow(m_starter, shown<DeskWindow>(), kWait));
}

void TestSignInChain::closedFormQuits()
{
    QVERIFY(startWithOperator());
    LoginWidget *form = shown<LoginWidget>();
    QTimer::singleShot(0, form, [form] { QTest::mouseClick(form->findChild<QPushButton *>("pushButtonClose"), Qt::LeftButton); });
    QCOMPARE(runApplication(kWait), 0);
    m_starter.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The hand-over gives the handler the operator in full mode: a due payment written after the main
// window opens goes to the gateway as the operator's, one written before waits while the
// temporary operator signs in.
void TestSignInChain::handlerSendsForTheOperatorAfterTheHandOver()
{
    QVERIFY(startWithOperator());
    const auto store = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    QVERIFY(store->setActiveUser(7));
    const qlonglong early = addDuePayment(*store, QStringLiteral("9001234567"), 100.00);
    QVERIFY(early > 0);
    QList<qlonglong> sentBeforeWindow;
    QList<qlonglong> sent;
    connect(&m_gateway, &TestGateway::exchanged, this, [&](int index) {
        // A single payment goes as "cashin", several (the partner edition) in one "batch".
        const GatewayRequest &request = m_gateway.exchanges().at(index).request;
        const QList<GatewayPayment> paid = request.cashins + request.pays;
        if (paid.isEmpty())
            return;
        QCOMPARE(request.login, Login);
        for (const GatewayPayment &payment : paid) {
            sent << payment.ptId;
            if (!shown<DeskWindow>())
                sentBeforeWindow << payment.ptId;
        }
    });
    signIn();
    QTRY_VERIFY_WITH_TIMEOUT(shown<DeskWindow>(), kWait);
    const qlonglong late = addDuePayment(*store, QStringLiteral("9001234567"), 200.00);
    QVERIFY(late > 0);
    const auto seen = [&] {
        QStringList commands;
        for (const GatewayExchange &exchange : m_gateway.exchanges())
            commands << exchange.request.command;
        return QStringLiteral("gateway saw: %1; states %2 %3")
            .arg(commands.join(QLatin1Char(' ')))
            .arg(int(store->getPaymentState(early, 7)))
            .arg(int(store->getPaymentState(late, 7)));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(sent.contains(late) && sent.contains(early), qPrintable(seen()), kWait);
    QVERIFY(sentBeforeWindow.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(store->getPaymentState(late, 7), PaymentStateCode::PsOk, kWait);
    m_gateway.disconnect(this);
    QVERIFY(endThroughMainWindow(m_starter, shown<DeskWindow>(), kWait));
}

// The gateway refuses the init for a locked dealer: the blocking window shows, no main window
// opens and the program ends through the quit step once the window is answered.
void TestSignInChain::lockedDealerQuits()
{
    QVERIFY(startWithOperator());
    m_gateway.setOperatorResult(Login, RequestResultCode::DealerLock, true);
    QStringList texts;
    bool mainWindowSeen = false;
    QList<QPointer<DialogWidget>> answered;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        mainWindowSeen |= shown<DeskWindow>() != nullptr;
        for (DialogWidget *dialog : openDialogs()) {
            if (qobject_cast<LoginWidget *>(dialog) || answered.contains(dialog))
                continue;
            answered << dialog;
            texts << dialog->getTextLabel()->text();
            QPointer<DialogWidget> target(dialog);
            QTimer::singleShot(0, this, [target] {
                if (target)
                    QTest::mouseClick(target->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
            });
        }
    });
    watch.start();
    QTimer::singleShot(0, this, [this] { signIn(); });
    QCOMPARE(runApplication(kWait), 0);
    watch.stop();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().endsWith(QStringLiteral("\nContact with manager for details")), qPrintable(texts.first()));
    QVERIFY(!mainWindowSeen);
    QVERIFY(!shown<DeskWindow>());
    m_starter.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hideLeftOvers();
}

// Asked for twice while open, the short settings window opens once; closeSettings closes it.
void TestSignInChain::shortSettingsOpenOnce()
{
    QVERIFY(startWithOperator());
    int seen = -1;
    int seenAfterSecond = -1;
    bool closed = false;
    QTimer watch;
    watch.setInterval(20);
    // From the loop's timer: in the partner edition the window waits in a loop of its own.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (closed || visibleSettings() == 0)
            return;
        seen = visibleSettings();
        m_starter->showShortSettings();
        seenAfterSecond = visibleSettings();
        closed = true;
        m_starter->closeSettings();
    });
    watch.start();
    QTimer::singleShot(0, m_starter.get(), &Starter::showShortSettings);
    QTRY_VERIFY_WITH_TIMEOUT(closed && visibleSettings() == 0, kWait);
    watch.stop();
    QCOMPARE(seen, 1);
    QCOMPARE(seenAfterSecond, 1);
    // Closed, it opens again.
    closed = false;
    watch.start();
    QTimer::singleShot(0, m_starter.get(), &Starter::showShortSettings);
    QTRY_VERIFY_WITH_TIMEOUT(closed && visibleSettings() == 0, kWait);
    QCOMPARE(seen, 1);
}

// The initialisation window closed while the cash service keeps it waiting ends the
// initialisation with false: the program quits without a main window.
void TestSignInChain::closedInitialisationQuits()
{
    QVERIFY(startWithOperator());
    m_cash.injectFault(CashServiceFault::NeverAnswer, 1);
    bool mainWindowSeen = false;
    bool closed = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        mainWindowSeen |= shown<DeskWindow>() != nullptr;
        if (closed)
            return;
        for (DialogWidget *dialog : openDialogs()) {
            if (dialog->objectName() != QLatin1String("InitializationWidget"))
                continue;
            closed = true;
            QPointer<DialogWidget> target(dialog);
            QTimer::singleShot(0, this, [target] {
                if (target)
                    QTest::mouseClick(target->findChild<QPushButton *>(QStringLiteral("pushButtonClose")),
                                      Qt::LeftButton);
            });
        }
    });
    watch.start();
    QTimer::singleShot(0, this, [this] { signIn(); });
    QCOMPARE(runApplication(kWait), 0);
    watch.stop();
    QVERIFY(closed);
    QVERIFY(!mainWindowSeen);
    m_cash.releaseHeld();
    m_starter.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hideLeftOvers();
}

// The program ends while a cash-in is out, and the next start's sign-in form clears the transport:
// the cash-in ends as failed at once, and the next initialisation asks the cash service again and
// lets the cash box work.
// The program's end, asked for while a cash-in waits for the cash service, waits for its answer:
// the cash-in the service took is recorded at the desk before the store closes. The next start
// synchronises and sends the next one.
void TestSignInChain::quitWaitsForTheCashOperationOut()
{
    QVERIFY(startWithOperator());
    signIn();
    QTRY_VERIFY_WITH_TIMEOUT(shown<DeskWindow>() && !shown<LoginWidget>(), kWait);
    CashHandler *handler = CashHandler::instance();
    QSignalSpy cashin(handler, &CashHandler::cashinComplete);
    const int reports = m_cash.count(QStringLiteral("CashInReport"));
    m_cash.setDelay(1500);
    m_cash.injectFault(CashServiceFault::Delay);
    handler->doCashin(100, QStringLiteral("Inspector Petrova"));
    QTRY_COMPARE_WITH_TIMEOUT(m_cash.count(QStringLiteral("CashInReport")), reports + 1, kWait);
    QVERIFY(handler->operationInFlight());
    QVERIFY(cashin.isEmpty());
    const QString base = m_folders.writable() + QStringLiteral("databases/base.dat");
    QVERIFY(endThroughMainWindow(m_starter, shown<DeskWindow>(), kWait));
    QCOMPARE(cashin.size(), 1);
    QVERIFY(cashin.first().first().toBool());
    QVERIFY(!handler->operationInFlight());
    QCOMPARE(SqlFile::value(base, QStringLiteral("SELECT serverId FROM toBoxOperation WHERE amount = 100")).toInt(),
             m_cash.cashins().last().serverId);

    QVERIFY(startWithOperator());
    const int synchronised = m_cash.count(QStringLiteral("LastEncashment"));
    signIn();
    QTRY_VERIFY_WITH_TIMEOUT(shown<DeskWindow>() && !shown<LoginWidget>(), kWait);
    QVERIFY(m_cash.count(QStringLiteral("LastEncashment")) > synchronised);
    cashin.clear();
    CashHandler::instance()->doCashin(100, QStringLiteral("Inspector Petrova"));
    QVERIFY(cashin.wait(kWait));
    QVERIFY(cashin.first().first().toBool());
    QVERIFY(endThroughMainWindow(m_starter, shown<DeskWindow>(), kWait));
}

void TestSignInChain::logsGoOnInTheNewDaysFiles_data()
{
    QTest::addColumn<QDateTime>("before");
    QTest::addColumn<QDateTime>("after");
    QTest::newRow("into a new month") << QDateTime(QDate(2026, 11, 30), QTime(23, 59, 40))
                                      << QDateTime(QDate(2026, 12, 1), QTime(0, 0, 5));
    QTest::newRow("into a new year") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 40))
                                     << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5));
}

// Signed in before midnight, the desk goes on after it: the gateway traffic and every logger's
// lines of the new day are in the new day's files of the new month's folder, owner-only, and the
// day before keeps only its own.
void TestSignInChain::logsGoOnInTheNewDaysFiles()
{
    QFETCH(QDateTime, before);
    QFETCH(QDateTime, after);
    logMSecs.store(before.toMSecsSinceEpoch());
    Log::setClock(logClock);
    QVERIFY(startWithOperator());
    signIn();
    QTRY_VERIFY_WITH_TIMEOUT(shown<DeskWindow>() && !shown<LoginWidget>(), kWait);
    const QString logs = m_folders.writable() + QStringLiteral("logs");
    const QString oldGate = Log::dayFile(logs, QStringLiteral("/gate"), before.date());
    QVERIFY2(ClientFolders::readAll(oldGate).contains(Login), qPrintable(oldGate));

    logMSecs.store(after.toMSecsSinceEpoch());
    const auto store = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    const qlonglong late = addDuePayment(*store, QStringLiteral("9005550177"), 300.00);
    QVERIFY(late > 0);
    QTRY_COMPARE_WITH_TIMEOUT(store->getPaymentState(late, 7), PaymentStateCode::PsOk, kWait);
    const QStringList subFolders = {QStringLiteral("/gate"), QStringLiteral("/sql"), QStringLiteral("/device"), QString()};
    const QStringList loggers = {QLatin1String(Log::GateLogger), QLatin1String(Log::SqlLogger),
                                 QLatin1String(Log::DeviceHub), QLatin1String(Log::DefaultLogger)};
    for (const QString &logger : loggers)
        Log::info(logger, logger + QStringLiteral(" after midnight"));

    const QString newGate = Log::dayFile(logs, QStringLiteral("/gate"), after.date());
    QVERIFY2(ClientFolders::readAll(newGate).contains(QStringLiteral("9005550177")), qPrintable(newGate));
    QVERIFY(!ClientFolders::readAll(oldGate).contains(QStringLiteral("9005550177")));
    for (int i = 0; i < loggers.size(); ++i) {
        const QString fresh = Log::dayFile(logs, subFolders.at(i), after.date());
        QVERIFY2(ClientFolders::readAll(fresh).contains(loggers.at(i) + QStringLiteral(" after midnight")),
                 qPrintable(fresh));
        QVERIFY(!ClientFolders::readAll(Log::dayFile(logs, subFolders.at(i), before.date()))
                     .contains(QStringLiteral("after midnight")));
        QCOMPARE(modeOf(fresh), 0600);
        QCOMPARE(modeOf(QFileInfo(fresh).absolutePath()), 0700);
    }
    QCOMPARE(modeOf(logs + QLatin1Char('/') + after.date().toString(QStringLiteral("yyyy_MM"))), 0700);
    QVERIFY(endThroughMainWindow(m_starter, shown<DeskWindow>(), kWait));
}

QTEST_MAIN(TestSignInChain)
#include "tst_signinchain.moc"
