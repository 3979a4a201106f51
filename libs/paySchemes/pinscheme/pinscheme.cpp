/*
 * Sells one voucher per run: asks the gateway for the vouchers on offer, lets the user choose a
 * face value, stores the payment and prints once it has gone through. start sends the command, and
 * checkCommandResponse turns the matching reply into the pay form or an error. The chosen face
 * sets nominalAmount, the single amount coupling allows; onPayClick stores it under payment.ptId,
 * which onCheckingCheck polls until success, failure or time-out. The click and reply handlers
 * test phase on entry, so that one out of turn is dropped.
 */
#include "pinscheme.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "getvouchersresult.h"
#include "instanceholder.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "response.h"
#include "utillity.h"

#include <QLabel>

#include <cmath>

namespace {

const int VouchersWaitSeconds = 120;
const int PaymentPolls = 300;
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
    // A face with a fraction of a cent is turned down, not rounded: 10.50 gives 1050 cents and
    // passes, while 10.505 is half a cent off and gives 0.
    return std::fabs(double(whole) - value * 100.0) < 1e-6 ? fromCents(whole) : 0;
}

} // namespace

PinScheme::PinScheme(QObject *parent)
    : AbstractPaymentProcess(parent),
      coupling([this](double &minimum, double &maximum) {
          // The chosen voucher fixes the amount.
          minimum = nominalAmount;
          maximum = nominalAmount;
      })
{
    vouchersCommand.type = CommandType::GetVouchers;
    vouchersCommand.state = 1;
    vouchersCommand.runOrder = 0;
    placeholdersIgnoreCase = true;
}

bool PinScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    cancelFinish();
    stopTimer();
    payment.clear();
    nominalAmount = 0;
    phase = Phase::WaitingVouchers;
    active = true;
    showGetVouchersForm();
    // Replaces the command of the run before, so a reply still under way for that one no longer
    // matches in checkCommandResponse.
    vouchersCommand = Utillity::comGetVouchers(objectName(), m_provider.providerId);
    LOG_INFO(Log::DefaultLogger, QStringLiteral("get vouchers"));
    const QSharedPointer<AbstractHandler> gate = handler();
    if (!gate) {
        showErrorForm(tr("Process error"));
        return true;
    }
    // One connection however many runs start: the awaited id tells the replies apart.
    connect(gate.data(), &AbstractHandler::getResponse, this, &PinScheme::checkCommandResponse, Qt::UniqueConnection);
    // Sent last, when phase, the wait form, the awaited id and the connection are in place, so
    // even an immediate reply is handled.
    gate->doCommand(vouchersCommand);
    return true;
}

double PinScheme::minAmount() const
{
    return nominalAmount;
}

double PinScheme::maxAmount() const
{
    return nominalAmount;
}

// Both wait forms share waitWidget, so a signal from the voucher wait form no longer passes once
// the payment's wait form has taken its place. A call without a sender passes.
bool PinScheme::fromCurrentForm() const
{
    QObject *from = sender();
    return !from || from == paymentWidget.data() || from == errorWidget.data() || from == waitWidget.data()
           || from == fieldListView.data() || from == calculatorView.data();
}

// Ends a run once: phase becomes Idle before endRun, so a second call, even one made from within
// endRun, returns at the top.
void PinScheme::finish(bool ok)
{
    if (phase == Phase::Idle)
        return;
    phase = Phase::Idle;
    endRun(ok);
}

void PinScheme::onClose()
{
    LOG_FN(Log::DefaultLogger);
    // A paid voucher ends with its finish: a close in the last second adds no failure.
    if (phase == Phase::Finishing || !fromCurrentForm())
        return;
    // A payment taken back out of the cash box ends with the note to hand its money back.
    if (phase == Phase::Paying && takeBackOnClose()) {
        // The error form moves phase to ErrorShown, so the next close skips this branch and
        // reaches finish.
        showErrorForm(handBackText());
        return;
    }
    finish(false);
}

