// The reply side: every reply to one of the handler's requests is parsed here and handed to its
// answer parser, or routed as a failure: payments go back to the state they had before they were
// sent, queued commands fail, requests are forgotten or held for a one-time code, and the main
// program hears of the failures that concern the signed-in operator.
#include "veltohandler.h"

#include "paymentchanges.h"
#include "requestresultproxy.h"

#include "abstractdb.h"
#include "log.h"
#include "response.h"

namespace {

bool isPaymentCommand(CommandType::TypeId type)
{
    return type == CommandType::Cashin || type == CommandType::Pay || type == CommandType::Status
           || type == CommandType::Check;
}

// The command types whose replies one of the answer parsers takes over.
bool hasParser(CommandType::TypeId type)
{
    switch (type) {
    case CommandType::ProviderList:
    case CommandType::Commissions:
    case CommandType::MaxId:
    case CommandType::Balance:
    case CommandType::Cashin:
    case CommandType::Pay:
    case CommandType::Status:
    case CommandType::Check:
    case CommandType::Batch:
    case CommandType::Init:
    case CommandType::Rates:
    case CommandType::DisposableCode:
    case CommandType::FindMoneyTransfer:
    case CommandType::MoneyTransferCodeRemind:
    case CommandType::Identification:
    case CommandType::FindPerson:
    case CommandType::GetVouchers:
        return true;
    default:
        return false;
    }
}

// The operator of a batch: the first non-zero user id of its payments.
int firstUser(const QList<Payment> *payments)
{
    if (payments) {
        for (const Payment &payment : *payments) {
            if (payment.userId != 0)
                return payment.userId;
        }
    }
    return 0;
}

} // namespace

void VeltoHandler::parseReply(Command &aCommand, QString aReply, qlonglong requestId, bool hasError)
{
    Q_UNUSED(requestId)
    if (disable || aCommand.whom != objectName())
        return;
    if (hasError) {
        onRequestError(RequestResultCode::NoResponse, false, tr("IP address error."), aCommand);
        return;
    }
    Response *response = new Response();
    if (!response->init(aCommand.type, aReply)) {
        LOG_WARN(Log::GateLogger, QStringLiteral("Reply to command with ID = %1 not read: %2")
                                      .arg(aCommand.id, response->errorString()));
        delete response;
        onRequestError(RequestResultCode::NoResponse, false, tr("Error parsing server response."),
                       aCommand);
        return;
    }
    if (response->Result.code != RequestResultCode::Success) {
        const RequestResultCode::CodeId code = response->Result.code;
        QString message = response->Result.description;
        if (message.isEmpty())
            message = RequestResultCode::getCodeDescription(code);
        const bool fatal = response->Result.fatal;
        delete response;
        onRequestError(code, fatal, message, aCommand);
        return;
    }
    // Only a reply that came while the code was out may release the hold. The code request's own
    // reply asks the operator for the code, modally, and the code goes out inside that call:
    // releasing then would send the held requests beside the code instead of after it.
    const bool answersVerification = proxy && proxy->isCodeVerifying();
    // Each parser acts on its own command type only and owns the reply from then on.
    if (hasParser(aCommand.type))
        dispatch(aCommand, response);
    else
        delete response;
    if (!proxy)
        return;
    proxy->removeRequest(aCommand);
    if (answersVerification && proxy->isCodeVerifying())
        proxy->sendBlockedRequests();
}

void VeltoHandler::dispatch(Command &command, Response *response)
{
    parsePaymentAnswer(command, response);
    parseBatchAnswer(command, response);
    parseBalanceAnswer(command, response);
    parseProviderListAnswer(command, response);
    parseComissionAnswer(command, response);
    parseMaxIdAnswer(command, response);
    parseInitAnswer(command, response);
    parseRatesAnswer(command, response);
    parseFindMoneyTransferAnswer(command, response);
    parseMoneyTransferCodeRemindAnswer(command, response);
    parseIdentification(command, response);
    parseFindPerson(command, response);
    parseGetVouchers(command, response);
    parseDisposableCode(command, response);
}

void VeltoHandler::onRequestError(RequestResultCode::CodeId code, bool fatal, QString message,
                                  Command &command)
{
    const int before = proxy ? proxy->state() : RequestResultProxy::NoCode;
    noteFailure(command, code);
    const int after = proxy ? proxy->state() : RequestResultProxy::NoCode;
    int user = 0;
    const bool paymentBranch = isPaymentCommand(command.type) || command.type == CommandType::Batch;
    if (isPaymentCommand(command.type)) {
        paymentError(command, code, message, user);
    } else if (command.type == CommandType::Batch) {
        batchError(command, code, message, user);
    } else {
        if (code == RequestResultCode::DisposableCodeRequired
            && command.type != CommandType::DisposableCode && holdForCode(command))
            return;
        processErrorResult(command, code, message);
        if (proxy)
            proxy->removeRequest(command);
    }
    if (user < 0)
        return; // held for a one-time code
    // A failed code request or a failed request that carried the code ends the hold's current
    // round: the operator hears of it, or a fresh code is asked for the requests still held.
    if (after == RequestResultProxy::CodeAwaited && before != after) {
        if (command.type == CommandType::DisposableCode)
            emitAskDisposableCode(DisposableCodeResultCode::NoAnswer);
        else if (before == RequestResultProxy::CodeVerifying)
            requestDisposableCode();
    }
    const int active = activeUserId();
    if (code == RequestResultCode::Success && !fatal)
        return;
    if (paymentBranch && user != 0 && user != active)
        return;
    if (code == RequestResultCode::DisposableCodeRequired)
        return;
    if (code != RequestResultCode::NoResponse && code != RequestResultCode::InternalError && activeUser) {
        if (const QSharedPointer<AbstractDb> store = db())
            store->excludeUser(active);
    }
    emit requestResultError(code, message);
}

