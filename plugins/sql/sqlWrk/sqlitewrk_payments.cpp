// Payments, cash box, statistics and reports: the second half of the store.
//
// NOT YET IMPLEMENTED. Every operation below only logs that it is missing and returns its failure
// value, so that callers built against the whole interface link and fail cleanly. Replace each
// body with the real one; keep the signatures (they are fixed by AbstractDb).
#include "sqlitewrk.h"

#include "log.h"
#include "metaenumhelper.h"

namespace {

const QString NotImplemented = QStringLiteral("Not implemented yet");

} // namespace

AttributeList SQLiteWrk::getAttributesById(qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return AttributeList();
}

qlonglong SQLiteWrk::getMaxId(int)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return 0;
}

qlonglong SQLiteWrk::addPayment(Provider, FieldShortInfoList, qreal, qreal, qint32, bool,
                                PaymentStateCode::CodeId, PaymentResultCode::CodeId, bool, QString,
                                qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return -1;
}

qlonglong SQLiteWrk::addPayment(Payment &)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return -1;
}

Payment SQLiteWrk::getPayment(long long, int)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return Payment();
}

int SQLiteWrk::getPayment(Payment &, int)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return 0;
}

qint32 SQLiteWrk::getPayments(QList<Payment> &, int, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return 0;
}

qint32 SQLiteWrk::getPaymentsCount(qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return 0;
}

QString SQLiteWrk::paymentErrorMessage(qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return QString();
}

QDateTime SQLiteWrk::paymentPostDate(qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return QDateTime();
}

bool SQLiteWrk::setPaymentComment(qlonglong, const QString &, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

PaymentStateCode::CodeId SQLiteWrk::getPaymentState(qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return MetaEnumHelper::lastValue<PaymentStateCode::CodeId>();
}

bool SQLiteWrk::changePaymentState(qlonglong, PaymentStateCode::CodeId, PaymentResultCode::CodeId,
                                   QString, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::changePaymentState(qlonglong, qlonglong, AttributeList &,
                                   PaymentResultCode::CodeId, PaymentStateCode::CodeId, QString,
                                   bool, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::processPaymentStatuses(QList<PaymentStatus> *, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::resetPayments(QList<long long int>, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::resetOnlyCheck(qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::addFindedPayments(QList<FindedPayment> &)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

FindedPayment SQLiteWrk::findPaymentById(qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return FindedPayment();
}

FindedPaymentList SQLiteWrk::findPayment(QString, AbstractDb::SearchFields, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return FindedPaymentList();
}

FindedPaymentList SQLiteWrk::findPaymentByStatus(QList<PaymentStateCode::CodeId> &, bool, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return FindedPaymentList();
}

FindedPaymentList SQLiteWrk::findPaymentByStatus(QList<PaymentStateCode::CodeId> &, QDateTime,
                                                 QDateTime, bool, int, int)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return FindedPaymentList();
}

FindedPaymentList SQLiteWrk::findIntermediatePayment(QString, QDate)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return FindedPaymentList();
}

bool SQLiteWrk::updateMaxId(qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::updateReport(const ReportProviderItemList &)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

ReportProviderItemList SQLiteWrk::getReportInfo(QDate)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return ReportProviderItemList();
}

qlonglong SQLiteWrk::getMaxCashInOperationId()
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return 0;
}

qlonglong SQLiteWrk::getMaxEncashmentId()
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return 0;
}

int SQLiteWrk::registerCashIn(double, QString, qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return -1;
}

int SQLiteWrk::registerEncashment(QString, qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return -1;
}

double SQLiteWrk::getAmountInCashBox()
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return 0.0;
}

Statistic SQLiteWrk::getCurrentStatistic()
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return Statistic();
}

Statistic SQLiteWrk::getStatistic(int)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return Statistic();
}

Encashment SQLiteWrk::getEncashmentInfoForCurrentState(bool)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return Encashment();
}

Encashment SQLiteWrk::getEncashmentInfo(int, bool)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return Encashment();
}

CashRefillInfo SQLiteWrk::getCashRefillInfo(int)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return CashRefillInfo();
}

void SQLiteWrk::updateLastSyncedEncashment(int, qlonglong, int, int)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
}

bool SQLiteWrk::getEncashmentForSync(Encashment &)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::updateEncashment(int, qlonglong)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

void SQLiteWrk::updateLastSyncedCashIn(int, qlonglong)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
}

bool SQLiteWrk::getCashInForSync(qint32 &, int &, double &, QString &)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::updateCashIn(int, qlonglong)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::addFiscalPayment(qlonglong, qint32, qint32, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::getFiscalPayment(qlonglong, qint32, qint32 &, qint32 &)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

bool SQLiteWrk::refundPayment(Payment &)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}

FindedPaymentList SQLiteWrk::getNotRegisteredPayments(QList<PaymentStatus> *, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return FindedPaymentList();
}

QList<CashOperation> SQLiteWrk::getCashOperations(QDateTime, QDateTime)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return QList<CashOperation>();
}

bool SQLiteWrk::isRepayed(qlonglong, qint32)
{
    LOG_ERROR(Log::SqlLogger, NotImplemented);
    return false;
}
