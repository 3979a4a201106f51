// The one-time code road end to end, built once per edition: the loopback test gateway demands a
// code for a queued request, the handler asks for one, the Starter's code window opens, the code
// typed there goes to the handler and the held request leaves with it and is accepted.
#include "clientfolders.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "commandstate.h"
#include "disposablecodewindow.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "log.h"
#include "starter.h"
#include "testgateway.h"
#include "utillity.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestCodeRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedCodeReleasesTheHeldRequest();
    void cleanupTestCase();

private:
    ClientFolders m_folders;
};

void TestCodeRoad::initTestCase()
{
    QString error;
    QVERIFY2(m_folders.layOut(error), qPrintable(error));
}

void TestCodeRoad::typedCodeReleasesTheHeldRequest()
{
    const QString root = m_folders.freshWritable();
    QString error;
    QVERIFY2(m_folders.seedDatabases(error), qPrintable(error));
    TestGateway gateway;
    QVERIFY(gateway.listen());
    {
        IniSetting settings(root + QStringLiteral("Config.conf"));
        settings.setValueByName(QStringLiteral("uri__gateUrl"), gateway.url());
        settings.setValueByName(QStringLiteral("main__timerInterval"), QStringLiteral("50"));
    }
    Starter starter(qobject_cast<QApplication *>(QCoreApplication::instance()));
    QVERIFY(starter.start());
    const auto store = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    const auto handler = InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler"));
    QVERIFY(store && handler);

    UserInfo user;
    user.userId = 7;
    user.pointId = 107;
    user.login = QStringLiteral("anna");
    user.password = QStringLiteral("pw-anna");
    user.signType = QStringLiteral("md5");
    user.passPhrase = QStringLiteral("phrase-anna");
    user.userName = QStringLiteral("Anna");
    user.hash = QString(32, QLatin1Char('7'));
    QVERIFY(store->addNewUser(user));
    QVERIFY(store->setActiveUser(user.userId));
    GatewayOperator op;
    op.pointId = user.pointId;
    op.login = user.login;
    op.password = user.password;
    op.signType = user.signType;
    op.passPhrase = user.passPhrase;
    op.userId = user.userId;
    gateway.addOperator(op);
    gateway.requireOneTimeCode(user.login, QStringLiteral("43219876"));
    handler->setActiveUser(&user, false);

    Command init = Utillity::comUpdInit(QStringLiteral("TestCodeRoad"));
    QVERIFY(store->addCommand(init));

    // The operator at the screen: types the code into each code window and presses "Ok".
    int windows = 0;
    QTimer operatorAtScreen;
    connect(&operatorAtScreen, &QTimer::timeout, this, [&windows] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *window = top->isVisible() ? top->findChild<DisposableCodeWindow *>() : nullptr;
            if (!window || window->property("answered").toBool())
                continue;
            window->setProperty("answered", true);
            ++windows;
            QTest::keyClicks(window->findChild<QLineEdit *>(), QStringLiteral("43219876"));
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
        }
    });
    operatorAtScreen.start(20);
    QTimer done;
    connect(&done, &QTimer::timeout, this, [&] {
        if (store->getCommandStateById(init.id) == CommandState::Done)
            QCoreApplication::exit(0);
    });
    done.start(20);
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    operatorAtScreen.stop();
    done.stop();

    QCOMPARE(windows, 1);
    QCOMPARE(gateway.count(QStringLiteral("disposablecode")), 1);
    // The init went out twice: held for the code, then with it, and was accepted.
    QList<GatewayExchange> inits;
    for (const GatewayExchange &exchange : gateway.exchanges()) {
        if (exchange.request.command == QLatin1String("init"))
            inits << exchange;
    }
    QCOMPARE(inits.size(), 2);
    QCOMPARE(inits.first().result, RequestResultCode::DisposableCodeRequired);
    QVERIFY(inits.last().request.hasOneTimeCode);
    QCOMPARE(inits.last().request.oneTimeCode, QStringLiteral("43219876"));
    QCOMPARE(inits.last().result, RequestResultCode::Success);
    // The code never reaches a log.
    QVERIFY(!m_folders.allLogs().contains(QStringLiteral("43219876")));

    handler->setActiveUser(nullptr, false);
    QTimer::singleShot(0, &starter, &Starter::quit);
    QTimer::singleShot(15000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
}

void TestCodeRoad::cleanupTestCase()
{
    Log::shutdownFiles();
    Starter::releaseServices();
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // As main has it: closing windows never ends the program.
    application.setQuitOnLastWindowClosed(false);
    TestCodeRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_coderoad.moc"
