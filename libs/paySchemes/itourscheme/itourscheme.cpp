/*
 * Takes a run from the find form through an online check to the pay form and the stored parts.
 * onFindClick starts the check, and onCheckingComplete or onCheckingError opens the pay form or
 * the error form. The amount lives in coupling, bounded by minAmount and maxAmount; onPayClick
 * tests it with amountRefusal, splits it and its commission, then stores and prints part after
 * part through the shared payment record. The click slots drop signals that come in the wrong
 * phase or from a form that is no longer current.
 */
#include "itourscheme.h"

#include "abstractdb.h"
#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "labelfieldview.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "utillity.h"

#include <QLabel>

#include <cmath>

namespace {

const int FindWaitSeconds = 60;
const int HelpId = 90;
// More parts than this is no payment a cash desk makes: the limits are wrong.
const qint64 MaxParts = 1000;

// Money in whole cents, counted as the documents count it.
const auto cents = &DocumentTemplate::cents;
const auto fromCents = &DocumentTemplate::fromCents;

QString money(int currencyId, qint64 value)
{
    return Utillity::currencyToString(currencyId, fromCents(value), false);
}

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

} // namespace

// The range callback reads the limits each time coupling calls it, so the maximumAmount that
// showPayForm sets later takes effect without building coupling anew.
ItourScheme::ItourScheme(QObject *parent)
    : AbstractPaymentProcess(parent),
      coupling([this](double &minimum, double &maximum) {
          // From the provider's minimum up to the sum due with its commission. A maximum of 0 is
          // nothing due, not a range without a maximum.
          minimum = minAmount();
          maximum = maxAmount();
      })
{
}

bool ItourScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    // The object outlives a run, so a finish still pending, the timer and the payment of the run
    // before are cleared before the new find form opens.
    cancelFinish();
    stopTimer();
    payment.clear();
    active = true;
    showFindForm();
    return true;
}

double ItourScheme::minAmount() const
{
    return m_provider.minAmount;
}

double ItourScheme::maxAmount() const
{
    return maximumAmount;
}

// A null sender means a plain call, not a signal, and passes. A form that has been replaced no
// longer matches, so its late signal is dropped. When onPayClick calls onClose, sender() is still
// the pay form, which passes too.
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
    if (fromCurrentForm() && closeRun())
        phase = Phase::Idle;
}

void ItourScheme::showFindForm()
{
    LOG_FN(Log::DefaultLogger);
    // Puts the provider's limit back, because showPayForm of the run before left a contract's sum
    // here.
    maximumAmount = m_provider.maxAmount;
    auto *fields = new PaymentFieldListView;
    findFieldListView = fields;
    fields->addPaymentFieldList(m_provider.fields);
    connect(fields, &PaymentFieldListView::paymentFieldChanged, this, &ItourScheme::onFindFieldChanged);

    PaymentWidget *form = newPaymentForm(QStringLiteral("iturFindForm"), tr("Find"));
    findWidget = form;
    form->setContentWidget(fields, false);
    showProvider(form, true);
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
    // The entered values replace the provider's fields before processChecking, and stay there for
    // the payments that fillPayment later copies from m_provider.
    m_provider.fields = findFieldListView->fields();
    payment.clear();
    payment.sum = minAmount();
    // Set before processChecking, as onCheckingComplete and onCheckingError ignore a reply that
    // comes in another phase.
    phase = Phase::Checking;
    findWidget->setWaitState(true, FindWaitSeconds);
    processChecking();
    // No id after processChecking means the check was not saved, so the wait ends at once with an
    // error.
    if (payment.ptId <= 0) {
        stopTimer();
        payment.ptId = 0;
        showErrorForm(notSavedText());
    }
}

// The signal carries no data: the attributes are read from the database by the check's id. No
// database and no attributes lead to the same error form.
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
    coupling.setCommission(m_provider.commission);
    CommissionCalculatorView *calculator = coupling.newView();
    calculatorView = calculator;

    fieldListView = new PaymentFieldListView;
    bool ok = false;
    const double read = findAttributeValue(QStringLiteral("rur_charge"), attributes).trimmed().toDouble(&ok);
    // A missing, unreadable, infinite or non-positive charge becomes 0, nothing due; the pay form
    // still opens, and "Pay" then just closes the run.
    const double charge = ok && std::isfinite(read) && read > 0 ? fromCents(cents(read)) : 0;
    addLabelField(tr("First name"), findAttributeValue(QStringLiteral("dogovor_name"), attributes));
    addLabelField(tr("Last name"), findAttributeValue(QStringLiteral("dogovor_surname"), attributes));
    addLabelField(tr("To pay"), Utillity::currencyToString(userCurrencyId(), charge, false));

    PaymentWidget *form = newPaymentForm(QStringLiteral("iturPaymentForm"), tr("Pay"));
    paymentWidget = form;
    form->setCommissionCalculatorView(calculator);
    form->setPaymentFieldListView(fieldListView);
    showProvider(form, true);
    connect(form, &BaseWidget::closeButtonClicked, this, &ItourScheme::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &ItourScheme::onPayClick);
    if (offerPrecheck(form))
        connect(form, &BaseWidget::secondButtonClicked, this, &ItourScheme::onPrintPrecheck);
    phase = Phase::Paying;
    showWidget(form);
    // amountFor puts the commission on top of the charge. Set before update, because the
    // coupling's range callback reads maximumAmount, which held the provider's limit until here.
    maximumAmount = coupling.amountFor(charge);
    coupling.update(maximumAmount, true, true);
}

