// Sign-in and registration end to end: the login form driven by keys and clicks, the sign-in
// process, the real store, handler and transport plug-ins on upgraded databases, and the loopback
// test gateway checking every init's credentials and signature. The handler's ticks come from a
// short timer; the host's part (temporary user, error window) is played by the test.
#include "authorizationprocess.h"
#include "loginwidget.h"

#include "filedialoganswer.h"
#include "handlerfixture.h"
#include "testgateway.h"
#include "gatewaycrypto.h"

#include "basewidget.h"
#include "comboboxfieldview.h"
#include "customcombobox.h"
#include "instanceholder.h"
#include "lineeditfieldview.h"
#include "memoryappender.h"
#include "utillity.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace HandlerFixture;

namespace {

const int kWait = 30000;
const char *const Loggers[] = {Log::DefaultLogger, Log::GateLogger, Log::SqlLogger, Log::DeviceHub,
                               Log::DatabaseUpdater};

// An operator as the desk and the gateway know it.
struct Account
{
    qint32 userId;
    int pointId;
    QString login;
    QString password;
    QString passPhrase;
};

const Account Md5Anna{1, 101, QStringLiteral("anna"), QStringLiteral("pw-Anna-7"), QStringLiteral("phrase-Anna-7")};
const Account CapiBoris{4242, 202, QStringLiteral("boris"), QStringLiteral("pw-Boris-9"), QString()};

// One desk: the plug-ins' world, a sign-in process with its form on screen, the host's answers.
class Desk
{
public:
    bool open()
    {
        QString error;
        if (!env.open(error)) {
            qWarning() << error;
            return false;
        }
        process = std::make_unique<AuthorizationProcess>();
        QObject::connect(process.get(), &AuthorizationProcess::activeUserChanged, [this](UserInfo user) {
            // As the host does: the record outlives the handler's use of it.
            temporary = std::make_unique<UserInfo>(user);
            env.http()->clearQueueReply();
            env.handler()->setActiveUser(temporary.get(), false);
        });
        QObject::connect(process.get(), &AuthorizationProcess::authError,
                         [this](QString message, QString title) { errors << title + QStringLiteral(": ") + message; });
        QObject::connect(process.get(), &UserFlow::processFinished, [this](bool ok) { finished << ok; });
        QObject::connect(&tick, &QTimer::timeout, [this] {
            env.handler()->timerMainFunc();
            env.http()->sendNow();
        });
        tick.start(50);
        return true;
    }

    ~Desk()
    {
        tick.stop();
        if (process && process->loginWidget())
            delete process->loginWidget();
    }

    // The md5 operator as earlier versions stored it: clear password, pass phrase, key file path.
    bool addMd5(const Account &a)
    {
        const QString key = keyFile(a.login, "md5 key of " + a.login.toUtf8());
        UserInfo user;
        user.userId = a.userId;
        user.pointId = a.pointId;
        user.login = a.login;
        user.password = a.password;
        user.passPhrase = a.passPhrase;
        user.signType = QStringLiteral("md5");
        user.privateKey = key;
        user.hash = AuthorizationProcess::userHash(a.login, a.password, key);
        GatewayOperator op;
        op.pointId = a.pointId;
        op.login = a.login;
        op.password = a.password;
        op.signType = QStringLiteral("md5");
        op.passPhrase = a.passPhrase;
        op.userId = a.userId;
        op.userName = QStringLiteral("Anna Operator");
        op.pointName = QStringLiteral("Point 101");
        op.dealerName = QStringLiteral("Dealer One");
        env.gateway()->addOperator(op);
        return env.store()->addNewUser(user);
    }

