// The answer parsers: a successful reply finishes its command. Payment answers move payments to
// their new states (exported first when export is on), catalogue and operator answers go into the
// store, and the answers that a flow asked for travel on to it with getResponse.
#include "veltohandler.h"

#include "paymentchanges.h"
#include "paymentexporter.h"
#include "requestresultproxy.h"

#include "abstractdb.h"
#include "balanceresult.h"
#include "batchresult.h"
#include "commissionsresult.h"
#include "disposablecoderesult.h"
#include "findmoneytransferresult.h"
#include "initresult.h"
#include "log.h"
#include "maxidresult.h"
#include "paymentstatus.h"
#include "providerlistresult.h"
#include "ratesresult.h"
#include "response.h"

#include <QSet>

namespace {

// Gives the reply's payload as T, or null when the payload is missing or of another type, so
// callers test the pointer before using it. The response itself must not be null. Callers read
// what they need from the payload before they delete the response.
template <typename T>
T *resultOf(Response *response)
{
    return dynamic_cast<T *>(response->CommandResult);
}

} // namespace

// Common ending for answers whose data went into the store: records the outcome on the stored
// command, tells listeners, then releases the response. The caller must not touch the response
// afterwards.
void VeltoHandler::finishStoreCommand(Command &command, Response *response, bool ok)
{
    // Without a store the state cannot be recorded, but listeners are still told that the command
    // is over.
    if (const QSharedPointer<AbstractDb> store = db())
        store->changeCommandState(command.id, ok ? CommandState::Done : CommandState::Error,
                                  response->Result.code, response->Result.description);
    // Listeners get null instead of the response because it is deleted right after; they have to
    // tell this ending from the replies passOn hands over.
    emit getResponse(command.id, nullptr);
    delete response;
}

// Handles the reply to a request that carried a single payment. Once the type matches, every path
// deletes the response here, so nothing may use it after this call.
void VeltoHandler::parsePaymentAnswer(Command &command, Response *response)
{
    const CommandType::TypeId type = command.type;
    // Another type returns with the response untouched, neither used nor released. A batch is
    // handled by parseBatchAnswer.
    if (type != CommandType::Cashin && type != CommandType::Pay && type != CommandType::Status
        && type != CommandType::Check)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("Parsing payment answer"));
    const Payment *payment = command.payment();
    PaymentStatus *status = resultOf<PaymentStatus>(response);
    const QSharedPointer<AbstractDb> store = db();
    if (!store) {
        delete response;
        return;
    }
    if (!payment) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("Error assign object Payment"));
        if (!status)
            LOG_ERROR(Log::GateLogger, QStringLiteral("Error assign object PaymentStatus"));
        delete response;
        return;
    }
    // The user may have deleted the payment while its request was out. Checking before anything
    // else keeps a late answer from being exported or from putting the payment back into
    // circulation.
    if (store->getPaymentState(payment->ptId, payment->userId) == PaymentStateCode::PsDeleted) {
        delete response;
        return;
    }
    // Without a readable status the outcome is unknown, so the payment goes through putPaymentBack
    // with RequestError rather than through the state table.
    if (!status) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("Error assign object PaymentStatus"));
        putPaymentBack(*payment, PaymentResultCode::RequestError, response->Result.description, payment->userId);
        delete response;
        return;
    }
    // The status counts only when the reply succeeded and names the payment that was sent: if
    // payment 11 went out and the answer speaks of 12, neither is changed here.
    if (response->Result.code == RequestResultCode::Success && status->ptId == payment->ptId) {
        // The exporter gets the status as the gateway gave it; the state table is applied
        // afterwards, inside processingPayment.
        if (exporter && exporter->isActive())
            exporter->exportPayments(QList<PaymentStatus>() << *status, payment->userId);
        // The command type matters to the state table: a non-fatal InternalError returns a Cashin
        // payment to PsPrepared but a Pay payment to PsChecked.
        processingPayment(*status, type, payment->userId);
    }
    delete response;
}

