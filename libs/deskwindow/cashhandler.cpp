/*
 * Numbers cash-ins and encashments, reports them to the cash service and records the accepted ones
 * in the store. getLastIds() asks the service for the last number of each kind, and its answers go
 * into both the members and the store. doCashin() and doEncashment() first pass refusal(), then
 * send a report numbered one above the last id and raise m_inFlight; the matching completion slot
 * lowers it, books the operation and emits the outcome. The slots find their request through
 * sender(), so they do nothing when called directly.
 */
#include "cashhandler.h"

#include "cashcommands.h"
#include "cashrequestcashinreport.h"
#include "cashrequestencashmentreport.h"
#include "cashrequestlastcashin.h"
#include "cashrequestlastencashment.h"

#include "abstractdb.h"
#include "instanceholder.h"
#include "log.h"

#include <memory>

namespace {

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

// Made by the first instance() call; operationOut() asks without making one.
std::unique_ptr<CashHandler> &handlerInstance()
{
    static std::unique_ptr<CashHandler> self;
    return self;
}

} // namespace

CashHandler *CashHandler::instance()
{
    std::unique_ptr<CashHandler> &self = handlerInstance();
    if (!self)
        self.reset(new CashHandler);
    self->refreshIds();
    return self.get();
}

CashHandler *CashHandler::operationOut()
{
    CashHandler *self = handlerInstance().get();
    return self && self->m_inFlight ? self : nullptr;
}

// Runs once, on the first instance() call. It hands the active operator's account to CashCommands
// and connects that to the transport, which must happen before a request is sent.
CashHandler::CashHandler()
{
    UserInfo account;
    if (const auto db = store())
        db->getActiveUser(account);
    CashCommands::instance()->init(account);
}

// Without a store the ids keep their former values.
void CashHandler::refreshIds()
{
    const auto db = store();
    if (!db)
        return;
    m_lastCashinId = qint32(db->getMaxCashInOperationId());
    m_lastEncashmentId = qint32(db->getMaxEncashmentId());
}

// An id other than 0 passes without the service having been asked: with 41 in the store the next
// cash-in is sent as 42. An id of 0 passes only after the service has confirmed that it holds
// none, and the operation then becomes number 1.
QString CashHandler::refusal(bool isCashin) const
{
    if (m_inFlight)
        return tr("The previous cash operation is still waiting for the cash service's answer. "
                  "Please try again later");
    // The store writes no cash-box row from a box it could not read: an operation the service
    // would accept could then not be recorded here.
    double inBox = 0.0;
    const auto db = store();
    if (!db || !db->readAmountInCashBox(inBox))
        return unreadBox();
    // A last id of 0 is either "none at the service" (the first operation is 1) or "not asked yet".
    if (isCashin && m_lastCashinId == 0 && !m_noCashinAtService)
        return tr("The number of the last cash-in is not known: the cash service did not answer at sign-in. "
                  "Sign in again when the cash service can be reached");
    if (!isCashin && m_lastEncashmentId == 0 && !m_noEncashmentAtService)
        return tr("The number of the last encashment is not known: the cash service did not answer at sign-in. "
                  "Sign in again when the cash service can be reached");
    return QString();
}

QString CashHandler::unreadBox()
{
    return tr("The amount in the cash box could not be read, so no cash operation can be made now. "
              "Restart the program; if the error repeats, contact support");
}

bool CashHandler::refused(bool isCashin)
{
    const QString reason = refusal(isCashin);
    if (reason.isEmpty())
        return false;
    refuse(isCashin, reason);
    return true;
}

// Leaves m_inFlight alone, so refusing a second operation does not end the one still waiting. The
// signal goes out during the doCashin() or doEncashment() call, so a receiver has to be connected
// before that call.
void CashHandler::refuse(bool isCashin, const QString &reason)
{
    LOG_ERROR(Log::GateLogger, QStringLiteral("The %1 is not sent: %2")
                                   .arg(isCashin ? QStringLiteral("cash-in") : QStringLiteral("encashment"), reason));
    emit operationRefused(reason);
}

void CashHandler::getLastIds()
{
    // Until the service answers, a last id of 0 means "not known".
    m_noCashinAtService = false;
    m_noEncashmentAtService = false;
    auto *lastCashin = new CashRequestLastCashin;
    connect(lastCashin, &AbstractCashRequest::complete, this, &CashHandler::onLastCashinComplete);
    CashCommands::instance()->sendCashRequest(lastCashin);
    auto *lastEncashment = new CashRequestLastEncashment;
    // Only this second request leads to initComplete(); the cash-in query ends without a signal of
    // its own.
    connect(lastEncashment, &AbstractCashRequest::complete, this, &CashHandler::onLastEncashmentComplete);
    CashCommands::instance()->sendCashRequest(lastEncashment);
}

void CashHandler::doCashin(double amount, QString inspector)
{
    if (refused(true))
        return;
    auto *report = new CashRequestCashinReport;
    report->setAmount(amount);
    report->setInspector(inspector);
    report->setId(m_lastCashinId + 1);
    connect(report, &AbstractCashRequest::complete, this, &CashHandler::onCashinReportComplete);
    // Raised before the request is handed over. Were it set afterwards, an outcome delivered
    // during the call would be overwritten and later operations would be refused.
    m_inFlight = true;
    CashCommands::instance()->sendCashRequest(report);
}

