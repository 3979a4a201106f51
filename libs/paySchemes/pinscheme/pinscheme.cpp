#include "pinscheme.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "getvouchersresult.h"
#include "instanceholder.h"
#include "log.h"
#include "lowercommissioncalculator.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "response.h"
#include "uppercommissioncalculator.h"
#include "utillity.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <cmath>

namespace {

const int VouchersWaitSeconds = 120;
const int PaymentPolls = 300;
const int FinishDelay = 1000;
const QString NominationName = QStringLiteral("nomination");

// Money in whole cents: every figure the scheme shows, stores or prints passes through here.
const auto cents = &DocumentTemplate::cents;
const auto fromCents = &DocumentTemplate::fromCents;

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

QSharedPointer<AbstractHandler> handler()
{
    return InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler"));
}

// A face value read as money: positive and in whole cents, else 0.
double faceAmount(const QString &face)
{
    bool ok = false;
    const double value = face.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0 || value > 1e12)
        return 0;
    const qint64 whole = cents(value);
    return std::fabs(double(whole) - value * 100.0) < 1e-6 ? fromCents(whole) : 0;
}

} // namespace

PinScheme::PinScheme(QObject *parent)
    : AbstractPaymentProcess(parent),
      lowerCalculator(new LowerCommissionCalculator),
      upperCalculator(new UpperCommissionCalculator),
      finishTimer(new QTimer(this))
{
    vouchersCommand.type = CommandType::GetVouchers;
    vouchersCommand.state = 1;
    vouchersCommand.runOrder = 0;
    placeholdersIgnoreCase = true;
    finishTimer->setSingleShot(true);
    finishTimer->setTimerType(Qt::PreciseTimer);
    finishTimer->setInterval(FinishDelay);
    connect(finishTimer, &QTimer::timeout, this, &PinScheme::onFinishTimeout);
}

PinScheme::~PinScheme()
{
    delete lowerCalculator;
    delete upperCalculator;
}

bool PinScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    finishTimer->stop();
    stopTimer();
    payment.clear();
    nominalAmount = 0;
    phase = Phase::WaitingVouchers;
    active = true;
    showGetVouchersForm();
    vouchersCommand = Utillity::comGetVouchers(objectName(), m_provider.providerId);
    LOG_INFO(Log::DefaultLogger, QStringLiteral("get vouchers"));
    const QSharedPointer<AbstractHandler> gate = handler();
    if (!gate) {
        showErrorForm(tr("Process error"));
        return true;
    }
    // One connection however many runs start: the awaited id tells the replies apart.
    connect(gate.data(), &AbstractHandler::getResponse, this, &PinScheme::checkCommandResponse, Qt::UniqueConnection);
    gate->doCommand(vouchersCommand);
    return true;
}

bool PinScheme::stop()
{
    LOG_FN(Log::DefaultLogger);
    endPolling();
    active = false;
    return true;
}

void PinScheme::endPolling()
{
    if (isChecking()) {
        // A pay request that has gone out is answered by the gateway whatever the window does: marked
        // deleted, its answer would be ignored and the PIN lost. It goes on under the payment statuses.
        const QSharedPointer<AbstractDb> db = store();
        const PaymentStateCode::CodeId state =
            db && payment.ptId > 0 ? db->getPaymentState(payment.ptId, -1) : PaymentStateCode::PsPrepared;
        if (state == PaymentStateCode::PsPrepared || state == PaymentStateCode::PsPayLater)
            stopChecking();
        else
            stopTimer();
    }
}

bool PinScheme::repeatPayment(const Payment &)
{
    return false;
}

bool PinScheme::duplicatePayment(const Payment &)
{
    return false;
}

double PinScheme::minAmount() const
{
    return nominalAmount;
}

double PinScheme::maxAmount() const
{
    return nominalAmount;
}

bool PinScheme::fromCurrentForm() const
{
    QObject *from = sender();
    return !from || from == paymentWidget.data() || from == errorWidget.data() || from == waitWidget.data()
           || from == fieldListView.data() || from == calculatorView.data();
}

void PinScheme::finish(bool ok)
{
    if (phase == Phase::Idle)
        return;
    phase = Phase::Idle;
    stop();
    emit processFinished(ok);
}