// Settles every payment of a batch in one pass: those the answer names take their new states, the
// rest are put back. For a batch of 11, 12 and 13 answered with 11, 12 and 99, the first two are
// updated, 99 is ignored and 13 is put back.
void VeltoHandler::parseBatchAnswer(Command &command, Response *response)
{
    if (command.type != CommandType::Batch)
        return;
    const QList<Payment> *payments = command.payments();
    BatchResult *result = resultOf<BatchResult>(response);
    // One id serves the whole batch because the send loop builds each request for a single
    // operator. With no payments it is -1.
    const int user = payments && !payments->isEmpty() ? payments->first().userId : -1;
    if (!result)
        LOG_ERROR(Log::GateLogger, QStringLiteral("Error assign object BatchResult"));
    const QSharedPointer<AbstractDb> store = db();
    if (!payments)
        LOG_ERROR(Log::GateLogger, QStringLiteral("Error assign object QList<Payment>"));
    // With no payment list or no store there is nothing to settle, so only the response is
    // released. A missing result alone does not stop here, since the payments still have to be put
    // back.
    if (!payments || !store) {
        delete response;
        return;
    }
    QSet<qlonglong> carried;
    for (const Payment &payment : *payments)
        carried.insert(payment.ptId);
    // Stays empty when the reply failed or had no readable result, which makes the loop below put
    // back the whole batch.
    QSet<qlonglong> answered;
    QList<PaymentStatus> statuses;
    if (result && response->Result.code == RequestResultCode::Success) {
        // Each list is paired with the command it answers, because getPaymentState needs that type
        // to choose the state to return to after a non-fatal InternalError.
        const QList<QPair<const QList<PaymentStatus> *, CommandType::TypeId>> parts = {
            {&result->check, CommandType::Check}, {&result->cashin, CommandType::Cashin},
            {&result->pay, CommandType::Pay}, {&result->status, CommandType::Status}};
        for (const auto &part : parts) {
            for (const PaymentStatus &status : *part.first) {
                // The answer is the batch's: it says nothing that counts of any other payment.
                if (!carried.contains(status.ptId)) {
                    LOG_WARN(Log::GateLogger, QStringLiteral("The batch answer of user %1 names payment %2, which "
                                                             "the batch did not carry: ignored")
                                                  .arg(user)
                                                  .arg(status.ptId));
                    continue;
                }
                // The lists are read through const pointers, so the state is changed on a copy.
                PaymentStatus copy = status;
                // Replaces the gateway's state with the one from the state table before the export
                // and the store see it. A status with a non-fatal PaymentNotFound, for instance,
                // becomes PsStatus, so it will be asked about again.
                copy.state.code = getPaymentState(copy, part.second);
                statuses.append(copy);
                // Marks the payment as settled whatever its result was; an error status is an
                // answer too and must not lead to a put-back.
                answered.insert(copy.ptId);
            }
        }
        if (exporter && exporter->isActive())
            exporter->exportPayments(statuses, user);
    }
    // The answer's statuses and the put-back of the payments it left out are one write.
    PaymentChanges changes(store.data());
    if (!statuses.isEmpty())
        store->processPaymentStatuses(&statuses, user);
    // Goes over what was sent rather than what came back, so a payment the gateway left out is not
    // forgotten in its in-process state.
    for (const Payment &payment : *payments) {
        if (!answered.contains(payment.ptId))
            putPaymentBack(payment, PaymentResultCode::InternalError, response->Result.description, user);
    }
    // Until the commit succeeds none of the new states count, neither the answered ones nor the
    // put-backs.
    if (!changes.commit())
        LOG_ERROR(Log::GateLogger, QStringLiteral("The batch answer of user %1 was not written; its "
                                                  "payments stay as they were")
                                       .arg(user));
    delete response;
}