void CashHandler::doEncashment(QString inspector)
{
    if (refused(false))
        return;
    const auto db = store();
    // Supplies the range of payment ids and the commission; the amount is read separately below.
    const Encashment summary = db->getEncashmentInfoForCurrentState(false);
    // The summary gives 0 for a box it could not read; the amount sent is one that was read.
    double inBox = 0.0;
    // Reads the box again because refused() does not pass on the amount it read. No report exists
    // yet and m_inFlight is still false, so a refusal here has nothing to undo.
    if (!db->readAmountInCashBox(inBox)) {
        refuse(false, unreadBox());
        return;
    }
    auto *report = new CashRequestEncashmentReport;
    report->setId(m_lastEncashmentId + 1);
    report->setMinIncomingId(qint32(summary.minPtId));
    report->setMaxIncomingId(qint32(summary.maxPtId));
    report->setAmount(inBox);
    report->setCommission(summary.commission);
    report->setInspector(inspector);
    connect(report, &AbstractCashRequest::complete, this, &CashHandler::onEncashmentReportComplete);
    m_inFlight = true;
    CashCommands::instance()->sendCashRequest(report);
}

void CashHandler::onLastCashinComplete(bool isSuccess)
{
    auto *request = qobject_cast<CashRequestLastCashin *>(sender());
    if (!request)
        return;
    if (isSuccess) {
        m_lastCashinId = request->clientId();
        m_noCashinAtService = request->clientId() == 0;
        // The next instance() call overwrites m_lastCashinId with the store's value, so the store
        // has to learn the service's number too.
        if (const auto db = store())
            db->updateLastSyncedCashIn(request->clientId(), request->serverId());
    } else {
        LOG_ERROR(Log::GateLogger, QStringLiteral("LastCashin command error"));
    }
    // Deferred because the request is the sender of the signal being handled; a plain delete would
    // destroy it in the middle of its own emit.
    request->deleteLater();
}

void CashHandler::onLastEncashmentComplete(bool isSuccess)
{
    auto *request = qobject_cast<CashRequestLastEncashment *>(sender());
    if (!request)
        return;
    if (isSuccess) {
        m_lastEncashmentId = request->clientId();
        m_noEncashmentAtService = request->clientId() == 0;
        if (const auto db = store())
            db->updateLastSyncedEncashment(request->clientId(), request->serverId(), request->minPtId(),
                                           request->maxPtId());
    } else {
        LOG_ERROR(Log::GateLogger, QStringLiteral("LastEncashment command error"));
    }
    request->deleteLater();
    // Carries the outcome of the encashment query alone. A failed cash-in query is just logged,
    // and shows later as a refusal if the last cash-in id is 0.
    emit initComplete(isSuccess);
}

void CashHandler::onEncashmentReportComplete(bool isSuccess)
{
    auto *request = qobject_cast<CashRequestEncashmentReport *>(sender());
    if (!request)
        return;
    // Deletion waits for the event loop, so the request can still be read below.
    request->deleteLater();
    // Lowered before any outcome signal, so a receiver that asks operationInFlight() or
    // operationOut() finds the operation over.
    m_inFlight = false;
    if (!isSuccess) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("EncashmentRepor command error"));
        emit encashmentComplete(false);
        return;
    }
    const auto db = store();
    // What the service accepted leaves the box, not what the box holds by the time its answer comes.
    const int id = db ? db->registerEncashment(request->amount(), request->inspector(), request->serverId(), -1)
                      : -1;
    // A missing store gives -1 and so takes the same path as a failed write.
    if (id <= 0) {
        // The service has it, the store has not: say which server record is missing here, and
        // keep numbering from what the store holds.
        LOG_ERROR(Log::GateLogger, QStringLiteral("Encashment accepted by the cash service as server id %1 "
                                                  "was not recorded in the store")
                                       .arg(request->serverId()));
        refreshIds();
        emit encashmentComplete(false);
        return;
    }
    m_lastEncashmentId = id;
    // Set before the signal, so that a receiver calling getLastOperationAmount() gets this
    // operation's amount.
    m_lastAmount = request->amount();
    emit encashmentComplete(true);
}

void CashHandler::onCashinReportComplete(bool isSuccess)
{
    auto *request = qobject_cast<CashRequestCashinReport *>(sender());
    if (!request)
        return;
    request->deleteLater();
    m_inFlight = false;
    if (!isSuccess) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("CashinReport command error"));
        emit cashinComplete(false);
        return;
    }
    const auto db = store();
    // Amount and inspector come from the request itself, so what is booked is what was reported.
    const int id = db ? db->registerCashIn(request->amount(), request->inspector(), request->serverId(), -1) : -1;
    if (id <= 0) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("Cash-in accepted by the cash service as server id %1 "
                                                  "was not recorded in the store")
                                       .arg(request->serverId()));
        refreshIds();
        emit cashinComplete(false);
        return;
    }
    // The number the store returned becomes the base for the next cash-in: after 42 the next
    // report is sent as 43.
    m_lastCashinId = id;
    m_lastAmount = request->amount();
    emit cashinComplete(true);
}
