#include "abstractpaymentprocess.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "instanceholder.h"
#include "log.h"
#include "utillity.h"

#include <QTimer>

AbstractPaymentProcess::AbstractPaymentProcess(QObject *parent) : UserFlow(parent)
{
    // No payment yet: the reset state, not a payment prepared for the store.
    payment.state = PaymentStateCode::PsNone;
}

AbstractPaymentProcess::~AbstractPaymentProcess()
{
    // The timer has no parent; without this it would outlive the process.
    delete checkTimer;
}

Provider AbstractPaymentProcess::provider() const
{
    return m_provider;
}

void AbstractPaymentProcess::setProvider(const Provider &provider)
{
    m_provider = provider;
}

int AbstractPaymentProcess::userCurrencyId() const
{
    return m_userCurrencyId;
}

void AbstractPaymentProcess::setUserCurrencyId(int currencyId)
{
    m_userCurrencyId = currencyId;
}

bool AbstractPaymentProcess::stop()
{
    // A payment whose paying request may be out goes on whatever the window does; the gateway's
    // answer is recorded and shows under the payment statuses.
    if (isChecking())
        stopChecking();
    active = false;
    return true;
}

bool AbstractPaymentProcess::repeatPayment(const Payment &)
{
    LOG_FN(Log::DefaultLogger);
    return false;
}

bool AbstractPaymentProcess::duplicatePayment(const Payment &)
{
    LOG_FN(Log::DefaultLogger);
    return false;
}

void AbstractPaymentProcess::onCheckingComplete()
{
}

void AbstractPaymentProcess::onCheckingError(QString errorText)
{
    Q_UNUSED(errorText)
}

void AbstractPaymentProcess::onCheckingTimeout()
{
    onCheckingError(withHandBack(tr("Response waiting timeout")));
}

bool AbstractPaymentProcess::userCurrencyAmount(double amount, double &converted) const
{
    converted = amount;
    if (m_userCurrencyId < 0 || m_provider.currencyId == m_userCurrencyId)
        return true;
    Rate rate;
    if (const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database")))
        db->getRate(m_provider.providerId, rate, -1);
    return Utillity::toUserCurrency(amount, m_provider.currencyId, m_userCurrencyId, rate, converted);
}

bool AbstractPaymentProcess::checkEnoughMoney(double amount)
{
    if (!qIsFinite(amount)) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Amount is not a number"));
        return false;
    }
    const QSharedPointer<AbstractHandler> handler =
        InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler"));
    // The balance is the operator's money: the amount typed in the provider's currency is compared
    // as the cash box will take it.
    double due = 0;
    if (!userCurrencyAmount(amount, due)) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("No rate converts %1 of provider '%2' (currency %3) into "
                                                     "currency %4: payment refused")
                                          .arg(amount, 0, 'f', 2).arg(m_provider.providerId)
                                          .arg(m_provider.currencyId).arg(m_userCurrencyId));
        // The catalogue's next update brings the rates again: the window that offers it.
        if (handler)
            emit handler->paymentResultError(PaymentResultCode::ProviderNotExistsOrLock, noRateText());
        return false;
    }
    qreal balance = 0;
    qreal overdraft = 0;
    if (const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database")))
        db->getBalance(balance, overdraft);
    // Money is compared in whole cents: 100.1 + 0.2 must cover 100.3.
    if (qRound64(due * 100) <= qRound64((balance + overdraft) * 100))
        return true;
    const PaymentResultCode::CodeId code = PaymentResultCode::DealerBalanceLimit;
    if (handler)
        emit handler->paymentResultError(code, PaymentResultCode::getCodeDescription(code));
    return false;
}

QString AbstractPaymentProcess::noRateText()
{
    return tr("The rate of the provider's currency is not known: the payment cannot be taken.");
}

bool AbstractPaymentProcess::copyRecipe(const Payment &storedPayment, bool needRegister)
{
    payment = storedPayment;
    createPaymentReceipt(needRegister);
    delayedFinish(100);
    return true;
}
