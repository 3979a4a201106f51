#include "electrocityscheme.h"

#include "abstractdb.h"
#include "instanceholder.h"
#include "log.h"
#include "utillity.h"

#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "labelfieldview.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"

#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>

namespace {

const int CheckPolls = 120;
const int PayPolls = 300;

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

qint64 cents(double value)
{
    return qRound64(value * 100);
}

bool isFailure(PaymentStateCode::CodeId state)
{
    return state == PaymentStateCode::PsCheckError || state == PaymentStateCode::PsCanceled
           || state == PaymentStateCode::PsPayError;
}

// Nothing of the payment can be paid yet: marking it deleted keeps the handler from sending it.
// Once its pay request is out (paying, status) or it has ended, the mark would only make the
// handler ignore what the gateway answers.
bool mayBeDeleted(PaymentStateCode::CodeId state)
{
    return state == PaymentStateCode::PsPrepared || state == PaymentStateCode::PsPayLater
           || state == PaymentStateCode::PsChecking || state == PaymentStateCode::PsChecked;
}

} // namespace

ElectrocityScheme::ElectrocityScheme()
    : lowerCalculator(new LowerCommissionCalculator)
    , upperCalculator(new UpperCommissionCalculator)
{
}

ElectrocityScheme::~ElectrocityScheme()
{
    delete lowerCalculator;
    delete upperCalculator;
}

bool ElectrocityScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    payment.clear();
    showCheckingForm();
    active = true;
    return true;
}

bool ElectrocityScheme::stop()
{
    LOG_FN(Log::DefaultLogger);
    if (isChecking())
        endPoll();
    active = false;
    return true;
}

void ElectrocityScheme::endPoll()
{
    const QSharedPointer<AbstractDb> db = store();
    const PaymentStateCode::CodeId state =
        db && payment.ptId > 0 ? db->getPaymentState(payment.ptId, -1) : PaymentStateCode::PsPrepared;
    if (mayBeDeleted(state)) {
        stopChecking();
        return;
    }
    stopTimer();
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Payment (id = %1) in state %2 is left to the gateway")
                                     .arg(payment.ptId)
                                     .arg(PaymentStateCode::getCodeName(state)));
}

bool ElectrocityScheme::repeatPayment(const Payment &)
{
    LOG_FN(Log::DefaultLogger);
    return false;
}

bool ElectrocityScheme::duplicatePayment(const Payment &)
{
    LOG_FN(Log::DefaultLogger);
    return false;
}

double ElectrocityScheme::minAmount() const
{
    return Utillity::roundOur(m_provider.minAmount + upperCalculator->commission(m_provider.minAmount), 2);
}

double ElectrocityScheme::maxAmount() const
{
    return m_provider.maxAmount;
}

QString ElectrocityScheme::commissionText() const
{
    return m_provider.getCommissionText() + QStringLiteral(". ") + m_provider.getAmountText();
}

void ElectrocityScheme::showCheckingForm()
{
    LOG_FN(Log::DefaultLogger);
    const Commission &commission = m_provider.commission;
    lowerCalculator->setCommission(commission.percent, commission.min, commission.fix);
    upperCalculator->setCommission(commission.percent, commission.min, commission.fix);

    checkListView = new PaymentFieldListView;
    checkListView->addPaymentFieldList(m_provider.fields);
    connect(checkListView, &PaymentFieldListView::paymentFieldChanged, this,
            &ElectrocityScheme::onCheckingFieldChanged);

    checkWidget = new PaymentWidget;
    checkWidget->setObjectName(QStringLiteral("electrocityCheckForm"));
    checkWidget->setPaymentFieldListView(checkListView);
    checkWidget->setLeftButtonVisible(false);
    checkWidget->setRightButtonVisible(false);
    checkWidget->setCloseButtonVisible(true);
    checkWidget->setButtonEnable(false);
    checkWidget->setButtonText(tr("Check"));
    checkWidget->setCommissionText(commissionText());
    checkWidget->setProviderName(m_provider.name, false);
    checkWidget->setProviderIcon(QPixmap(Utillity::getProviderIcon(m_provider.providerId)));
    connect(checkWidget, &BaseWidget::closeButtonClicked, this, &ElectrocityScheme::onClose);
    connect(checkWidget, &BaseWidget::buttonClicked, this, &ElectrocityScheme::onCheckingClick);
    phase = Phase::Check;
    showWidget(checkWidget);
}

