/*
 * Adds two things to the default payment: a penalty charged through the commission and a control
 * number checked against the account. A changed field first goes through
 * updatePaymentWidgetButton, which decides whether the payment may go on; a changed penalty then
 * resets the commission in the coupling and refreshes the amounts. The penalty lives in the
 * provider's "peni" field between form builds, and configureCalculators reads it back from there.
 */
#include "enspscheme.h"

#include "commissioncalculatorview.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"

#include <QLocale>

#include <cmath>

namespace {

const QString PenaltyField = QStringLiteral("peni");
const QString AccountField = QStringLiteral("account");
const QString ControlField = QStringLiteral("cs");

// Accepts ASCII digits only, as digits of other scripts would pass QChar::isDigit. Empty text is
// refused, which lets energoHashOfText take the last character without a further check.
bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Text that is no number, or one beyond 64 bits, reads as 0.
qlonglong readNumber(const QString &text)
{
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok, 10);
    return ok ? number : 0;
}

} // namespace

EnspScheme::EnspScheme(QObject *parent) : DefaultPaymentScheme(parent)
{
}

EnspScheme::~EnspScheme() = default;

bool EnspScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    // A payment still open keeps its penalty: the default start refuses it untouched.
    if (active)
        return false;
    // A new run starts at zero, so a penalty left in the field is not charged again.
    m_provider.setFieldValue(PenaltyField, QStringLiteral("00,00"));
    return DefaultPaymentScheme::start();
}

qlonglong EnspScheme::hashBase() const
{
    return m_provider.providerId.toLower() == QLatin1String("oesp") ? 73 : 63;
}

// Folds the digits from last to first. For 1234 with base 63: the 4 gives 63 + 2 = 65, then 65 *
// 23 + 3 leaves 98, 98 * 23 + 2 leaves 56, and 56 * 23 + 1 leaves 89.
qlonglong EnspScheme::getEnergoHash(qlonglong number)
{
    const qlonglong last = number % 10;
    // The digits 0 to 9 map to 0, 5, 1, 6, 2, 7, 3, 8, 4, 9, so no two last digits share a value.
    qlonglong hash = hashBase() + last / 2 + 5 * (last % 2);
    if (number < 0)
        return hash;
    for (qlonglong rest = number / 10; rest != 0; rest /= 10)
        hash = (hash * 23 + rest % 10) % 100;
    return hash;
}

qlonglong EnspScheme::energoHashOfText(const QString &account)
{
    QString digits = account.trimmed();
    // Text with other characters is hashed as a number; "12a" reads as 0 and gives the bare base.
    if (!isDigits(digits))
        return getEnergoHash(readNumber(digits));
    // Leading zeros are no digits of the number.
    int first = 0;
    // The last digit is kept even when it is a zero, so "000" becomes "0" and not an empty text.
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    digits = digits.mid(first);
    const qlonglong last = digits.at(digits.size() - 1).digitValue();
    qlonglong hash = hashBase() + last / 2 + 5 * (last % 2);
    for (int i = digits.size() - 2; i >= 0; --i)
        hash = (hash * 23 + digits.at(i).digitValue()) % 100;
    return hash;
}

// A decimal comma or point is accepted, and empty text means no penalty. On false the output keeps
// its old value, so callers set it beforehand.
bool EnspScheme::readPenalty(const QString &text, double &penalty)
{
    QString number = text.trimmed();
    if (number.isEmpty()) {
        penalty = 0;
        return true;
    }
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // A penalty beyond any amount is a typing slip, not money.
    const double limit = 1e12;
    if (!ok || !std::isfinite(value) || value < 0 || value > limit)
        return false;
    penalty = fromCents(cents(value));
    return true;
}

void EnspScheme::configureCalculators()
{
    // Every form build charges the penalty its field holds, so that the stored and the printed
    // commission agree after a passed check or the error form.
    double penalty = 0;
    Field field;
    if (m_provider.getFieldByName(PenaltyField, field) && !readPenalty(field.value, penalty))
        penalty = 0;
    applyPenalty(penalty);
}

// Starts from the provider's own fixed part and not from the coupling's current one, so repeated
// calls do not pile up: with a fixed part of 10.00, a penalty of 12.50 gives 22.50, and a later
// 5.00 gives 15.00.
void EnspScheme::applyPenalty(double penalty)
{
    const Commission &commission = m_provider.commission;
    coupling.setCommission(commission.percent, commission.min, fromCents(cents(commission.fix + penalty)));
}

void EnspScheme::updatePaymentWidgetButton()
{
    if (!paymentWidget || !paymentListView || !commissionCalculatorView)
        return;
    bool valid = paymentListView->isValid();
    const FieldList fields = paymentListView->fields();
    Field account;
    Field control;
    // The control number is compared only when the form has both fields; without either one this
    // check is skipped.
    if (valid && fields.getFieldByName(AccountField, account)) {
        const qlonglong hash = energoHashOfText(account.value);
        if (fields.getFieldByName(ControlField, control))
            valid = readNumber(control.value) == hash;
    }
    Field penaltyField;
    double penalty = 0;
    if (valid && fields.getFieldByName(PenaltyField, penaltyField))
        valid = readPenalty(penaltyField.value, penalty);
    paymentWidget->setButtonEnable(valid && cents(commissionCalculatorView->toPay()) != 0);
    paymentWidget->setSecondButtonEnable(paymentWidget->isButtonEnable());
}

void EnspScheme::onPaymentListViewFieldChanged(const QString &name, const QString &value)
{
    updatePaymentWidgetButton();
    if (name != PenaltyField)
        return;
    double penalty = 0;
    // An unreadable penalty leaves the last commission in place; the call above has already
    // disabled the button.
    if (!readPenalty(value, penalty))
        return;
    applyPenalty(penalty);
    if (commissionCalculatorView)
        coupling.update(commissionCalculatorView->amount(), true, true);
    // The to-pay follows the new penalty and may reach 0.
    updatePaymentWidgetButton();
}
