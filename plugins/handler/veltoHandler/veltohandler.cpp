// The handler's core: set-up, user and mode, the two timer ticks, one queued command per tick and
// the building and posting of one signed request.
#include "veltohandler.h"

#include "paymentexporter.h"
#include "requestresultproxy.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "balancecommand.h"
#include "commissioncommand.h"
#include "disposablecodecommand.h"
#include "findmoneytransfercommand.h"
#include "findpersoncommand.h"
#include "getvoucherscommand.h"
#include "identificationcommand.h"
#include "initcommand.h"
#include "instanceholder.h"
#include "log.h"
#include "maxidcommand.h"
#include "moneytransfercoderemindcommand.h"
#include "providerlistcommand.h"
#include "ratescommand.h"
#include "request.h"
#include "utillity.h"

VeltoHandler::VeltoHandler(QObject *parent) : AbstractHandler(parent)
{
    setObjectName(Utillity::HandlerName);
}

VeltoHandler::~VeltoHandler()
{
    // The proxy is created without a parent, so Qt's object tree does not free it.
    delete exporter;
    delete proxy;
}

QSharedPointer<AbstractDb> VeltoHandler::db() const
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

QSharedPointer<AbstractSetting> VeltoHandler::settings() const
{
    return InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
}

QString VeltoHandler::gateUrl() const
{
    const QSharedPointer<AbstractSetting> s = settings();
    return s ? s->value(SettingKey::uri__gateUrl) : QString();
}

int VeltoHandler::activeUserId() const
{
    return activeUser ? activeUser->userId : 0;
}

void VeltoHandler::setObjects()
{
    setDisable(false);
    // The program sets up once; a second call keeps the proxy and its held requests.
    if (!proxy) {
        proxy = new RequestResultProxy();
        connect(proxy, &RequestResultProxy::queryReplyRecived, this, &VeltoHandler::parseReply);
    }
    // The exporter reads its folder and template only when constructed, so calling setObjects()
    // again is how changed settings reach it.
    delete exporter;
    exporter = new PaymentExporter();
}

void VeltoHandler::setActiveUser(UserInfo *user, bool full)
{
    // The handler keeps this pointer without owning it: the object must live until another user or
    // null is set here.
    activeUser = user;
    fullMode = full;
    // On sign-out authInfo keeps the former operator's data, so activeUser, not authInfo, tells
    // whether requests may go out.
    if (!user)
        return;
    authInfo = AuthInfo(*user);
    checkConfigTask();
}

void VeltoHandler::checkConfigTask()
{
    if (!fullMode)
        return;
    if (const QSharedPointer<AbstractDb> store = db())
        store->setOldCommandToError();
}

void VeltoHandler::timerMainFunc()
{
    if (!disable && activeUser)
        checkWork();
}

void VeltoHandler::timerBalanceFunc()
{
    if (!disable && activeUser)
        checkBalance();
}

void VeltoHandler::checkWork()
{
    // Payments need full mode; queued commands run in either mode, after the payments of the same
    // tick.
    if (fullMode)
        checkPayment();
    checkCommand();
}

void VeltoHandler::checkBalance()
{
    // This command does not come from the store's queue, and the result is ignored: the next
    // balance tick simply makes a new one.
    Command command = Utillity::comUpdBallance(objectName());
    sendCommand(command);
}

void VeltoHandler::checkCommand()
{
    const QSharedPointer<AbstractDb> store = db();
    if (!store)
        return;
    Command command;
    // The object goes in as the search criteria and comes back as the command found; at most one
    // is run per call.
    command.type = CommandType::NoCommand;
    command.runOrder = 1;
    command.whom = objectName();
    if (!store->getCommand(command))
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("Run command: ") + CommandType::getTypeName(command.type));
    doCommand(command);
}