    // The capi operator that the gateway knows and this desk does not yet: its key file is made now.
    QString prepareCapi(const Account &a)
    {
        const TestKeyPair pair = GatewayCrypto::generateKeyPair();
        const QString key = keyFile(a.login + QStringLiteral("_private"), pair.privateBlob);
        GatewayOperator op;
        op.pointId = a.pointId;
        op.login = a.login;
        op.password = GatewayCrypto::passwordDigest(a.password);
        op.signType = QStringLiteral("capi");
        op.publicKeyPem = pair.publicPem;
        op.userId = a.userId;
        op.userName = QStringLiteral("Boris Operator");
        op.pointName = QStringLiteral("Point 202");
        op.dealerName = QStringLiteral("Dealer Two");
        env.gateway()->addOperator(op);
        return key;
    }

    QString keyFile(const QString &name, const QByteArray &content)
    {
        const QString path = env.root() + QLatin1Char('/') + name + QStringLiteral(".key");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }

    LoginWidget *form() const { return process->loginWidget(); }
    QLineEdit *edit(const char *name) const
    {
        return form()->findChild<LineEditFieldView *>(QLatin1String(name))->lineEdit();
    }
    void click(const char *name) const
    {
        QTest::mouseClick(form()->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    }
    void typeAndEnter(const QString &password) const
    {
        QTest::keyClicks(edit("password"), password);
        click("pushButton");
    }
    // The newest init command of the sign-in process: id, state and report.
    QVariantList initCommand()
    {
        const QString id = env.value("command", "SELECT id FROM commandQueue WHERE who = 'AuthorizationProcess' "
                                                "ORDER BY rowid DESC LIMIT 1").toString();
        return {id, int(env.store()->getCommandStateById(id)), env.store()->getCommandReport(id)};
    }
    bool waitFinished()
    {
        QElapsedTimer timer;
        timer.start();
        while (finished.isEmpty() && timer.elapsed() < kWait)
            QTest::qWait(20);
        return !finished.isEmpty();
    }
    // Waits until the attempt has ended one way or the other: finished, or the form reset.
    bool waitReset()
    {
        QElapsedTimer timer;
        timer.start();
        QTest::qWait(20);
        while (form()->isWaiting() && finished.isEmpty() && timer.elapsed() < kWait)
            QTest::qWait(20);
        return !form()->isWaiting();
    }

    Environment env;
    std::unique_ptr<AuthorizationProcess> process;
    std::unique_ptr<UserInfo> temporary;
    QTimer tick;
    QStringList errors;
    QList<bool> finished;
};

} // namespace

class TestSignIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void md5OperatorSignsIn();
    void capiOperatorRegistersThroughTheForm();
    void refused_data();
    void refused();
    void oneTimeCodeAskedForTheInit();
    void lockedDealer();
    void noAnswer();
    void leftoverInitCommandIsNotOurs();
    void registrationTwiceAndAfterFailure();
    void closedWhileWaiting();
    void answerWithoutGatewayIdIsNoSignIn();
    void onePressOneAction();

private:
    std::vector<std::unique_ptr<Log::MemoryAppender>> m_logs;
    // No secret of any operator in any log line or error text.
    void verifyNoSecrets(const Desk &desk, const QStringList &secrets);
};

void TestSignIn::initTestCase()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    for (const char *logger : Loggers)
        m_logs.push_back(std::make_unique<Log::MemoryAppender>(logger));
}

void TestSignIn::cleanup()
{
    BaseWidget::setWaitSecondLength(1000);
    for (auto &log : m_logs)
        log->clear();
}

void TestSignIn::verifyNoSecrets(const Desk &desk, const QStringList &secrets)
{
    QString all = desk.errors.join(QLatin1Char('\n'));
    for (auto &log : m_logs)
        all += log->messages().join(QLatin1Char('\n'));
    for (const QString &secret : secrets)
        QVERIFY2(!all.contains(secret), qPrintable(secret));
}