// Writes the balance and, unlike the catalogue answers, ends without emitting getResponse.
void VeltoHandler::parseBalanceAnswer(Command &command, Response *response)
{
    if (command.type != CommandType::Balance)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("Balance coming"));
    if (response->Result.code != RequestResultCode::Success)
        return;
    const QSharedPointer<AbstractDb> store = db();
    const BalanceResult *result = resultOf<BalanceResult>(response);
    bool ok = false;
    if (!result)
        LOG_ERROR(Log::GateLogger, QStringLiteral("Error assign object"));
    else if (store)
        ok = store->updateBalance(result->currencyId, result->over, result->balance, -1);
    // A balance request may have no id and so no stored command to update; the balance itself is
    // written either way.
    if (!command.id.isEmpty() && store)
        store->changeCommandState(command.id, ok ? CommandState::Done : CommandState::Error,
                                  response->Result.code, response->Result.description);
    delete response;
}

void VeltoHandler::parseProviderListAnswer(Command &command, Response *response)
{
    if (command.type != CommandType::ProviderList)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("Provider List coming. Start parse."));
    if (response->Result.code != RequestResultCode::Success)
        return;
    ProviderListResult *result = resultOf<ProviderListResult>(response);
    const QSharedPointer<AbstractDb> store = db();
    bool ok = false;
    if (!result) {
        LOG_ERROR(Log::GateLogger,
                  QStringLiteral("Response.CommandResult isn't ProviderListResult. Unable to cast object."));
    } else if (store) {
        // Every part is written, whatever an earlier one returned.
        const bool providers = store->updateProvider(result->providers, -1);
        const bool groups = store->updateGroup(result->groups);
        const bool logos = store->updateLogos(result->logos);
        // One failed part is enough to mark the command as Error, even though the other two
        // updates have been carried out.
        ok = providers && groups && logos;
    }
    finishStoreCommand(command, response, ok);
}

void VeltoHandler::parseComissionAnswer(Command &command, Response *response)
{
    if (command.type != CommandType::Commissions)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("Commissions coming"));
    if (response->Result.code != RequestResultCode::Success)
        return;
    CommissionsResult *result = resultOf<CommissionsResult>(response);
    const QSharedPointer<AbstractDb> store = db();
    if (!result)
        LOG_ERROR(Log::GateLogger, QStringLiteral("Error assign object"));
    // The order of the tests matters: a missing result or store gives false before either is
    // dereferenced, and the command then ends as Error.
    finishStoreCommand(command, response, result && store && store->updateCommission(result->commissions, -1));
}

void VeltoHandler::parseMaxIdAnswer(Command &command, Response *response)
{
    if (command.type != CommandType::MaxId)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("MaxId coming"));
    if (response->Result.code != RequestResultCode::Success)
        return;
    const MaxIdResult *result = resultOf<MaxIdResult>(response);
    const QSharedPointer<AbstractDb> store = db();
    if (!result)
        LOG_ERROR(Log::GateLogger, QStringLiteral("Error assign object"));
    // As with commissions, the command is Done only if the payload was readable, a store exists
    // and the update succeeded.
    finishStoreCommand(command, response, result && store && store->updateMaxId(result->maxId, -1));
}

void VeltoHandler::parseInitAnswer(Command &command, Response *response)
{
    if (command.type != CommandType::Init)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("Init comming"));
    if (response->Result.code != RequestResultCode::Success)
        return;
    const InitResult *r = resultOf<InitResult>(response);
    const QSharedPointer<AbstractDb> store = db();
    bool ok = false;
    if (!r) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("Error assign object"));
    } else if (store) {
        // The counter moves only once the operator's row is written.
        ok = store->updateOperator(r->dealerName, r->pointName, r->userName, r->balance.currencyId,
                                   r->balance.over, r->balance.balance, r->userId)
             && store->updateMaxId(r->maxId, -1);
    }
    // A missing payload, a missing store or a failed write of either part ends the command as
    // Error.
    finishStoreCommand(command, response, ok);
}

