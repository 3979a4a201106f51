// The sign-in chain in process, built once per edition: the Starter started on a temporary
// writable folder with the build's plug-ins, the loopback test gateway and cash service named in
// its settings and its main tick shortened; an operator signs in through the form, the cash
// service is asked, the main window opens and its exit ends the program; a closed form ends it too.
#include "clientfolders.h"

#include "authorizationprocess.h"
#include "checkversionprocess.h"
#include "deskwindow.h"
#include "loginwidget.h"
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

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

const int kWait = 30000;
const QString Login = QStringLiteral("anna");
const QString Password = QStringLiteral("pw-Anna-7");
const QString PassPhrase = QStringLiteral("phrase-Anna-7");

template <typename T>
T *shown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (auto *found = qobject_cast<T *>(widget))
            return found;
        if (auto *found = widget->findChild<T *>())
            return found;
    }
    return nullptr;
}

// Runs the application's own loop until something quits it; 99 when nothing did in time.
int runApplication(int limitMs = kWait)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(limitMs);
    return QApplication::exec();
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
        runApplication();
        m_starter.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Log::shutdownFiles();
    m_gateway.clearRequestResults();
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
    // The main window's exit ends the program through the quit step.
    DeskWindow *window = shown<DeskWindow>();
    QTimer::singleShot(0, window, &DeskWindow::closeWindow);
    QCOMPARE(runApplication(), 0);
    m_starter.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The main window lives as long as the program; the next case starts a new one.
    delete window;
}

void TestSignInChain::closedFormQuits()
{
    QVERIFY(startWithOperator());
    LoginWidget *form = shown<LoginWidget>();
    QTimer::singleShot(0, form, [form] { QTest::mouseClick(form->findChild<QPushButton *>("pushButtonClose"), Qt::LeftButton); });
    QCOMPARE(runApplication(), 0);
    m_starter.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestSignInChain)
#include "tst_signinchain.moc"