void ElectrocityScheme::onCheckingFieldChanged(QString, QString)
{
    LOG_FN(Log::DefaultLogger);
    if (checkWidget && checkListView)
        checkWidget->setButtonEnable(checkListView->isValid());
}

void ElectrocityScheme::onCheckingClick()
{
    LOG_FN(Log::DefaultLogger);
    // One check per run: a second click, or a click on a form the run has left, does nothing.
    if (phase != Phase::Check || !checkWidget || sender() != checkWidget.data() || !checkListView->isValid())
        return;
    phase = Phase::Checking;
    m_provider.fields = checkListView->fields();
    payment.sum = minAmount();
    payment.commission = upperCalculator->commission(m_provider.minAmount);
    checkWidget->setWaitState(true, 60);
    processChecking();
    if (payment.ptId <= 0) {
        stopTimer();
        showErrorForm(tr("The check could not be saved. Nothing was sent; please try again."));
    }
}

void ElectrocityScheme::onCheckingCheck()
{
    LOG_FN(Log::DefaultLogger);
    const qlonglong id = payment.ptId;
    if (id <= 0 || (phase != Phase::Checking && phase != Phase::Paying)) {
        stopTimer();
        return;
    }
    const QSharedPointer<AbstractDb> db = store();
    const PaymentStateCode::CodeId state = db ? db->getPaymentState(id, -1) : PaymentStateCode::PsNone;
    const bool checking = phase == Phase::Checking;
    if (isFailure(state)) {
        payment.state = state;
        stopTimer();
        const QString message = db->paymentErrorMessage(id, -1);
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) error %2").arg(id).arg(message));
        onCheckingError(message);
        return;
    }
    if (checking && state == PaymentStateCode::PsChecked) {
        payment.state = state;
        stopTimer();
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) complete").arg(id));
        onCheckingComplete();
        return;
    }
    if (state == PaymentStateCode::PsOk) {
        stopTimer();
        if (checking) {
            // A check is no sale: whatever the store says of it, nothing is printed or registered.
            LOG_ERROR(Log::DefaultLogger, QStringLiteral("Check payment (id = %1) reported as paid").arg(id));
            showErrorForm(tr("The check was answered as a paid payment. Nothing was paid or printed here; "
                             "please look at the payment statuses."));
            return;
        }
        payment.state = state;
        onPaymentComplete();
        return;
    }
    // While paying, a checked payment is a step on the handler's way to paying it.
    if (--checkTicks > 0)
        return;
    pollTimedOut(state);
}

void ElectrocityScheme::pollTimedOut(PaymentStateCode::CodeId state)
{
    const qlonglong id = payment.ptId;
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) timeout").arg(id));
    if (phase == Phase::Paying && !mayBeDeleted(state)) {
        stopTimer();
        showErrorForm(tr("The gateway has not finished the payment yet. The payment goes on; "
                         "its result will show in the payment statuses."));
        return;
    }
    stopChecking();
    onCheckingTimeout();
}

QString ElectrocityScheme::arrearsText(const QList<Attribute> &attributes)
{
    static const QRegularExpression breaks(QStringLiteral("\\|\\||;"));
    QString text;
    for (int i = 0; i < attributes.size(); ++i) {
        // Split first, escape each piece: the entities of escaped text hold ";" themselves.
        QStringList pieces = attributes.at(i).value.split(breaks);
        for (QString &piece : pieces)
            piece = piece.toHtmlEscaped();
        const QString value = pieces.join(QStringLiteral("<br>"));
        text += i == 0 ? QStringLiteral("<b>") + value + QStringLiteral("</b>") : QStringLiteral("<br>") + value;
    }
    return text;
}

