#include "itourscheme.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "labelfieldview.h"
#include "log.h"
#include "lowercommissioncalculator.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "uppercommissioncalculator.h"
#include "utillity.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <cmath>

namespace {

const int FindWaitSeconds = 60;
const int FinishDelay = 1000;
const int HelpId = 90;
// More parts than this is no payment a cash desk makes: the limits are wrong.
const qint64 MaxParts = 1000;

// Money in whole cents, counted as the documents count it.
const auto cents = &DocumentTemplate::cents;
const auto fromCents = &DocumentTemplate::fromCents;

QString money(qint64 value)
{
    return QString::number(fromCents(value), 'f', 2);
}

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

int precheckSetting()
{
    const QSharedPointer<AbstractSetting> settings =
        InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    if (!settings)
        return 0;
    bool ok = false;
    const int value = settings->value(SettingKey::printers__printPreCheck).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

ItourScheme::ItourScheme(QObject *parent)
    : AbstractPaymentProcess(parent),
      lowerCalculator(new LowerCommissionCalculator),
      upperCalculator(new UpperCommissionCalculator),
      finishTimer(new QTimer(this))
{
    finishTimer->setSingleShot(true);
    finishTimer->setTimerType(Qt::PreciseTimer);
    finishTimer->setInterval(FinishDelay);
    connect(finishTimer, &QTimer::timeout, this, &ItourScheme::onFinishTimeout);
}

ItourScheme::~ItourScheme()
{
    delete lowerCalculator;
    delete upperCalculator;
}

bool ItourScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    finishTimer->stop();
    stopTimer();
    payment.clear();
    active = true;
    showFindForm();
    return true;
}

bool ItourScheme::stop()
{
    LOG_FN(Log::DefaultLogger);
    if (isChecking())
        stopChecking();
    active = false;
    return true;
}

bool ItourScheme::repeatPayment(const Payment &)
{
    return false;
}

bool ItourScheme::duplicatePayment(const Payment &)
{
    return false;
}

double ItourScheme::minAmount() const
{
    return m_provider.minAmount;
}

double ItourScheme::maxAmount() const
{
    return maximumAmount;
}

bool ItourScheme::fromCurrentForm() const
{
    QObject *from = sender();
    return !from || from == findWidget.data() || from == paymentWidget.data() || from == errorWidget.data()
           || from == findFieldListView.data();
}

void ItourScheme::onClose()
{
    LOG_FN(Log::DefaultLogger);
    // Stored parts end with their finish: a close in the last second adds no failure.
    if (phase == Phase::Finishing || phase == Phase::Idle || !fromCurrentForm())
        return;
    phase = Phase::Idle;
    stop();
    emit processFinished(false);
}

void ItourScheme::onFinishTimeout()
{
    if (phase != Phase::Finishing)
        return;
    phase = Phase::Idle;
    stop();
    emit processFinished(true);
}

void ItourScheme::showFindForm()
{
    LOG_FN(Log::DefaultLogger);
    maximumAmount = m_provider.maxAmount;
    auto *fields = new PaymentFieldListView;
    findFieldListView = fields;
    fields->addPaymentFieldList(m_provider.fields);
    connect(fields, &PaymentFieldListView::paymentFieldChanged, this, &ItourScheme::onFindFieldChanged);

    auto *form = new PaymentWidget;
    form->setObjectName(QStringLiteral("iturFindForm"));
    findWidget = form;
    form->setContentWidget(fields, false);
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    form->setButtonText(tr("Find"));
    form->setCommissionText(m_provider.getCommissionText() + QStringLiteral(". ") + m_provider.getAmountText());
    form->setProviderName(m_provider.name, true);
    form->setProviderIcon(QPixmap(Utillity::getProviderIcon(m_provider.providerId)));
    form->setHelpId(HelpId);
    connect(form, &BaseWidget::closeButtonClicked, this, &ItourScheme::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &ItourScheme::onFindClick);
    form->setButtonEnable(fields->isValid());
    phase = Phase::Finding;
    showWidget(form);
}

void ItourScheme::onFindFieldChanged(QString, QString)
{
    if (findWidget && findFieldListView)
        findWidget->setButtonEnable(findFieldListView->isValid());
}

void ItourScheme::onFindClick()
{
    LOG_FN(Log::DefaultLogger);
    // One check per press: a double click, a repeated "Find" or Enter finds the run checking.
    if (phase != Phase::Finding || !fromCurrentForm() || !findWidget || !findWidget->isButtonEnable())
        return;
    m_provider.fields = findFieldListView->fields();
    payment.clear();
    payment.sum = minAmount();
    phase = Phase::Checking;
    findWidget->setWaitState(true, FindWaitSeconds);
    processChecking();
    if (payment.ptId <= 0) {
        stopTimer();
        payment.ptId = 0;
        showErrorForm(tr("The payment was not saved. Nothing was paid: try again."));
    }
}

void ItourScheme::onCheckingComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Checking)
        return;
    const QSharedPointer<AbstractDb> db = store();
    const AttributeList attributes = db ? db->getAttributesById(payment.ptId, payment.userId) : AttributeList();
    if (attributes.isEmpty())
        showErrorForm(tr("Empty attributes received"));
    else
        showPayForm(attributes);
}

