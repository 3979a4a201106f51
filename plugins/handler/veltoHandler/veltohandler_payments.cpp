// The payment send loop and the payment state table: due payments go out one request per
// operator, signed with that operator's credentials, after their stored state has moved to its
// in-process state; answers come back through the state table into the store.
#include "veltohandler.h"

#include "paymentchanges.h"
#include "requestresultproxy.h"

#include "abstractdb.h"
#include "batchcommand.h"
#include "cashincommand.h"
#include "checkcommand.h"
#include "log.h"
#include "paycommand.h"
#include "paymentinfo.h"
#include "paymentstatus.h"
#include "registeredpaymentinfo.h"
#include "request.h"
#include "statuscommand.h"
#include "utillity.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The payloads of one operator's request, each list in the order its payments were taken.
struct OperatorRequest
{
    QList<PaymentInfo> checks;
    QList<PaymentInfo> cashins;
    QList<RegisteredPaymentInfo> pays;
    QList<RegisteredPaymentInfo> statuses;
    QList<Payment> all;

    int size() const { return checks.size() + cashins.size() + pays.size() + statuses.size(); }
};

// The states an answer may give. The others are the desk's own (in process, refunded, deleted,
// still being entered) or no state at all (a name the desk does not know reads as PsNone): they
// say nothing of what the gateway did with the payment.
bool gatewayGives(PaymentStateCode::CodeId state)
{
    switch (state) {
    case PaymentStateCode::PsInputData:
    case PaymentStateCode::PsChecking:
    case PaymentStateCode::PsPaying:
    case PaymentStateCode::PsStatusChecking:
    case PaymentStateCode::PsDeleted:
    case PaymentStateCode::PsRefunded:
    case PaymentStateCode::PsNone:
        return false;
    default:
        return true;
    }
}

bool isDeleted(AbstractDb &store, const Payment &payment)
{
    if (store.getPaymentState(payment.ptId, payment.userId) != PaymentStateCode::PsDeleted)
        return false;
    LOG_INFO(Log::GateLogger, QStringLiteral("Payment with id=%1 deleted by user while processing")
                                  .arg(payment.ptId));
    return true;
}

void takeNew(AbstractDb &store, const Payment &p, OperatorRequest &out)
{
    const PaymentReceipt receipt(store.paymentPostDate(p.ptId, p.userId), QString());
    const PaymentInfo info(p.ptId, p.provider.providerId, Utillity::roundOur(p.sum - p.commission, 2),
                           p.commission, receipt, p.provider.fields);
    if (isDeleted(store, p))
        return;
    store.changePaymentState(p.ptId, PaymentStateCode::PsChecking, PaymentResultCode::Success,
                             QString(), p.userId);
    if (p.onlyCheck) {
        LOG_INFO(Log::GateLogger, QStringLiteral("Add payment to check command: ") + QString::number(p.ptId));
        out.checks.append(info);
    } else {
        LOG_INFO(Log::GateLogger, QStringLiteral("Add payment to cashin command: ") + QString::number(p.ptId));
        out.cashins.append(info);
    }
    out.all.append(p);
}

void takeRegistered(AbstractDb &store, const Payment &p, OperatorRequest &out)
{
    const RegisteredPaymentInfo info(p.ptId, p.serverPtId);
    if (isDeleted(store, p))
        return;
    if (p.state == PaymentStateCode::PsChecked) {
        store.changePaymentState(p.ptId, PaymentStateCode::PsPaying, PaymentResultCode::Success,
                                 QString(), p.userId);
        LOG_INFO(Log::GateLogger, QStringLiteral("Add payment to pay command: ") + QString::number(p.ptId));
        out.pays.append(info);
    } else {
        store.changePaymentState(p.ptId, PaymentStateCode::PsStatusChecking,
                                 PaymentResultCode::Success, QString(), p.userId);
        LOG_INFO(Log::GateLogger, QStringLiteral("Add payment to status command: ") + QString::number(p.ptId));
        out.statuses.append(info);
    }
    out.all.append(p);
}