void ElectrocityScheme::onCheckingComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Checking)
        return;
    const QSharedPointer<AbstractDb> db = store();
    const QList<Attribute> attributes = db ? db->getAttributesById(payment.ptId, payment.userId) : QList<Attribute>();
    for (const Attribute &attribute : attributes)
        LOG_INFO(Log::DefaultLogger, QStringLiteral("--=[Attribute]=--:\n name=%1\n value=%2\n")
                                         .arg(attribute.name, attribute.value));
    showPayForm(arrearsText(attributes));
}

void ElectrocityScheme::onCheckingError(QString errorMsg)
{
    LOG_FN(Log::DefaultLogger);
    showErrorForm(errorMsg);
}

void ElectrocityScheme::onCheckingTimeout()
{
    LOG_FN(Log::DefaultLogger);
    showErrorForm(tr("Response waiting timeout"));
}

void ElectrocityScheme::showPayForm(QString text)
{
    LOG_FN(Log::DefaultLogger);
    commissionCalculatorView = new CommissionCalculatorView;
    connect(commissionCalculatorView, &CommissionCalculatorView::amountChanged, this,
            &ElectrocityScheme::onCommissionCalculatorViewAmountChanged);
    connect(commissionCalculatorView, &CommissionCalculatorView::toPayChanged, this,
            &ElectrocityScheme::onCommissionCalculatorViewToPayChanged);

    payListView = new PaymentFieldListView;
    payListView->addPaymentFieldList(m_provider.fields);
    if (!text.isEmpty()) {
        auto *arrears = new LabelFieldView;
        arrears->setCaption(QStringLiteral("Arrears"));
        arrears->textLabel()->setTextFormat(Qt::RichText);
        arrears->textLabel()->setText(text);
        payListView->addFieldView(arrears);
    }
    auto *message = new LabelFieldView;
    message->setObjectName(QStringLiteral("payMessage"));
    message->textLabel()->setTextFormat(Qt::PlainText);
    payListView->addFieldView(message);
    message->hide();
    payListView->setReadOnly(true);

    payWidget = new PaymentWidget;
    payWidget->setObjectName(QStringLiteral("electrocityPayForm"));
    payWidget->setCommissionCalculatorView(commissionCalculatorView);
    payWidget->setPaymentFieldListView(payListView);
    payWidget->setLeftButtonVisible(false);
    payWidget->setRightButtonVisible(false);
    payWidget->setCloseButtonVisible(true);
    payWidget->setButtonText(tr("Pay"));
    payWidget->setCommissionText(commissionText());
    payWidget->setProviderName(m_provider.name, false);
    payWidget->setProviderIcon(QPixmap(Utillity::getProviderIcon(m_provider.providerId)));
    connect(payWidget, &BaseWidget::closeButtonClicked, this, &ElectrocityScheme::onClose);
    connect(payWidget, &BaseWidget::buttonClicked, this, &ElectrocityScheme::onPayClick);
    phase = Phase::Pay;
    showWidget(payWidget);
    updateCommissionCalculatorView(minAmount(), true, true);
}

void ElectrocityScheme::updateCommissionCalculatorView(double value, bool setAmount, bool setToPay)
{
    LOG_FN(Log::DefaultLogger);
    if (!commissionCalculatorView)
        return;
    const double min = minAmount();
    const double max = maxAmount();
    commissionCalculatorView->setAmountRange(min, max);
    commissionCalculatorView->setToPayRange(lowerCalculator->toPay(min), lowerCalculator->toPay(max));
    const double clamped = value < min ? min : (value > max ? max : value);
    if (setAmount)
        commissionCalculatorView->setAmount(clamped);
    if (setToPay)
        commissionCalculatorView->setToPay(lowerCalculator->toPay(clamped));
}

void ElectrocityScheme::onCommissionCalculatorViewAmountChanged(double amount)
{
    LOG_FN(Log::DefaultLogger);
    updateCommissionCalculatorView(amount, false, true);
}

void ElectrocityScheme::onCommissionCalculatorViewToPayChanged(double toPay)
{
    LOG_FN(Log::DefaultLogger);
    updateCommissionCalculatorView(toPay + upperCalculator->commission(toPay), true, false);
}