void PinScheme::onClose()
{
    LOG_FN(Log::DefaultLogger);
    // A paid voucher ends with its finish: a close in the last second adds no failure.
    if (phase == Phase::Finishing || !fromCurrentForm())
        return;
    finish(false);
}

void PinScheme::showGetVouchersForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = new DialogWidget;
    form->setObjectName(QStringLiteral("vouchersWaitForm"));
    waitWidget = form;
    form->setIcon(QPixmap(QStringLiteral(":/forms/wait.png")));
    form->setTitle(tr("Initialization..."));
    form->setText(tr("Checking available vouchers. Please, wait"));
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setButtonText(tr("Close"));
    connect(form, &BaseWidget::closeButtonClicked, this, &PinScheme::onClose);
    connect(form, &BaseWidget::waitTimeout, this, &PinScheme::onGetVouchersTimeout);
    form->setWaitState(true, VouchersWaitSeconds);
    showWidget(form);
}

void PinScheme::onGetVouchersTimeout()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::WaitingVouchers || sender() != waitWidget.data())
        return;
    showErrorForm(tr("Response waiting timeout"));
    // A reply that still comes replaces the error.
    phase = Phase::VouchersTimedOut;
}

void PinScheme::checkCommandResponse(QString commandId, Response *response)
{
    LOG_INFO(Log::DefaultLogger, commandId);
    if (vouchersCommand.id.isEmpty() || commandId != vouchersCommand.id)
        return;
    if (const QSharedPointer<AbstractHandler> gate = handler())
        disconnect(gate.data(), nullptr, this, nullptr);
    vouchersCommand.id.clear();
    // After the run was closed nobody would print a voucher sold from this reply.
    if (phase != Phase::WaitingVouchers && phase != Phase::VouchersTimedOut) {
        delete response;
        return;
    }
    const auto *result = response ? dynamic_cast<GetVouchersResult *>(response->CommandResult) : nullptr;
    if (!response || response->Result.code != RequestResultCode::Success
        || vouchersCommand.type != CommandType::GetVouchers || !result) {
        delete response;
        showErrorForm(tr("Process error"));
        return;
    }
    const AttributeList list = offered(result->vouchers);
    delete response;
    if (list.isEmpty())
        showErrorForm(tr("Sorry, currently there are no available voucher"));
    else
        showPayForm(list);
}

AttributeList PinScheme::offered(const AttributeList &vouchers) const
{
    AttributeList list;
    for (const Attribute &voucher : vouchers) {
        if (faceAmount(voucher.name) > 0)
            list << voucher;
        else
            LOG_WARN(Log::DefaultLogger, QStringLiteral("Voucher with face '%1' is not offered").arg(voucher.name));
    }
    return list;
}

void PinScheme::setNominal(const QString &face)
{
    const double value = faceAmount(face);
    nominalAmount = fromCents(cents(value + upperCalculator->commission(value)));
}

void PinScheme::showPayForm(const AttributeList &list)
{
    LOG_FN(Log::DefaultLogger);
    const Commission &commission = m_provider.commission;
    lowerCalculator->setCommission(commission.percent, commission.min, commission.fix);
    upperCalculator->setCommission(commission.percent, commission.min, commission.fix);

    auto *calculator = new CommissionCalculatorView;
    calculatorView = calculator;
    connect(calculator, &CommissionCalculatorView::amountChanged, this,
            &PinScheme::onCommissionCalculatorViewAmountChanged);
    connect(calculator, &CommissionCalculatorView::toPayChanged, this,
            &PinScheme::onCommissionCalculatorViewToPayChanged);

    auto *fields = new PaymentFieldListView;
    fieldListView = fields;
    Field nomination;
    nomination.name = NominationName;
    nomination.caption = QStringLiteral("Nomination");
    nomination.type = QStringLiteral("list");
    nomination.defaultValue = list.first().name;
    nomination.variants = list;
    nomination.value = list.first().name;
    fields->addPaymentField(nomination);
    setNominal(nomination.value);
    for (const Field &field : qAsConst(m_provider.fields)) {
        if (field.name != NominationName)
            fields->addPaymentField(field);
    }
    connect(fields, &PaymentFieldListView::paymentFieldChanged, this, &PinScheme::onPayFieldChanged);

    auto *form = new PaymentWidget;
    form->setObjectName(QStringLiteral("pinPaymentForm"));
    paymentWidget = form;
    form->setCommissionCalculatorView(calculator);
    form->setPaymentFieldListView(fields);
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    form->setButtonText(tr("Pay"));
    form->setCommissionText(m_provider.getCommissionText() + QStringLiteral(". ") + m_provider.getAmountText());
    form->setProviderName(m_provider.name, false);
    form->setProviderIcon(QPixmap(Utillity::getProviderIcon(m_provider.providerId)));
    form->setButtonEnable(fields->isValid());
    connect(form, &BaseWidget::closeButtonClicked, this, &PinScheme::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &PinScheme::onPayClick);
    phase = Phase::Choosing;
    showWidget(form);
    updateCommissionCalculatorView(minAmount(), true, true);
}