// The travelling command and the command object for what was taken; false when nothing was.
bool buildRequest(const OperatorRequest &r, const QString &who, Command &command,
                  AbstractCommand *&object)
{
    const int n = r.size();
    if (n == 0)
        return false;
    if (n > 1) {
        LOG_INFO(Log::GateLogger, QStringLiteral("Doing Batch command"));
        command = Utillity::comBatch(who, r.all);
        object = new BatchCommand(r.checks, r.cashins, r.pays, r.statuses);
    } else if (!r.checks.isEmpty()) {
        LOG_INFO(Log::GateLogger, QStringLiteral("Doing Check command"));
        command = Utillity::comCheckPayment(who, r.all.first());
        object = new CheckCommand(false, 15000, r.checks.first());
    } else if (!r.cashins.isEmpty()) {
        LOG_INFO(Log::GateLogger, QStringLiteral("Doing Cashin command"));
        command = Utillity::comCashin(who, r.all.first());
        object = new CashinCommand(r.cashins.first(), 0);
    } else if (!r.pays.isEmpty()) {
        LOG_INFO(Log::GateLogger, QStringLiteral("Doing Pay command"));
        command = Utillity::comPayPayment(who, r.all.first());
        object = new PayCommand(false, 15000, r.pays.first());
    } else {
        LOG_INFO(Log::GateLogger, QStringLiteral("Doing Status command"));
        command = Utillity::comStatusPayment(who, r.all.first());
        object = new StatusCommand(r.statuses.first());
    }
    return true;
}

} // namespace

void VeltoHandler::checkPayment()
{
    const QSharedPointer<AbstractDb> store = db();
    if (!store)
        return;
    QList<Payment> selection;
    const int due = store->getPayments(selection, 0, 0);
    keepUnderWay(*store, selection);
    if (due <= 0 || selection.isEmpty())
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("Sort payments by user"));
    QHash<qint32, UserInfo> users;
    QSet<qint32> unreadable;
    for (const Payment &payment : qAsConst(selection)) {
        if (users.contains(payment.userId) || unreadable.contains(payment.userId))
            continue;
        UserInfo record;
        if (store->getUserInfo(payment.userId, record)) {
            users.insert(payment.userId, record);
            continue;
        }
        // Empty credentials would only be refused: the operator's payments stay where they are,
        // and the operator is left out of sending until the program starts again.
        LOG_ERROR(Log::GateLogger, QStringLiteral("Payments of user %1 are not sent: the user's "
                                                  "record cannot be read").arg(payment.userId));
        store->excludeUser(payment.userId);
        unreadable.insert(payment.userId);
    }
    for (auto it = users.constBegin(); it != users.constEnd(); ++it)
        sendOperatorPayments(selection, it.value());
}

PaymentStateCode::CodeId VeltoHandler::underWayState(PaymentStateCode::CodeId waiting)
{
    switch (waiting) {
    case PaymentStateCode::PsPrepared:
        return PaymentStateCode::PsChecking;
    case PaymentStateCode::PsChecked:
        return PaymentStateCode::PsPaying;
    case PaymentStateCode::PsStatus:
        return PaymentStateCode::PsStatusChecking;
    default:
        return PaymentStateCode::PsNone;
    }
}

// The store's selection puts a payment in process for ten minutes back to its waiting state. One
// whose request is still held (its one-time code not typed yet) or still awaits its reply goes
// back in process at once and is not taken again: that request stays its only one.
void VeltoHandler::keepUnderWay(AbstractDb &store, QList<Payment> &selection)
{
    if (!proxy)
        return;
    const QList<Payment> carried = proxy->carriedPayments();
    if (carried.isEmpty())
        return;
    QSet<QPair<qint32, qlonglong>> keys;
    for (const Payment &payment : carried) {
        keys.insert({payment.userId, payment.ptId});
        const PaymentStateCode::CodeId underWay = underWayState(payment.state);
        if (underWay == PaymentStateCode::PsNone
            || store.getPaymentState(payment.ptId, payment.userId) != payment.state)
            continue;
        LOG_INFO(Log::GateLogger, QStringLiteral("Payment with id=%1 is still under way: it stays in process "
                                                 "and is not sent again")
                                      .arg(payment.ptId));
        store.changePaymentState(payment.ptId, underWay, PaymentResultCode::Success, QString(), payment.userId);
    }
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [&keys](const Payment &p) { return keys.contains({p.userId, p.ptId}); }),
                    selection.end());
}