void ElectrocityScheme::showPayMessage(const QString &text)
{
    if (!payListView)
        return;
    if (auto *message = payListView->findChild<LabelFieldView *>(QStringLiteral("payMessage"))) {
        message->textLabel()->setText(text);
        message->setVisible(!text.isEmpty());
    }
}

void ElectrocityScheme::onPayClick()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Pay || !payWidget || sender() != payWidget.data())
        return;
    const double amount = Utillity::roundOur(commissionCalculatorView->amount(), 2);
    const double toPay = lowerCalculator->toPay(amount);
    // A typed figure may stand outside its range, and amount and to-pay may then disagree.
    if (cents(amount) < cents(minAmount()) || cents(amount) > cents(maxAmount())
        || cents(commissionCalculatorView->toPay()) != cents(toPay)) {
        showPayMessage(tr("The amount must lie between %1 and %2, and the sum to pay must follow from it.")
                           .arg(Utillity::currencyToString(userCurrencyId(), minAmount(), false),
                                Utillity::currencyToString(userCurrencyId(), maxAmount(), false)));
        return;
    }
    if (!checkEnoughMoney(amount))
        return;
    showPayMessage(QString());
    payment.clear();
    payment.userId = userId();
    payment.provider = m_provider;
    payment.sum = amount;
    payment.commission = Utillity::roundOur(amount - toPay, 2);
    payment.state = PaymentStateCode::PsPrepared;
    payment.onlyCheck = false;
    const QSharedPointer<AbstractDb> db = store();
    payment.ptId = db ? db->addPayment(payment) : -1;
    if (payment.ptId <= 0) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Electricity payment is not stored"));
        showErrorForm(tr("The payment was not saved and will not be sent. No receipt was printed."));
        return;
    }
    phase = Phase::Paying;
    showWaitForm();
    startTimer(PayPolls);
}

void ElectrocityScheme::showWaitForm()
{
    LOG_FN(Log::DefaultLogger);
    waitForm = new DialogWidget;
    waitForm->setObjectName(QStringLiteral("electrocityWaitForm"));
    waitForm->setIcon(QPixmap(QStringLiteral(":/forms/wait.png")));
    waitForm->setTitle(tr("Processing of payment..."));
    waitForm->setText(tr("Payment in process. Please, wait"));
    waitForm->setLeftButtonVisible(false);
    waitForm->setRightButtonVisible(false);
    waitForm->setButtonText(tr("Close"));
    connect(waitForm, &BaseWidget::closeButtonClicked, this, &ElectrocityScheme::onClose);
    waitForm->setWaitState(true, 0);
    showWidget(waitForm);
}

void ElectrocityScheme::showErrorForm(const QString &message)
{
    LOG_INFO(Log::DefaultLogger, message);
    errorForm = new DialogWidget;
    errorForm->setObjectName(QStringLiteral("electrocityErrorForm"));
    errorForm->setTitle(tr("Error"));
    errorForm->setLeftButtonVisible(false);
    errorForm->setRightButtonVisible(false);
    errorForm->setCloseButtonVisible(false);
    errorForm->setButtonText(tr("Close"));
    errorForm->setIcon(QPixmap(QStringLiteral(":/error.png")));
    // Texts from the gateway are shown as they are, never as markup.
    errorForm->getTextLabel()->setTextFormat(Qt::PlainText);
    errorForm->setText(message);
    errorForm->setInformativeText(tr("Check the meter number with the payer and start the payment again. "
                                     "If the error repeats, contact support."));
    connect(errorForm, &BaseWidget::buttonClicked, this, &ElectrocityScheme::onClose);
    phase = Phase::Error;
    showWidget(errorForm);
}

void ElectrocityScheme::onPaymentComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Paying)
        return;
    phase = Phase::Paid;
    createPaymentReceipt(true);
    delayedFinish(1000);
}

void ElectrocityScheme::onClose()
{
    LOG_FN(Log::DefaultLogger);
    // The paid run ends by itself a second later; an ended run ends only once.
    if (phase == Phase::Paid || phase == Phase::Finished || phase == Phase::Idle)
        return;
    finish(false);
}

void ElectrocityScheme::finish(bool ok)
{
    phase = Phase::Finished;
    stop();
    emit processFinished(ok);
}