void PinScheme::updateCommissionCalculatorView(double x, bool setAmount, bool setToPay)
{
    if (!calculatorView)
        return;
    const double low = minAmount();
    const double high = maxAmount();
    const auto lower = [this](double amount) { return fromCents(cents(lowerCalculator->toPay(amount))); };
    calculatorView->setAmountRange(low, high);
    calculatorView->setToPayRange(lower(low), lower(high));
    const double value = x < low ? low : qMin(x, high);
    if (setAmount)
        calculatorView->setAmount(value);
    if (setToPay)
        calculatorView->setToPay(lower(value));
}

void PinScheme::onCommissionCalculatorViewAmountChanged(double amount)
{
    updateCommissionCalculatorView(amount, false, true);
}

void PinScheme::onCommissionCalculatorViewToPayChanged(double toPay)
{
    updateCommissionCalculatorView(toPay + upperCalculator->commission(toPay), true, false);
}

void PinScheme::onPayFieldChanged(QString name, QString value)
{
    if (!paymentWidget || !fieldListView)
        return;
    paymentWidget->setButtonEnable(fieldListView->isValid());
    if (name != NominationName)
        return;
    setNominal(value);
    updateCommissionCalculatorView(minAmount(), true, true);
}

void PinScheme::onPayClick()
{
    LOG_FN(Log::DefaultLogger);
    // One payment per press: a double click, a repeated "Pay" or Enter finds the run paying.
    if (phase != Phase::Choosing || !fromCurrentForm() || !paymentWidget || !paymentWidget->isButtonEnable())
        return;
    if (nominalAmount <= 0 || !checkEnoughMoney(nominalAmount))
        return;
    const FieldList entered = fieldListView->fields();
    for (Field &field : m_provider.fields) {
        if (entered.haveField(field.name))
            field.value = entered.fieldValue(field.name);
    }
    const qint64 amount = cents(nominalAmount);
    const qint64 toPay = cents(calculatorView->toPay());
    payment.clear();
    payment.userId = userId();
    payment.provider = m_provider;
    payment.state = PaymentStateCode::PsPrepared;
    payment.sum = fromCents(amount);
    payment.commission = fromCents(amount - toPay);
    payment.onlyCheck = false;
    const QSharedPointer<AbstractDb> db = store();
    payment.ptId = db ? db->addPayment(payment) : -1;
    if (payment.ptId <= 0) {
        payment.ptId = 0;
        showErrorForm(tr("The payment was not saved. Nothing was paid: try again."));
        return;
    }
    phase = Phase::Paying;
    showWaitForm();
    startTimer(PaymentPolls);
}

void PinScheme::showWaitForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = new DialogWidget;
    form->setObjectName(QStringLiteral("pinWaitForm"));
    waitWidget = form;
    form->setIcon(QPixmap(QStringLiteral(":/forms/wait.png")));
    form->setTitle(tr("Processing of payment..."));
    form->setText(tr("Payment in process. Please, wait"));
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setButtonText(tr("Close"));
    connect(form, &BaseWidget::closeButtonClicked, this, &PinScheme::onClose);
    form->setWaitState(true, 0);
    showWidget(form);
}