void ItourScheme::onCheckingError(QString errorMsg)
{
    LOG_FN(Log::DefaultLogger);
    if (phase == Phase::Checking)
        showErrorForm(errorMsg);
}

void ItourScheme::onCheckingTimeout()
{
    LOG_FN(Log::DefaultLogger);
    if (phase == Phase::Checking)
        showErrorForm(tr("Response waiting timeout"));
}

QString ItourScheme::findAttributeValue(const QString &name, const AttributeList &attributes)
{
    for (const Attribute &attribute : attributes) {
        if (attribute.name == name)
            return attribute.value;
    }
    return QString();
}

void ItourScheme::addLabelField(const QString &caption, const QString &text)
{
    if (!fieldListView)
        return;
    auto *row = new LabelFieldView;
    row->setCaption(caption);
    // The gateway's values are data, never markup.
    row->textLabel()->setTextFormat(Qt::PlainText);
    row->textLabel()->setText(text);
    fieldListView->addFieldView(row);
}

void ItourScheme::showPayForm(const AttributeList &attributes)
{
    LOG_FN(Log::DefaultLogger);
    const Commission &commission = m_provider.commission;
    lowerCalculator->setCommission(commission.percent, commission.min, commission.fix);
    upperCalculator->setCommission(commission.percent, commission.min, commission.fix);

    auto *calculator = new CommissionCalculatorView;
    calculatorView = calculator;
    connect(calculator, &CommissionCalculatorView::amountChanged, this,
            &ItourScheme::onCommissionCalculatorViewAmountChanged);
    connect(calculator, &CommissionCalculatorView::toPayChanged, this,
            &ItourScheme::onCommissionCalculatorViewToPayChanged);

    fieldListView = new PaymentFieldListView;
    bool ok = false;
    const double read = findAttributeValue(QStringLiteral("rur_charge"), attributes).trimmed().toDouble(&ok);
    const double charge = ok && std::isfinite(read) && read > 0 ? fromCents(cents(read)) : 0;
    addLabelField(tr("First name"), findAttributeValue(QStringLiteral("dogovor_name"), attributes));
    addLabelField(tr("Last name"), findAttributeValue(QStringLiteral("dogovor_surname"), attributes));
    addLabelField(tr("To pay"), Utillity::currencyToString(userCurrencyId(), charge, false));

    auto *form = new PaymentWidget;
    form->setObjectName(QStringLiteral("iturPaymentForm"));
    paymentWidget = form;
    form->setCommissionCalculatorView(calculator);
    form->setPaymentFieldListView(fieldListView);
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    form->setButtonText(tr("Pay"));
    form->setCommissionText(m_provider.getCommissionText() + QStringLiteral(". ") + m_provider.getAmountText());
    form->setProviderName(m_provider.name, true);
    form->setProviderIcon(QPixmap(Utillity::getProviderIcon(m_provider.providerId)));
    connect(form, &BaseWidget::closeButtonClicked, this, &ItourScheme::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &ItourScheme::onPayClick);
    if (precheckSetting() > 0) {
        form->setSecondButtonText(tr("Print precheck"));
        form->setSecondButtonVisible(true);
        connect(form, &BaseWidget::secondButtonClicked, this, &ItourScheme::onPrintPrecheck);
    }
    phase = Phase::Paying;
    showWidget(form);
    maximumAmount = fromCents(cents(charge + upperCalculator->commission(charge)));
    updateCommissionCalculatorView(maximumAmount, true, true);
}

void ItourScheme::updateCommissionCalculatorView(double x, bool setAmount, bool setToPay)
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

void ItourScheme::onCommissionCalculatorViewAmountChanged(double amount)
{
    updateCommissionCalculatorView(amount, false, true);
}