void PinScheme::showGetVouchersForm()
{
    LOG_FN(Log::DefaultLogger);
    DialogWidget *form = newWaitForm(QStringLiteral("vouchersWaitForm"), tr("Initialization..."),
                                     tr("Checking available vouchers. Please, wait"), VouchersWaitSeconds);
    waitWidget = form;
    connect(form, &BaseWidget::closeButtonClicked, this, &PinScheme::onClose);
    connect(form, &BaseWidget::waitTimeout, this, &PinScheme::onGetVouchersTimeout);
    showWidget(form);
}

void PinScheme::onGetVouchersTimeout()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::WaitingVouchers || sender() != waitWidget.data())
        return;
    // showErrorForm sets ErrorShown, so VouchersTimedOut has to be assigned after it; in the other
    // order checkCommandResponse would throw the late reply away.
    showErrorForm(tr("Response waiting timeout"));
    // A reply that still comes replaces the error.
    phase = Phase::VouchersTimedOut;
}

void PinScheme::checkCommandResponse(QString commandId, Response *response)
{
    LOG_INFO(Log::DefaultLogger, commandId);
    // A reply with another id is not this run's and is left undeleted; the matching one is deleted
    // below on every path.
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
    // result points into response, so offered copies the vouchers out before response is deleted.
    const AttributeList list = offered(result->vouchers);
    delete response;
    if (list.isEmpty())
        showErrorForm(tr("Sorry, currently there are no available voucher"));
    else
        showPayForm(list);
}

// Keeps the gateway's order, which matters because showPayForm preselects the first entry. A face
// that faceAmount reads as 0 is logged and dropped, as no amount could be set from it.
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

// nominalAmount is what the payer hands over, the commission for the face included, and not the
// face itself. minAmount, maxAmount and the coupling's range all follow it.
void PinScheme::setNominal(const QString &face)
{
    nominalAmount = coupling.amountFor(faceAmount(face));
}

// list must not be empty, since its first voucher is the preselected one; checkCommandResponse
// sees to that.
void PinScheme::showPayForm(const AttributeList &list)
{
    LOG_FN(Log::DefaultLogger);
    coupling.setCommission(m_provider.commission);
    CommissionCalculatorView *calculator = coupling.newView();
    calculatorView = calculator;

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
    // Called directly because paymentFieldChanged is connected only after the fields are added, so
    // the preselected voucher does not reach onPayFieldChanged.
    setNominal(nomination.value);
    for (const Field &field : qAsConst(m_provider.fields)) {
        if (field.name != NominationName)
            fields->addPaymentField(field);
    }
    connect(fields, &PaymentFieldListView::paymentFieldChanged, this, &PinScheme::onPayFieldChanged);

    PaymentWidget *form = newPaymentForm(QStringLiteral("pinPaymentForm"), tr("Pay"));
    paymentWidget = form;
    form->setCommissionCalculatorView(calculator);
    form->setPaymentFieldListView(fields);
    showProvider(form, false);
    form->setButtonEnable(fields->isValid());
    connect(form, &BaseWidget::closeButtonClicked, this, &PinScheme::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &PinScheme::onPayClick);
    phase = Phase::Choosing;
    showWidget(form);
    coupling.update(minAmount(), true, true);
}

void PinScheme::onPayFieldChanged(QString name, QString value)
{
    if (!paymentWidget || !fieldListView)
        return;
    paymentWidget->setButtonEnable(fieldListView->isValid());
    if (name != NominationName)
        return;
    // Set before update, since minAmount and the coupling's range callback both read the new
    // nominal.
    setNominal(value);
    coupling.update(minAmount(), true, true);
}