void TestSignIn::md5OperatorSignsIn()
{
    Desk desk;
    QVERIFY(desk.open());
    QVERIFY(desk.addMd5(Md5Anna));
    QVERIFY(desk.process->start());
    QVERIFY(!desk.process->start());
    desk.form()->show();
    QVERIFY(!desk.form()->isRegisterMode());
    QCOMPARE(desk.form()->login(), Md5Anna.login);
    const QString key = desk.env.root() + QStringLiteral("/anna.key");
    QCOMPARE(desk.form()->keyPath(), key);
    QVERIFY(!desk.form()->isButtonEnable());

    desk.typeAndEnter(Md5Anna.password);
    QVERIFY(desk.waitFinished());
    QCOMPARE(desk.finished, QList<bool>{true});
    QVERIFY(desk.errors.isEmpty());

    // The gateway checked the init's md5 signature; its id and names are in the store.
    QCOMPARE(desk.env.gateway()->count("init"), 1);
    QCOMPARE(desk.env.gateway()->exchanges().last().result, RequestResultCode::Success);
    UserInfo active;
    QVERIFY(desk.env.store()->getActiveUser(active));
    QCOMPARE(active.userId, Md5Anna.userId);
    QCOMPARE(active.userName, QStringLiteral("Anna Operator"));
    QCOMPARE(active.pointName, QStringLiteral("Point 101"));
    QCOMPARE(active.dealerName, QStringLiteral("Dealer One"));
    QCOMPARE(active.privateKey, key);
    QCOMPARE(desk.initCommand().at(1).toInt(), int(CommandState::Done));
    verifyNoSecrets(desk, {Md5Anna.password, Md5Anna.passPhrase, QStringLiteral("md5 key of")});
}

void TestSignIn::capiOperatorRegistersThroughTheForm()
{
    Desk desk;
    QVERIFY(desk.open());
    const QString key = desk.prepareCapi(CapiBoris);
    QVERIFY(!key.isEmpty());
    QVERIFY(desk.process->start());
    desk.form()->show();
    // No operator on this desk yet: the form opens for a registration.
    QVERIFY(desk.form()->isRegisterMode());
    QTest::keyClicks(desk.edit("pointNumber"), QStringLiteral(" 0202 "));
    QTest::keyClicks(desk.edit("login"), CapiBoris.login);
    QTest::keyClicks(desk.edit("password"), CapiBoris.password);
    CustomComboBox *box = desk.form()->findChild<ComboBoxFieldView *>("pathToKey")->comboBox();
    answerFileDialog(key);
    box->activated(0);
    QCOMPARE(desk.form()->keyPath(), key);
    QVERIFY(desk.form()->isButtonEnable());
    desk.click("pushButton");
    QVERIFY(desk.waitFinished());
    QCOMPARE(desk.finished, QList<bool>{true});

    // Confirmed by the init answer: the gateway's id has replaced the temporary 0.
    UserInfo active;
    QVERIFY(desk.env.store()->getActiveUser(active));
    QCOMPARE(active.userId, CapiBoris.userId);
    QCOMPARE(active.pointId, 202);
    QCOMPARE(active.signType, QStringLiteral("capi"));
    QCOMPARE(active.privateKey, key);
    QCOMPARE(active.password, GatewayCrypto::passwordDigest(CapiBoris.password));
    QCOMPARE(active.password.size(), 28);
    QCOMPARE(active.dealerName, QStringLiteral("Dealer Two"));
    QCOMPARE(desk.env.value("users", "SELECT COUNT(*) FROM users WHERE userId = 0").toInt(), 0);
    UserInfo found;
    QVERIFY(desk.env.store()->getUserInfo(AuthorizationProcess::userHash(CapiBoris.login, CapiBoris.password, key),
                                          found));
    QCOMPARE(found.userId, CapiBoris.userId);
    QCOMPARE(desk.env.gateway()->exchanges().last().result, RequestResultCode::Success);
    verifyNoSecrets(desk, {CapiBoris.password});
}

void TestSignIn::refused_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("keyChange"); // 0 none, 1 other content at the same path, 2 file removed
    QTest::addColumn<QString>("error");
    QTest::newRow("wrong password") << "pw-wrong" << 0 << "Sing in error: User not found or private key not valid. ";
    QTest::newRow("key file of other content") << Md5Anna.password << 1
                                               << "Sing in error: User not found or private key not valid. ";
    QTest::newRow("key file gone") << Md5Anna.password << 2 << "Sing in error: Private key not found in %1";
}