// Fills each part up to the maximum and shortens the last but one when the rest would fall under
// the minimum. With 1050, minimum 100 and maximum 500 it takes 500, then another 500 would leave
// 50, so that part shrinks to 450 and the last is 100.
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
    // Shortening a part can push it under the minimum itself: 1001 with limits 300 to 500 gives
    // 500, 201, 300, which fails here.
    bool fits = true;
    for (const qint64 part : qAsConst(parts))
        fits = fits && part >= minimum && part <= maximum;
    if (fits)
        return parts;
    // Narrow limits (a maximum under twice the minimum): equal parts, the odd cents on the first.
    parts.clear();
    // 1001 over 3 parts gives 334, 334, 333. None exceeds the maximum because count was rounded
    // up, and none falls below the minimum because count times the minimum was checked against the
    // amount.
    for (qint64 i = 0; i < count; ++i)
        parts << amount / count + (i < amount % count ? 1 : 0);
    return parts;
}

// Rounds each share down, then hands out the cents left. A commission of 100 over parts 500, 450
// and 100 gives 47, 42 and 9, and the 2 left make it 48, 43 and 9.
QList<qint64> ItourScheme::splitCommission(const QList<qint64> &parts, qint64 commission)
{
    qint64 amount = 0;
    for (const qint64 part : parts)
        amount += part;
    QList<qint64> shares;
    if (amount <= 0)
        return shares;
    qint64 left = commission;
    for (const qint64 part : parts) {
        // Exact for any amount a desk takes: the product stays far below 2^64.
        const qint64 share = qint64(static_cast<long double>(commission) * part / amount);
        shares << share;
        left -= share;
    }
    for (int i = 0; left > 0 && i < shares.size(); ++i, --left)
        ++shares[i];
    return shares;
}

qint64 ItourScheme::partMaximum(qint64 amount) const
{
    // A provider whose catalogue entry names no maximum (0) takes the whole amount as one payment.
    const qint64 high = cents(m_provider.maxAmount);
    return high > 0 ? high : amount;
}

QString ItourScheme::amountRefusal(qint64 amount) const
{
    const qint64 low = cents(m_provider.minAmount);
    const qint64 high = partMaximum(amount);
    const int currency = userCurrencyId();
    // Asked only of a provider with a maximum: without one, high is the amount itself, and low
    // above it means a small amount, not contradictory limits.
    if (cents(m_provider.maxAmount) > 0 && low > high)
        return tr("The provider's payment limits (from %1 to %2) admit no payment.").arg(money(currency, low), money(currency, high));
    const QString range = coupling.refusal(m_provider.currencyId);
    if (!range.isEmpty())
        return range;
    if (splitAmount(amount, low, high).isEmpty())
        return tr("The amount %1 cannot be split into payments from %2 to %3.")
            .arg(money(currency, amount), money(currency, low), money(currency, high));
    return QString();
}

// Overwrites the shared payment, so a caller must be done with the previous one. The commission
// lies within the sum: the provider's share is sum minus commission.
void ItourScheme::fillPayment(qint64 amount, qint64 commission)
{
    payment.clear();
    payment.userId = userId();
    payment.provider = m_provider;
    payment.sum = fromCents(amount);
    payment.commission = fromCents(commission);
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
    const qint64 amount = coupling.amountCents();
    const QString refusal = amountRefusal(amount);
    if (!refusal.isEmpty()) {
        showErrorForm(refusal);
        return;
    }
    if (!checkEnoughMoney(fromCents(amount)))
        return;
    paymentWidget->setWaitState(true, 0);
    // amountRefusal has just made this same split and found it possible, so parts is not empty,
    // and commissions has an entry for each part.
    const QList<qint64> parts = splitAmount(amount, cents(m_provider.minAmount), partMaximum(amount));
    // One commission, the one the form shows, over all the parts.
    const QList<qint64> commissions = splitCommission(parts, amount - coupling.toPayCents());
    const QSharedPointer<AbstractDb> db = store();
    qint64 stored = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const qint64 part = parts.at(i);
        fillPayment(part, commissions.at(i));
        payment.ptId = db ? db->addPayment(payment) : -1;
        // Parts before this one stay stored with their receipts. If the third of 500, 450 and 100
        // fails, stored is 950 and the message names 100 cents as not stored.
        if (payment.ptId <= 0) {
            payment.ptId = 0;
            showErrorForm(tr("The payment was not saved: %1 of %2 stored and paid, %3 not stored.")
                              .arg(money(userCurrencyId(), stored), money(userCurrencyId(), amount),
                                   money(userCurrencyId(), amount - stored)));
            return;
        }
        stored += part;
        createPaymentReceipt(true);
    }
    phase = Phase::Finishing;
    finishLater();
}

void ItourScheme::onPrintPrecheck()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Paying || !fromCurrentForm() || !calculatorView)
        return;
    const qint64 amount = coupling.amountCents();
    if (!checkEnoughMoney(fromCents(amount)))
        return;
    // Fills payment for printing only and stores nothing; onPayClick fills it anew for each part.
    fillPayment(amount, amount - cents(coupling.toPay(fromCents(amount))));
    createPaymentReceipt(false);
}

void ItourScheme::showErrorForm(const QString &text)
{
    LOG_FN(Log::DefaultLogger);
    DialogWidget *form = newErrorForm(QStringLiteral("errorForm"), text);
    errorWidget = form;
    form->setInformativeText(tr("Check the contract number with the payer and start the payment again. "
                                "If the error repeats, contact support."));
    connect(form, &BaseWidget::buttonClicked, this, &ItourScheme::onClose);
    phase = Phase::ErrorShown;
    showWidget(form);
}