void PinScheme::onCheckingCheck()
{
    if (payment.ptId <= 0) {
        stopTimer();
        return;
    }
    const QSharedPointer<AbstractDb> db = store();
    const PaymentStateCode::CodeId state = db ? db->getPaymentState(payment.ptId, -1) : PaymentStateCode::PsNone;
    if (state == PaymentStateCode::PsOk) {
        payment.state = state;
        stopTimer();
        onPaymentComplete();
        return;
    }
    if (state == PaymentStateCode::PsPayError || state == PaymentStateCode::PsCanceled) {
        payment.state = state;
        stopTimer();
        const QString message = db->paymentErrorMessage(payment.ptId, -1);
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) error %2").arg(payment.ptId).arg(message));
        onCheckingError(message);
        return;
    }
    if (--checkTicks < 1) {
        endPolling();
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) timeout").arg(payment.ptId));
        onCheckingTimeout();
    }
}

void PinScheme::onCheckingError(QString errorMsg)
{
    if (phase != Phase::Paying)
        return;
    showErrorForm(errorMsg);
}

void PinScheme::onCheckingTimeout()
{
    if (phase != Phase::Paying)
        return;
    const QSharedPointer<AbstractDb> db = store();
    const PaymentStateCode::CodeId state = db ? db->getPaymentState(payment.ptId, -1) : PaymentStateCode::PsNone;
    if (state == PaymentStateCode::PsDeleted)
        showErrorForm(tr("Response waiting timeout"));
    else
        showErrorForm(tr("Response waiting timeout. The payment goes on: its state and the receipt copy with "
                         "the PIN are in the payment statuses."));
}

void PinScheme::onPaymentComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Paying)
        return;
    phase = Phase::Finishing;
    createPaymentReceipt(true);
    finishTimer->start();
}

void PinScheme::onFinishTimeout()
{
    if (phase != Phase::Finishing)
        return;
    phase = Phase::Idle;
    stop();
    emit processFinished(true);
}

void PinScheme::showErrorForm(const QString &text)
{
    LOG_FN(Log::DefaultLogger);
    auto *form = new DialogWidget;
    form->setObjectName(QStringLiteral("errorForm"));
    errorWidget = form;
    form->setTitle(tr("Error"));
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(false);
    form->setButtonText(tr("Close"));
    form->setIcon(QPixmap(QStringLiteral(":/error.png")));
    // Gateway texts are data, never markup.
    form->getTextLabel()->setTextFormat(Qt::PlainText);
    form->setText(text);
    form->setInformativeText(tr("Try again later. If the error repeats, contact support."));
    connect(form, &BaseWidget::buttonClicked, this, &PinScheme::onClose);
    phase = Phase::ErrorShown;
    showWidget(form);
}

// UTF-8, as the gateway's XML carries it: read as Latin-1, one accented letter breaks the object.
AttributeList PinScheme::parseJSON(const QString &text)
{
    AttributeList list;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isNull() || !document.isObject())
        return list;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        list << Attribute(it.key(), it.value().isString() ? it.value().toString() : QString());
    return list;
}

QString PinScheme::storedAttributesText(const FindedPayment &stored) const
{
    QString text;
    for (const Attribute &attribute : stored.attributes) {
        if (attribute.name.toLower() != QLatin1String("voucher"))
            continue;
        const AttributeList list = parseJSON(attribute.value);
        if (list.isEmpty())
            continue;
        QString a;
        QString b;
        for (const Attribute &entry : list) {
            const QString key = entry.name.toLower();
            const QString line = entry.name + QStringLiteral(":  ") + entry.value + QLatin1Char('\n');
            if (key == QLatin1String("instruction"))
                b += entry.value + QLatin1Char('\n');
            else if (key == QLatin1String("expire"))
                b = line + b;
            else if (key == QLatin1String("airtime"))
                a = line + a;
            else if (key != QLatin1String("face"))
                a += line;
        }
        text += QStringLiteral("\n   Voucher\n") + a + b;
    }
    return text;
}

QString PinScheme::getReceiptText()
{
    return AbstractPaymentProcess::getReceiptText();
}