void TestSignIn::refused()
{
    QFETCH(QString, password);
    QFETCH(int, keyChange);
    QFETCH(QString, error);
    Desk desk;
    QVERIFY(desk.open());
    QVERIFY(desk.addMd5(Md5Anna));
    const QString key = desk.env.root() + QStringLiteral("/anna.key");
    if (keyChange == 1)
        QVERIFY(!desk.keyFile(QStringLiteral("anna"), "another key").isEmpty());
    if (keyChange == 2)
        QVERIFY(QFile::remove(key));
    QVERIFY(desk.process->start());
    desk.form()->show();
    desk.typeAndEnter(password);
    QCOMPARE(desk.errors, QStringList{error.arg(key)});
    QCOMPARE(desk.form()->password(), QString());
    QVERIFY(!desk.form()->isButtonEnable());
    QVERIFY(!desk.form()->isWaiting());
    QVERIFY(desk.finished.isEmpty());
    // Nothing queued, nothing sent.
    QCOMPARE(desk.env.value("command", "SELECT COUNT(*) FROM commandQueue").toInt(), 0);
    QCOMPARE(desk.env.gateway()->exchanges().size(), 0);
    verifyNoSecrets(desk, {Md5Anna.password, Md5Anna.passPhrase});
}

void TestSignIn::oneTimeCodeAskedForTheInit()
{
    Desk desk;
    QVERIFY(desk.open());
    QVERIFY(desk.addMd5(Md5Anna));
    desk.env.gateway()->requireOneTimeCode(Md5Anna.login, QStringLiteral("482913"));
    QStringList typed;
    connect(desk.env.handler(), &AbstractHandler::askDisposableCode, this, [&](DisposableCodeResultCode::CodeId c) {
        if (c != DisposableCodeResultCode::Success)
            return;
        // The operator mistypes once; the gateway asks again; the right code lets the init go.
        typed << (typed.isEmpty() ? QStringLiteral("000000") : QStringLiteral("482913"));
        desk.env.handler()->verifyDisposableCode(typed.last());
    });
    QVERIFY(desk.process->start());
    desk.form()->show();
    desk.typeAndEnter(Md5Anna.password);
    QVERIFY(desk.waitFinished());
    QCOMPARE(desk.finished, QList<bool>{true});
    QCOMPARE(typed, (QStringList{"000000", "482913"}));
    QVERIFY(!desk.env.gateway()->needsOneTimeCode(Md5Anna.login));
    UserInfo active;
    QVERIFY(desk.env.store()->getActiveUser(active));
    QCOMPARE(active.userName, QStringLiteral("Anna Operator"));
    verifyNoSecrets(desk, {QStringLiteral("482913"), Md5Anna.password});
}

void TestSignIn::lockedDealer()
{
    Desk desk;
    QVERIFY(desk.open());
    QVERIFY(desk.addMd5(Md5Anna));
    desk.env.gateway()->setOperatorResult(Md5Anna.login, RequestResultCode::DealerLock, true);
    QList<int> handlerErrors;
    connect(desk.env.handler(), &AbstractHandler::requestResultError, this,
            [&](RequestResultCode::CodeId code, QString) { handlerErrors << code; });
    QVERIFY(desk.process->start());
    desk.form()->show();
    desk.typeAndEnter(Md5Anna.password);
    QVERIFY(desk.waitReset());
    // The host shows the handler's error; the process only resets its form.
    QVERIFY(desk.finished.isEmpty());
    QVERIFY(desk.errors.isEmpty());
    QVERIFY(handlerErrors.contains(RequestResultCode::DealerLock));
    QCOMPARE(desk.form()->password(), QString());
    QVERIFY(!desk.form()->isButtonEnable());
    QCOMPARE(desk.initCommand().at(1).toInt(), int(CommandState::Error));
}