void VeltoHandler::parseRatesAnswer(Command &command, Response *response)
{
    if (command.type != CommandType::Rates)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("Rates coming"));
    if (response->Result.code != RequestResultCode::Success)
        return;
    RatesResult *result = resultOf<RatesResult>(response);
    const QSharedPointer<AbstractDb> store = db();
    if (!result)
        LOG_ERROR(Log::GateLogger, QStringLiteral("Error assign object"));
    // The rates are written while this argument is evaluated, so the update is over before
    // finishStoreCommand deletes the response that holds them.
    finishStoreCommand(command, response, result && store && store->updateRates(result->rates, -1));
}

// Hands the reply to the flow that asked; nobody listening means nobody will release it.
void VeltoHandler::passOn(Command &command, Response *response)
{
    // The signature text has to match the signal's declaration; otherwise the count is zero and
    // the reply is dropped here.
    if (receivers(SIGNAL(getResponse(QString, Response *))) == 0) {
        delete response;
        return;
    }
    // From here the response belongs to the receiver, which may already have deleted it when emit
    // returns.
    emit getResponse(command.id, response);
}

void VeltoHandler::parseFindMoneyTransferAnswer(Command &command, Response *response)
{
    if (command.type != CommandType::FindMoneyTransfer)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("FindMoneyTransfer coming"));
    if (response->Result.code != RequestResultCode::Success)
        return;
    // Only the payload's type is tested. A wrong one marks the command as Error, yet the response
    // still travels on, so the receiver must check the payload itself.
    const bool found = resultOf<FindMoneyTransferResult>(response) != nullptr;
    // The stored command is updated before passOn, because the response can no longer be read once
    // it has been handed over.
    if (const QSharedPointer<AbstractDb> store = db())
        store->changeCommandState(command.id, found ? CommandState::Done : CommandState::Error,
                                  response->Result.code, response->Result.description);
    passOn(command, response);
}

void VeltoHandler::parseMoneyTransferCodeRemindAnswer(Command &command, Response *response)
{
    if (command.type != CommandType::MoneyTransferCodeRemind)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("MoneyTransferCodeRemind coming"));
    if (response->Result.code != RequestResultCode::Success)
        return;
    // No payload is expected, so a successful result code alone makes the command Done, and no
    // description is stored.
    if (const QSharedPointer<AbstractDb> store = db())
        store->changeCommandState(command.id, CommandState::Done, response->Result.code, QString());
    passOn(command, response);
}

// Writes nothing to the store and does not look at the result code; judging the reply is left to
// the flow that receives it. parseFindPerson and parseGetVouchers work the same way.
void VeltoHandler::parseIdentification(Command &command, Response *response)
{
    if (command.type != CommandType::Identification)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("Identification coming"));
    passOn(command, response);
}

void VeltoHandler::parseFindPerson(Command &command, Response *response)
{
    if (command.type != CommandType::FindPerson)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("FindPerson coming"));
    passOn(command, response);
}

void VeltoHandler::parseGetVouchers(Command &command, Response *response)
{
    if (command.type != CommandType::GetVouchers)
        return;
    LOG_INFO(Log::GateLogger, QStringLiteral("GetVouchers command"));
    passOn(command, response);
}

// Moves the one-time code round forward: the proxy is told first, then the signal goes out, so
// listeners find the proxy already in its new step. Both outcomes emit the signal, so whoever
// waits for the code always hears back.
void VeltoHandler::parseDisposableCode(Command &command, Response *response)
{
    if (command.type != CommandType::DisposableCode)
        return;
    const DisposableCodeResult *result = resultOf<DisposableCodeResult>(response);
    if (result) {
        if (proxy)
            proxy->inputDisposableCode();
        // The code is read from the payload here, before the response is deleted at the end.
        emitAskDisposableCode(result->code);
    } else {
        // No code answer: the round is over and a new code may be asked for.
        if (proxy)
            proxy->requestFailed(command);
        emitAskDisposableCode(DisposableCodeResultCode::NoAnswer);
    }
    delete response;
}