// Tells the proxy of every failure except a one-time code demand on a request that will be held,
// so that a failed code request or a failed code carrier opens the way to a new code.
void VeltoHandler::noteFailure(Command &command, RequestResultCode::CodeId code)
{
    if (!proxy)
        return;
    if (code == RequestResultCode::DisposableCodeRequired && command.type != CommandType::DisposableCode
        && activeUser) {
        // Other commands are held whoever sent them; payments only when they are the operator's.
        bool held = true;
        if (isPaymentCommand(command.type)) {
            held = command.payment() && command.payment()->userId == activeUserId();
        } else if (command.type == CommandType::Batch) {
            const QList<Payment> *payments = command.payments();
            held = payments && !payments->isEmpty() && firstUser(payments) == activeUserId();
        }
        if (held)
            return;
    }
    proxy->requestFailed(command);
}

// Holds the request and asks for a code; only for a signed-in operator, who can be asked.
bool VeltoHandler::holdForCode(Command &command)
{
    if (!proxy || !activeUser)
        return false;
    proxy->moveRequestToBlocked(command);
    requestDisposableCode();
    return true;
}

// A put-back returns a payment from the in-process state its send set. One that has left it since
// was answered, deleted or refunded meanwhile: it keeps what it has, and a paid one stays paid.
void VeltoHandler::putPaymentBack(const Payment &payment, PaymentResultCode::CodeId result,
                                  const QString &message, int userId)
{
    const QSharedPointer<AbstractDb> store = db();
    if (!store)
        return;
    const PaymentStateCode::CodeId stored = store->getPaymentState(payment.ptId, userId);
    if (stored == PaymentStateCode::PsDeleted)
        return;
    if (stored != underWayState(payment.state)) {
        LOG_WARN(Log::GateLogger, QStringLiteral("Payment with id=%1 is not put back to %2: it is %3 already")
                                      .arg(payment.ptId)
                                      .arg(PaymentStateCode::getCodeName(payment.state),
                                           PaymentStateCode::getCodeName(stored)));
        return;
    }
    store->changePaymentState(payment.ptId, payment.state, result, message, userId);
}

// Sets user to the payment's operator, or to -1 when the request is held for a one-time code.
void VeltoHandler::paymentError(Command &command, RequestResultCode::CodeId code,
                                const QString &message, int &user)
{
    const Payment *payment = command.payment();
    if (!payment) {
        if (proxy)
            proxy->removeRequest(command);
        user = 0;
        return;
    }
    user = payment->userId;
    const int active = activeUserId();
    if (code == RequestResultCode::DisposableCodeRequired && activeUser && user == active
        && holdForCode(command)) {
        user = -1;
        return;
    }
    if (activeUser && user != active && code != RequestResultCode::NoResponse) {
        if (const QSharedPointer<AbstractDb> store = db())
            store->excludeUser(user);
    }
    putPaymentBack(*payment, PaymentResultCode::RequestError, message, user);
    if (proxy)
        proxy->removeRequest(command);
}

void VeltoHandler::batchError(Command &command, RequestResultCode::CodeId code,
                              const QString &message, int &user)
{
    const QList<Payment> *payments = command.payments();
    user = 0;
    const int active = activeUserId();
    const QSharedPointer<AbstractDb> store = db();
    if (payments) {
        // Held for a code below before anything is written; otherwise one write for them all.
        PaymentChanges changes(store.data());
        for (const Payment &payment : *payments) {
            if (user == 0)
                user = payment.userId;
            if (code == RequestResultCode::DisposableCodeRequired && activeUser && user == active
                && holdForCode(command)) {
                user = -1;
                return;
            }
            if (store && activeUser && user != active && code != RequestResultCode::NoResponse)
                store->excludeUser(user);
            putPaymentBack(payment, PaymentResultCode::RequestError, message, payment.userId);
        }
        if (!changes.commit())
            LOG_ERROR(Log::GateLogger, QStringLiteral("The failed batch of user %1 was not put "
                                                      "back; its payments stay as they were")
                                           .arg(user));
    }
    if (proxy)
        proxy->removeRequest(command);
}

void VeltoHandler::processErrorResult(Command &command, RequestResultCode::CodeId code, QString text)
{
    if (code == RequestResultCode::Success || command.id.isEmpty())
        return;
    if (text.isEmpty())
        text = RequestResultCode::getCodeDescription(code);
    LOG_ERROR(Log::GateLogger, QStringLiteral("error command id=") + command.id + QStringLiteral(" type=")
                                   + CommandType::getTypeName(command.type)
                                   + QStringLiteral(" description=") + text);
    if (const QSharedPointer<AbstractDb> store = db())
        store->changeCommandState(command.id, CommandState::Error, code, text);
    emit getResponse(command.id, nullptr);
}