void VeltoHandler::sendOperatorPayments(const QList<Payment> &selection, const UserInfo &user)
{
    const QSharedPointer<AbstractDb> store = db();
    OperatorRequest taken;
    // The in-process states are committed together before the request goes out.
    PaymentChanges changes(store.data());
    for (const Payment &payment : selection) {
        if (payment.userId != user.userId)
            continue;
        switch (payment.state) {
        case PaymentStateCode::PsPrepared:
            takeNew(*store, payment, taken);
            break;
        case PaymentStateCode::PsChecked:
        case PaymentStateCode::PsStatus:
            takeRegistered(*store, payment, taken);
            break;
        default:
            break;
        }
    }
    if (!changes.commit() && taken.size() > 0) {
        // Sent anyway, the payments would still look due and go out a second time.
        LOG_ERROR(Log::GateLogger, QStringLiteral("Payments of user %1 are not sent: their states "
                                                  "could not be written")
                                       .arg(user.userId));
        return;
    }
    Command command;
    AbstractCommand *object = nullptr;
    if (!buildRequest(taken, objectName(), command, object))
        return;
    Request request{AuthInfo(user)};
    request.setCommand(object);
    if (request.isCorrect())
        post(command, request);
}

PaymentStateCode::CodeId VeltoHandler::getPaymentState(PaymentStatus &status, CommandType::TypeId type)
{
    const PaymentResultCode::CodeId code = status.paymentResult.code;
    const bool fatal = status.paymentResult.fatal;
    if (code == PaymentResultCode::Success) {
        const PaymentStateType::TypeId stateType = status.state.type;
        if (stateType != PaymentStateType::Final && stateType != PaymentStateType::Intermediate)
            return PaymentStateCode::PsStatus;
        if (gatewayGives(status.state.code))
            return status.state.code;
        LOG_WARN(Log::GateLogger, QStringLiteral("Payment %1: the answer gives it the state %2 (\"%3\"), which "
                                                 "is none the gateway gives; its status is asked for")
                                      .arg(status.ptId)
                                      .arg(PaymentStateCode::getCodeName(status.state.code),
                                           status.state.description));
        return PaymentStateCode::PsStatus;
    }
    if (!fatal) {
        if (code == PaymentResultCode::PaymentNotFound || code == PaymentResultCode::PaymentNotCheck)
            return PaymentStateCode::PsStatus;
        if (code == PaymentResultCode::InternalError) {
            if (type == CommandType::Cashin || type == CommandType::Check)
                return PaymentStateCode::PsPrepared;
            if (type == CommandType::Pay)
                return PaymentStateCode::PsChecked;
            return PaymentStateCode::PsStatus;
        }
    }
    return type == CommandType::Pay ? PaymentStateCode::PsPayError : PaymentStateCode::PsCheckError;
}

void VeltoHandler::processingPayment(PaymentStatus &status, CommandType::TypeId type, int userId)
{
    const QSharedPointer<AbstractDb> store = db();
    if (!store)
        return;
    const PaymentStateCode::CodeId state = getPaymentState(status, type);
    const PaymentResultCode::CodeId code = status.paymentResult.code;
    QString text;
    if (code != PaymentResultCode::Success) {
        text = status.paymentResult.description;
        if (text.isEmpty())
            text = PaymentResultCode::getCodeDescription(code);
    }
    const PaymentStateCode::CodeId stored = store->getPaymentState(status.ptId, userId);
    if (stored == PaymentStateCode::PsDeleted)
        return;
    // Refunded at the desk, or carried out already: a late or repeated answer undoes neither.
    if (stored == PaymentStateCode::PsRefunded || (stored == PaymentStateCode::PsOk && state != PaymentStateCode::PsOk)) {
        LOG_WARN(Log::GateLogger, QStringLiteral("The answer for payment %1 is not written: the payment is %2, the "
                                                 "answer would make it %3")
                                      .arg(status.ptId)
                                      .arg(PaymentStateCode::getCodeName(stored), PaymentStateCode::getCodeName(state)));
        return;
    }
    const QString message = status.state.description + QLatin1Char(' ') + text;
    store->changePaymentState(status.ptId, status.serverPtId, status.parameters, code, state, message,
                              status.paymentResult.fatal, userId);
    if (code != PaymentResultCode::Success)
        emit paymentResultError(code, message);
}
