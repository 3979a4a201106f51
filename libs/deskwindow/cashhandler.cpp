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

} // namespace

CashHandler *CashHandler::instance()
{
    static std::unique_ptr<CashHandler> self(new CashHandler);
    self->refreshIds();
    return self.get();
}

CashHandler::CashHandler()
{
    UserInfo account;
    if (const auto db = store())
        db->getActiveUser(account);
    CashCommands::instance()->init(account);
}

void CashHandler::refreshIds()
{
    const auto db = store();
    if (!db)
        return;
    m_lastCashinId = qint32(db->getMaxCashInOperationId());
    m_lastEncashmentId = qint32(db->getMaxEncashmentId());
}

bool CashHandler::refusedInFlight() const
{
    if (!m_inFlight)
        return false;
    LOG_ERROR(Log::GateLogger, QStringLiteral("A cash operation is still waiting for the cash service's answer; "
                                              "the new one is refused"));
    return true;
}

void CashHandler::getLastIds()
{
    auto *lastCashin = new CashRequestLastCashin;
    connect(lastCashin, &AbstractCashRequest::complete, this, &CashHandler::onLastCashinComplete);
    CashCommands::instance()->sendCashRequest(lastCashin);
    auto *lastEncashment = new CashRequestLastEncashment;
    connect(lastEncashment, &AbstractCashRequest::complete, this, &CashHandler::onLastEncashmentComplete);
    CashCommands::instance()->sendCashRequest(lastEncashment);
}

void CashHandler::doCashin(double amount, QString inspector)
{
    if (m_lastCashinId == 0 || refusedInFlight())
        return;
    auto *report = new CashRequestCashinReport;
    report->setAmount(amount);
    report->setInspector(inspector);
    report->setId(m_lastCashinId + 1);
    connect(report, &AbstractCashRequest::complete, this, &CashHandler::onCashinReportComplete);
    m_inFlight = true;
    CashCommands::instance()->sendCashRequest(report);
}

void CashHandler::doEncashment(QString inspector)
{
    if (m_lastEncashmentId == 0 || refusedInFlight())
        return;
    const auto db = store();
    const Encashment summary = db ? db->getEncashmentInfoForCurrentState(false) : Encashment();
    auto *report = new CashRequestEncashmentReport;
    report->setId(m_lastEncashmentId + 1);
    report->setMinIncomingId(qint32(summary.minPtId));
    report->setMaxIncomingId(qint32(summary.maxPtId));
    report->setAmount(summary.amount);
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
        if (const auto db = store())
            db->updateLastSyncedCashIn(request->clientId(), request->serverId());
    } else {
        LOG_ERROR(Log::GateLogger, QStringLiteral("LastCashin command error"));
    }
    request->deleteLater();
}

void CashHandler::onLastEncashmentComplete(bool isSuccess)
{
    auto *request = qobject_cast<CashRequestLastEncashment *>(sender());
    if (!request)
        return;
    if (isSuccess) {
        m_lastEncashmentId = request->clientId();
        if (const auto db = store())
            db->updateLastSyncedEncashment(request->clientId(), request->serverId(), request->minPtId(),
                                           request->maxPtId());
    } else {
        LOG_ERROR(Log::GateLogger, QStringLiteral("LastEncashment command error"));
    }
    request->deleteLater();
    emit initComplete(isSuccess);
}

void CashHandler::onEncashmentReportComplete(bool isSuccess)
{
    auto *request = qobject_cast<CashRequestEncashmentReport *>(sender());
    if (!request)
        return;
    request->deleteLater();
    m_inFlight = false;
    if (!isSuccess) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("EncashmentRepor command error"));
        emit encashmentComplete(false);
        return;
    }
    const auto db = store();
    const int id = db ? db->registerEncashment(request->inspector(), request->serverId(), -1) : -1;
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
    const int id = db ? db->registerCashIn(request->amount(), request->inspector(), request->serverId(), -1) : -1;
    if (id <= 0) {
        LOG_ERROR(Log::GateLogger, QStringLiteral("Cash-in accepted by the cash service as server id %1 "
                                                  "was not recorded in the store")
                                       .arg(request->serverId()));
        refreshIds();
        emit cashinComplete(false);
        return;
    }
    m_lastCashinId = id;
    emit cashinComplete(true);
}