void TestSignIn::noAnswer()
{
    Desk desk;
    QVERIFY(desk.open());
    QVERIFY(desk.addMd5(Md5Anna));
    TestGateway &gateway = *desk.env.gateway();
    QVERIFY(desk.process->start());
    desk.form()->show();

    // The transport gives up first: the form is reset for another try.
    desk.env.http()->setProperty("transferTimeout", 1500);
    gateway.injectFault(GatewayFault::NeverAnswer);
    desk.typeAndEnter(Md5Anna.password);
    QVERIFY(desk.waitReset());
    QVERIFY(desk.finished.isEmpty());
    QCOMPARE(desk.initCommand().at(1).toInt(), int(CommandState::Error));
    gateway.releaseHeld();

    // The transport waits for ever, the form's 300 seconds (shortened) run out first.
    desk.env.http()->setProperty("transferTimeout", 0);
    BaseWidget::setWaitSecondLength(10);
    gateway.injectFault(GatewayFault::NeverAnswer);
    desk.typeAndEnter(Md5Anna.password);
    QTRY_COMPARE_WITH_TIMEOUT(desk.errors, QStringList{"Sing in error: Server is not responding"}, kWait);
    QVERIFY(!desk.form()->isWaiting());
    const QVariantList deleted = desk.initCommand();
    QCOMPARE(deleted.at(1).toInt(), int(CommandState::Error));
    QCOMPARE(deleted.at(2).toString(), QStringLiteral("Command deleted"));
    gateway.releaseHeld();
    desk.env.http()->clearQueueReply();
    desk.env.http()->setProperty("transferTimeout", 60000);
    BaseWidget::setWaitSecondLength(1000);

    // A new attempt goes through.
    desk.typeAndEnter(Md5Anna.password);
    QVERIFY(desk.waitFinished());
    QCOMPARE(desk.finished, QList<bool>{true});
    QCOMPARE(desk.env.store()->getCommandStateById(deleted.at(0).toString()), CommandState::Error);
}

void TestSignIn::leftoverInitCommandIsNotOurs()
{
    Desk desk;
    QVERIFY(desk.open());
    QVERIFY(desk.addMd5(Md5Anna));
    // An init an earlier run left in the queue: it goes first and its answer comes first.
    Command leftover = Utillity::comUpdInit(QStringLiteral("AuthorizationProcess"));
    QVERIFY(desk.env.store()->addCommand(leftover));
    QVERIFY(desk.process->start());
    desk.form()->show();
    desk.typeAndEnter(Md5Anna.password);
    QVERIFY(desk.waitFinished());
    QCOMPARE(desk.finished, QList<bool>{true});
    QCOMPARE(desk.env.gateway()->count("init"), 2);
    QCOMPARE(desk.env.store()->getCommandStateById(leftover.id), CommandState::Done);
}

void TestSignIn::registrationTwiceAndAfterFailure()
{
    Desk desk;
    QVERIFY(desk.open());
    const QString key = desk.prepareCapi(CapiBoris);
    const auto registerOnce = [&](const QString &point) {
        desk.form()->setRegisterMode();
        QTest::keyClicks(desk.edit("pointNumber"), point);
        desk.edit("login")->setText(CapiBoris.login);
        desk.form()->addKeyPaths({key});
        desk.form()->setKeyPath(key);
        desk.typeAndEnter(CapiBoris.password);
    };
    QVERIFY(desk.process->start());
    desk.form()->show();

    // Refused by the gateway: no unconfirmed row stays, and the same registration can be repeated.
    desk.env.gateway()->setRequestResult(QStringLiteral("init"), RequestResultCode::AuthError, true, QString(), 1);
    registerOnce(QStringLiteral("202"));
    QVERIFY(desk.waitReset());
    QVERIFY(desk.finished.isEmpty());
    QCOMPARE(desk.env.value("users", "SELECT COUNT(*) FROM users").toInt(), 0);

    registerOnce(QStringLiteral("202"));
    QVERIFY(desk.waitFinished());
    QCOMPARE(desk.finished, QList<bool>{true});
    QCOMPARE(desk.env.value("users", "SELECT COUNT(*) FROM users").toInt(), 1);

    // The same data again, whatever the point number: refused before anything is stored.
    desk.finished.clear();
    QVERIFY(desk.process->start());
    registerOnce(QStringLiteral("999"));
    QCOMPARE(desk.errors.last(), QStringLiteral("Error create a new user: This user already exists"));
    QCOMPARE(desk.env.value("users", "SELECT COUNT(*) FROM users").toInt(), 1);
    QVERIFY(desk.finished.isEmpty());
}