void PinScheme::onPayClick()
{
    LOG_FN(Log::DefaultLogger);
    // One payment per press: a double click, a repeated "Pay" or Enter finds the run paying.
    if (phase != Phase::Choosing || !fromCurrentForm() || !paymentWidget || !paymentWidget->isButtonEnable())
        return;
    if (nominalAmount <= 0 || !checkEnoughMoney(nominalAmount))
        return;
    // Entered values are copied into m_provider before payment takes it as its provider; a field
    // that is not on the form keeps its value.
    const FieldList entered = fieldListView->fields();
    for (Field &field : m_provider.fields) {
        if (entered.haveField(field.name))
            field.value = entered.fieldValue(field.name);
    }
    // The voucher fixes the amount: a to-pay typed over it gives way to the one that follows from it.
    coupling.update(nominalAmount, true, true);
    // Both figures come from the coupling in cents, so the stored ones agree: 10500 with a to-pay
    // of 10000 gives a sum of 105.00 and a commission of 5.00.
    const qint64 amount = coupling.amountCents();
    const qint64 toPay = coupling.toPayCents();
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
        showErrorForm(notSavedText());
        return;
    }
    // Comes before the wait form and the timer: onClose needs this phase to try taking the payment
    // back, and onPaymentComplete, onCheckingError and onCheckingTimeout do nothing in another
    // one.
    phase = Phase::Paying;
    showWaitForm();
    startTimer(PaymentPolls);
}

void PinScheme::showWaitForm()
{
    LOG_FN(Log::DefaultLogger);
    DialogWidget *form = newWaitForm(QStringLiteral("pinWaitForm"));
    waitWidget = form;
    connect(form, &BaseWidget::closeButtonClicked, this, &PinScheme::onClose);
    showWidget(form);
}

// One poll of the stored payment. The state is read before the countdown, so a payment that
// succeeds by the last poll still counts as paid.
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
    // Refused for good at any step, its cash-in included: a failure now, with the gateway's reason.
    if (isFailed(state)) {
        payment.state = state;
        stopTimer();
        const QString message = db->paymentErrorMessage(payment.ptId, -1);
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Checking payment (id = %1) error %2").arg(payment.ptId).arg(message));
        onCheckingError(message);
        return;
    }
    // With checkTicks at 1 this poll is the last. stopChecking comes before onCheckingTimeout,
    // which reads the state again and words its message by what it finds.
    if (--checkTicks < 1) {
        stopChecking();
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
    // A deleted payment goes no further, so the note to hand the money back is added; otherwise it
    // may still go through, and the user is sent to the payment statuses.
    if (state == PaymentStateCode::PsDeleted)
        showErrorForm(withHandBack(tr("Response waiting timeout")));
    else
        showErrorForm(tr("Response waiting timeout. The payment goes on: its state and the receipt copy with "
                         "the PIN are in the payment statuses."));
}

void PinScheme::onPaymentComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Paying)
        return;
    // Set before the receipt and the delayed finish, so that onClose ignores a close from here on
    // and the sale does not end as a failure.
    phase = Phase::Finishing;
    createPaymentReceipt(true);
    finishLater();
}

void PinScheme::showErrorForm(const QString &text)
{
    LOG_FN(Log::DefaultLogger);
    DialogWidget *form = newErrorForm(QStringLiteral("errorForm"), text);
    errorWidget = form;
    form->setInformativeText(tr("Try again later. If the error repeats, contact support."));
    connect(form, &BaseWidget::buttonClicked, this, &PinScheme::onClose);
    phase = Phase::ErrorShown;
    showWidget(form);
}

AttributeList PinScheme::parseJSON(const QString &text)
{
    return jsonMembers(text);
}

QString PinScheme::storedAttributesText(const FindedPayment &stored) const
{
    QString text;
    for (const Attribute &attribute : stored.attributes) {
        if (attribute.name.toLower() != QLatin1String("voucher"))
            continue;
        const AttributeList list = parseJSON(attribute.value);
        // A voucher attribute that yields no members adds nothing, not even the heading.
        if (list.isEmpty())
            continue;
        // a collects the general lines with airtime moved to the front, b the expire line followed
        // by the instruction, whatever their order in the JSON. The entries face 10, PIN 1234,
        // instruction Dial, expire 60, airtime 30 come out as airtime, PIN, expire, Dial; face is
        // left out.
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