void ItourScheme::onCommissionCalculatorViewToPayChanged(double toPay)
{
    updateCommissionCalculatorView(toPay + upperCalculator->commission(toPay), true, false);
}

QList<qint64> ItourScheme::splitAmount(qint64 amount, qint64 minimum, qint64 maximum)
{
    QList<qint64> parts;
    if (maximum <= 0 || minimum > maximum || amount <= 0 || amount < minimum)
        return parts;
    const qint64 count = (amount + maximum - 1) / maximum;
    // The fewest parts that fit under the maximum; more parts only make each smaller.
    if (count > MaxParts || count * qMax<qint64>(minimum, 0) > amount)
        return parts;
    qint64 remaining = amount;
    while (remaining > 0) {
        qint64 part = qMin(maximum, remaining);
        remaining -= part;
        if (remaining > 0 && remaining < minimum) {
            part -= minimum - remaining;
            remaining = minimum;
        }
        parts << part;
    }
    bool fits = true;
    for (const qint64 part : qAsConst(parts))
        fits = fits && part >= minimum && part <= maximum;
    if (fits)
        return parts;
    // Narrow limits (a maximum under twice the minimum): equal parts, the odd cents on the first.
    parts.clear();
    for (qint64 i = 0; i < count; ++i)
        parts << amount / count + (i < amount % count ? 1 : 0);
    return parts;
}

QString ItourScheme::amountRefusal(qint64 amount) const
{
    const qint64 low = cents(m_provider.minAmount);
    const qint64 high = cents(m_provider.maxAmount);
    if (high <= 0 || low > high)
        return tr("The provider's payment limits (from %1 to %2) admit no payment.").arg(money(low), money(high));
    if (amount < low || amount > cents(maximumAmount))
        return tr("The amount must be from %1 to %2.").arg(money(low), money(cents(maximumAmount)));
    if (splitAmount(amount, low, high).isEmpty())
        return tr("The amount %1 cannot be split into payments from %2 to %3.")
            .arg(money(amount), money(low), money(high));
    return QString();
}

void ItourScheme::fillPayment(qint64 amount)
{
    payment.clear();
    payment.userId = userId();
    payment.provider = m_provider;
    payment.sum = fromCents(amount);
    payment.commission = fromCents(amount - cents(lowerCalculator->toPay(fromCents(amount))));
    payment.state = PaymentStateCode::PsPrepared;
    payment.onlyCheck = false;
}

void ItourScheme::onPayClick()
{
    LOG_FN(Log::DefaultLogger);
    // One set of parts per press: a double click, a repeated "Pay" or Enter finds the run finishing.
    if (phase != Phase::Paying || !fromCurrentForm() || !paymentWidget || !calculatorView)
        return;
    if (cents(maximumAmount) == 0) {
        onClose();
        return;
    }
    const qint64 amount = cents(calculatorView->amount());
    const QString refusal = amountRefusal(amount);
    if (!refusal.isEmpty()) {
        showErrorForm(refusal);
        return;
    }
    if (!checkEnoughMoney(fromCents(amount)))
        return;
    paymentWidget->setWaitState(true, 0);
    const QList<qint64> parts = splitAmount(amount, cents(m_provider.minAmount), cents(m_provider.maxAmount));
    const QSharedPointer<AbstractDb> db = store();
    qint64 stored = 0;
    for (const qint64 part : parts) {
        fillPayment(part);
        payment.ptId = db ? db->addPayment(payment) : -1;
        if (payment.ptId <= 0) {
            payment.ptId = 0;
            showErrorForm(tr("The payment was not saved: %1 of %2 stored and paid, %3 not stored.")
                              .arg(money(stored), money(amount), money(amount - stored)));
            return;
        }
        stored += part;
        createPaymentReceipt(true);
    }
    phase = Phase::Finishing;
    finishTimer->start();
}

void ItourScheme::onPrintPrecheck()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Paying || !fromCurrentForm() || !calculatorView)
        return;
    const qint64 amount = cents(calculatorView->amount());
    if (!checkEnoughMoney(fromCents(amount)))
        return;
    fillPayment(amount);
    createPaymentReceipt(false);
}

void ItourScheme::showErrorForm(const QString &text)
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
    form->getTextLabel()->setTextFormat(Qt::PlainText);
    form->setText(text);
    form->setInformativeText(tr("Check the contract number with the payer and start the payment again. "
                                "If the error repeats, contact support."));
    connect(form, &BaseWidget::buttonClicked, this, &ItourScheme::onClose);
    phase = Phase::ErrorShown;
    showWidget(form);
}