void TestSignIn::closedWhileWaiting()
{
    Desk desk;
    QVERIFY(desk.open());
    QVERIFY(desk.addMd5(Md5Anna));
    desk.env.gateway()->injectFault(GatewayFault::NeverAnswer);
    QVERIFY(desk.process->start());
    desk.form()->show();
    desk.typeAndEnter(Md5Anna.password);
    QTRY_VERIFY_WITH_TIMEOUT(desk.env.gateway()->count("init") == 1, kWait);
    desk.click("pushButtonClose");
    QCOMPARE(desk.finished, QList<bool>{false});
    const QVariantList command = desk.initCommand();
    QCOMPARE(command.at(1).toInt(), int(CommandState::Error));
    QCOMPARE(command.at(2).toString(), QStringLiteral("Command deleted"));
    desk.env.gateway()->releaseHeld();
}

void TestSignIn::answerWithoutGatewayIdIsNoSignIn()
{
    // An init answer that names the operator but gives no id leaves the unconfirmed record: no
    // operator without the gateway's id is ever signed in.
    Desk desk;
    QVERIFY(desk.open());
    Account noId = CapiBoris;
    noId.userId = 0;
    const QString key = desk.prepareCapi(noId);
    QVERIFY(desk.process->start());
    desk.form()->show();
    QTest::keyClicks(desk.edit("pointNumber"), QStringLiteral("202"));
    QTest::keyClicks(desk.edit("login"), noId.login);
    desk.form()->addKeyPaths({key});
    desk.form()->setKeyPath(key);
    desk.typeAndEnter(noId.password);
    QVERIFY(desk.waitReset());
    QVERIFY(desk.finished.isEmpty());
    QCOMPARE(desk.initCommand().at(1).toInt(), int(CommandState::Done));
    QCOMPARE(desk.env.value("users", "SELECT COUNT(*) FROM users").toInt(), 0);
    QVERIFY(m_logs.front()->contains(QStringLiteral("no complete operator record")));
}

void TestSignIn::onePressOneAction()
{
    // The process listens to the form's buttons; the form's own slots are not wired to them, so a
    // press of the left button switches the mode once and a press of the main button is one attempt.
    Desk desk;
    QVERIFY(desk.open());
    QVERIFY(desk.addMd5(Md5Anna));
    QVERIFY(desk.process->start());
    desk.form()->show();
    desk.click("pushButtonLeft");
    QVERIFY(desk.form()->isRegisterMode());
    desk.click("pushButtonLeft");
    QVERIFY(!desk.form()->isRegisterMode());
    QVERIFY(QFile::remove(desk.env.root() + QStringLiteral("/anna.key")));
    QTest::keyClicks(desk.edit("password"), Md5Anna.password);
    desk.click("pushButton");
    QCOMPARE(desk.errors.size(), 1);
    QTest::keyClicks(desk.edit("password"), Md5Anna.password);
    QTest::keyClick(desk.edit("password"), Qt::Key_Return);
    QCOMPARE(desk.errors.size(), 2);
    desk.click("settingsButton");
    QSignalSpy settings(desk.process.get(), &AuthorizationProcess::openSettings);
    desk.click("settingsButton");
    QCOMPARE(settings.size(), 1);
}

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