void VeltoHandler::doCommand(Command &command)
{
    LOG_INFO(Log::GateLogger, QStringLiteral("Doing command with ID = %1 and TYPE = %2")
                                  .arg(command.id, CommandType::getTypeName(command.type)));
    // True means the request was built and handed to post(), not that the gateway answered; the
    // answer arrives later in parseReply().
    const bool ok = sendCommand(command);
    if (command.id.isEmpty())
        return;
    const QSharedPointer<AbstractDb> store = db();
    if (!store)
        return;
    if (ok)
        store->changeCommandState(command.id, CommandState::Taken, RequestResultCode::Success, QString());
    else
        store->changeCommandState(command.id, CommandState::Error, RequestResultCode::Success,
                                  QStringLiteral("Unknown command or is not Full Mode"));
}

bool VeltoHandler::sendCommand(Command &command)
{
    // Without a signed-in operator the credentials are empty or a former operator's: nothing
    // goes out under such a name.
    if (!activeUser) {
        LOG_ERROR(Log::GateLogger,
                  QStringLiteral("Command with ID = %1 and TYPE = %2 refused: no operator is signed in")
                      .arg(command.id, CommandType::getTypeName(command.type)));
        return false;
    }
    Request request(authInfo);
    // initRequest() reports nothing itself: for a type it does not handle, the request gets no
    // command object, and isCorrect() is the one check before posting.
    initRequest(command, request);
    const bool ok = request.isCorrect();
    if (ok)
        post(command, request);
    return ok;
}

void VeltoHandler::post(Command &command, Request &request)
{
    // The body is fixed here. A request that the proxy holds back goes out later with this same
    // body and URL, plus at most the one-time code.
    const QString body = request.getXML();
    if (!proxy) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("The handler is not set up; command with ID = %1 "
                                                  "is not sent").arg(command.id));
        return;
    }
    proxy->SendPostQuery(command, gateUrl(), body);
}

void VeltoHandler::initRequest(Command &command, Request &request)
{
    // Stays null for a type without a case below, so a new command type needs its own case here.
    AbstractCommand *object = nullptr;
    switch (command.type) {
    case CommandType::ProviderList:
        object = new ProviderListCommand(command.params);
        break;
    case CommandType::Commissions:
        object = new CommissionCommand();
        break;
    case CommandType::MaxId:
        object = new MaxIdCommand();
        break;
    case CommandType::Balance:
        object = new BalanceCommand();
        break;
    case CommandType::Init:
        object = new InitCommand();
        break;
    case CommandType::Rates:
        object = new RatesCommand();
        break;
    case CommandType::DisposableCode:
        object = new DisposableCodeCommand();
        break;
    case CommandType::FindMoneyTransfer:
        object = new FindMoneyTransferCommand(command.params);
        break;
    case CommandType::MoneyTransferCodeRemind:
        object = new MoneyTransferCodeRemindCommand(command.params);
        break;
    case CommandType::Identification: {
        const FieldList *fields = command.fieldList();
        // A command with no field list and one with an empty list both give an empty FieldList;
        // the null test must come first.
        object = new IdentificationCommand(fields && !fields->isEmpty() ? *fields : FieldList());
        break;
    }
    case CommandType::FindPerson:
        object = new FindPersonCommand(command.params);
        break;
    case CommandType::GetVouchers:
        object = new GetVouchersCommand(command.params);
        break;
    default:
        break;
    }
    if (object)
        request.setCommand(object);
}

void VeltoHandler::emitAskDisposableCode(DisposableCodeResultCode::CodeId code)
{
    // Both overloads are emitted, the one with the code first, so a listener may connect to
    // either; one connected to both is called twice.
    emit askDisposableCode(code);
    emit askDisposableCode();
}

void VeltoHandler::requestDisposableCode()
{
    // Without an operator the request could not be signed; the gate is not touched then.
    if (!proxy || !activeUser) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("One-time code request refused: no operator is signed in"));
        return;
    }
    // This call already moves the proxy to CodeRequested, so it comes after the operator check:
    // were sendCommand() to refuse for want of an operator, no reply would come to end that state.
    // While a code request is under way, a second one stops here.
    if (!proxy->sendDisposableCodeRequest())
        return;
    Command command = Utillity::comDisposableCodeRequest(objectName());
    sendCommand(command);
}

void VeltoHandler::verifyDisposableCode(QString code)
{
    // The proxy puts the code into the first held POST request; when none is held, it ends the
    // hold instead.
    if (proxy)
        proxy->verifyDisposableCode(code);
}
