// The refund entry, its state gate and cash check, the forms, the accept and the reprint entry.
#include "refundscheme.h"

#include "abstractdb.h"
#include "abstractpaymentfieldview.h"
#include "devicesmanager.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "fiscalprinterdevice.h"
#include "instanceholder.h"
#include "log.h"
#include "paymentfieldlistview.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPixmap>

namespace {

const int RefundHelpId = 350;

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

Field field(const QString &name, const QString &caption, const QString &type, int minLength, int maxLength)
{
    return AbstractPaymentProcess::inputField(name, caption, type, minLength, maxLength, false);
}

// The payment with the sum its cash brought into the box: the store keeps it in the operator's
// currency beside the provider's sum the journal carries.
Payment inCash(const Payment &old)
{
    // Works on a copy, so the caller's payment keeps the journal's sum. Without a store, or when
    // the lookup brings back another id or none, the copy keeps the journal's sum too.
    Payment payment = old;
    const QSharedPointer<AbstractDb> db = store();
    const FindedPayment stored = db ? db->findPaymentById(old.ptId, old.userId) : FindedPayment();
    if (stored.ptId > 0 && stored.ptId == old.ptId) {
        qint64 sum = 0;
        qint64 commission = 0;
        AbstractPaymentProcess::cashCents(stored, sum, commission);
        payment.sum = DocumentTemplate::fromCents(sum);
        payment.commission = DocumentTemplate::fromCents(commission);
    }
    return payment;
}

} // namespace

RefundScheme::RefundScheme(QObject *parent) : AbstractPaymentProcess(parent)
{
}

RefundScheme::~RefundScheme() = default;

// Does no work of its own: a refund begins in repeatPayment() and a reprint in copyRecipe(), and
// those two set the payment and the phase.
bool RefundScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    return true;
}

// Resets the run without a signal; onClose() adds the signal for a run the operator ends.
bool RefundScheme::stop()
{
    LOG_FN(Log::DefaultLogger);
    active = false;
    phase = Phase::Idle;
    return true;
}

double RefundScheme::minAmount() const
{
    return 0.0;
}

double RefundScheme::maxAmount() const
{
    return 0.0;
}

// The object outlives its forms, so a late click from an earlier one could hit the current run.
// Such a click has the old form as sender and is refused; a direct call has no sender and passes.
bool RefundScheme::fromDialog() const
{
    QObject *from = sender();
    return !from || from == dialog.data();
}

void RefundScheme::onClose()
{
    LOG_FN(Log::DefaultLogger);
    // One end per run: a close after the finish began, or a second one, finds the run over.
    if (phase == Phase::Idle || phase == Phase::Finishing || !fromDialog())
        return;
    // The state is reset before the signal goes out, so a receiver that starts the next refund
    // from it does not have that run wiped by this one.
    stop();
    emit processFinished(false);
}

// The checks go from the payment to the cash box and then to the fiscal session, and the first
// that fails picks the form. Each path returns true, as the outcome reaches the operator through a
// form or the delayed finish. No money moves here: that waits for onRefundAccept().
bool RefundScheme::repeatPayment(const Payment &old)
{
    LOG_FN(Log::DefaultLogger);
    // A failed check qualifies only if the payment was more than a check; a failed pay qualifies
    // either way.
    const bool refundable = old.state == PaymentStateCode::PsPayError
                            || (old.state == PaymentStateCode::PsCheckError && !old.onlyCheck);
    if (!refundable) {
        phase = Phase::Finishing;
        delayedFinish(100);
        return true;
    }
    // From here on the sum is the cash one, and the same figure is compared with the box, handed
    // to the store and printed.
    payment = inCash(old);
    active = true;
    const QSharedPointer<AbstractDb> db = store();
    // Its cash went to the repetition, or it brought no cash in (a pay-out): nothing to give back.
    if (db && db->isRepayed(old.ptId, old.userId)) {
        showMessage(tr("The payment was repeated: its money went to the repeated payment and cannot be refunded."));
        return true;
    }
    const qint64 sum = DocumentTemplate::cents(payment.sum);
    if (sum <= 0) {
        showMessage(tr("The payment brought no money into the cash box: there is nothing to refund."));
        return true;
    }
    double inBox = 0.0;
    if (!db || !db->readAmountInCashBox(inBox)) {
        showMessage(unreadBox());
        return true;
    }
    // Both sides are whole cents, so fractions of a double cannot tip the result. An exact match
    // passes: 50000 against 50000 goes on, 50001 is refused.
    if (sum > DocumentTemplate::cents(inBox)) {
        showRefundErrorForm();
        return true;
    }
    // The name is cleared first because the object serves many refunds: without a fiscal printer
    // the last run's device would stay in it.
    kkmName.clear();
    int session = 0;
    int document = 0;
    const auto printer = DeviceHub::DevicesManager::instance()->defaultPrinter();
    if (const auto fiscal = printer.dynamicCast<DeviceHub::FiscalPrinterDevice>()) {
        fiscal->getCheckInfo(session, document);
        kkmName = fiscal->deviceName();
    }
    qint32 storedSession = 0;
    qint32 storedDocument = 0;
    if (db)
        db->getFiscalPayment(old.ptId, old.userId, storedSession, storedDocument);
    // Session 0 means no session was read, so it never counts as a match. With 12 open and 12
    // stored the refund is a same-session one; 13 against 12, or 0 against 0, makes it a later
    // one.
    laterRefund = !(session != 0 && session == storedSession);
    if (laterRefund)
        showRefundLaterForm();
    else
        showRefundTodayForm();
    return true;
}

// Only a payment already marked refunded has papers to print again; any other gets false and
// leaves the run untouched. The payment has to be set before the form is shown, as onRefundPrint()
// derives the folder from its id.
bool RefundScheme::copyRecipe(const Payment &old, bool)
{
    LOG_FN(Log::DefaultLogger);
    if (old.state != PaymentStateCode::PsRefunded)
        return false;
    payment = inCash(old);
    active = true;
    showRefundPrintForm();
    return true;
}

void RefundScheme::onRefundAccept()
{
    LOG_FN(Log::DefaultLogger);
    // One accept per form: a double "Yes" finds the run already printing.
    if (phase != Phase::Asking || !fromDialog())
        return;
    phase = Phase::Printing;
    // A fiscal return that cannot be printed would leave cash out without its return: ask first.
    if (!laterRefund && readTemplate(QStringLiteral("refund_payment.tmp")).isEmpty()) {
        showMessage(tr("The fiscal return receipt template is missing or empty: nothing was refunded."));
        return;
    }
    // Set before the store call, as the comment travels with the payment handed to it.
    payment.comment = tr("Refund time") + QLatin1Char(' ')
                      + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    const QSharedPointer<AbstractDb> db = store();
    // The store's refund comes before any paper: if it is refused, nothing has been printed or
    // kept for it.
    if (!db || !db->refundPayment(payment)) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("refund apply error"));
        showMessage(refusalReason());
        return;
    }
    printDocuments();
}

// Called after the refusal, it looks at the store again and names the first cause that fits. A
// payment already refunded is tested before the box, since the earlier refund may itself have left
// too little cash. With 50000 cents to give and 30000 in the box the shortage is named; if nothing
// fits, the answer is the general one.
QString RefundScheme::refusalReason()
{
    const QSharedPointer<AbstractDb> db = store();
    if (!db)
        return tr("The payment was not refunded: the store is not available.");
    if (db->getPaymentState(payment.ptId, payment.userId) == PaymentStateCode::PsRefunded)
        return tr("The payment was not refunded: it has been refunded already.");
    double inBox = 0.0;
    if (!db->readAmountInCashBox(inBox))
        return unreadBox();
    if (DocumentTemplate::cents(payment.sum) > DocumentTemplate::cents(inBox))
        return tr("Not enough money for payment refund");
    return tr("The payment was not refunded: the store refused it.");
}

QString RefundScheme::unreadBox()
{
    return tr("The amount in the cash box could not be read: nothing was refunded.");
}

DialogWidget *RefundScheme::newDialog(const QString &title, const QString &icon, const QString &text)
{
    auto *form = new DialogWidget;
    // Taking over the member here is what makes fromDialog() refuse signals of the form before it.
    dialog = form;
    form->setTitle(title);
    if (!icon.isEmpty())
        form->setIcon(QPixmap(icon));
    if (!text.isEmpty()) {
        // The format is set before the text, so characters that look like markup are shown as they
        // are.
        form->getTextLabel()->setTextFormat(Qt::PlainText);
        form->setText(text);
    }
    // The hidden buttons are a default: ask() turns the left one back on for "No".
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    form->setLeftButtonVisible(false);
    connect(form, &BaseWidget::closeButtonClicked, this, &RefundScheme::onClose);
    return form;
}

// The field names are a contract with printDocuments(), which reads the entries back by the same
// strings. A field renamed only here would print as an empty value, because getFieldValue()
// returns an empty string for an unknown name.
void RefundScheme::showRefundLaterForm()
{
    LOG_FN(Log::DefaultLogger);
    FieldList fields;
    fields.append(field(QStringLiteral("lname"), tr("Last name"), QStringLiteral("text"), 1, 128));
    fields.append(field(QStringLiteral("fname"), tr("First name"), QStringLiteral("text"), 1, 128));
    fields.append(field(QStringLiteral("mname"), tr("Middle name"), QStringLiteral("text"), 1, 128));
    Field title = field(QStringLiteral("docTitle"), tr("Document title"), QStringLiteral("text"), 1, 128);
    title.defaultValue = tr("passport");
    // The editors show a field's value: the default is offered there.
    title.value = title.defaultValue;
    fields.append(title);
    fields.append(field(QStringLiteral("docNumber"), tr("Document number"), QStringLiteral("text"), 1, 64));
    fields.append(field(QStringLiteral("docIssuer"), tr("Document issuer"), QStringLiteral("text"), 1, 128));
    Field date = field(QStringLiteral("docIssueDate"), tr("Document issue date"), QStringLiteral("date"), 1, 128);
    date.format = QStringLiteral("00.00.0000;1;.");
    date.regExp = QStringLiteral("^[0-9]{2}.((0[1-9])|(1[012])).\\d{4}$");
    fields.append(date);
    fields.append(field(QStringLiteral("address"), tr("Address"), QStringLiteral("text"), 1, 256));
    fields.append(field(QStringLiteral("phone"), tr("Phone"), QStringLiteral("number"), 10, 15));
    auto *view = new PaymentFieldListView;
    fieldView = view;
    view->addPaymentFieldList(fields);

    DialogWidget *form = newDialog(tr("Payment refund"), QString(), QString());
    form->setContentWidget(view, false);
    form->setButtonText(tr("Refund money"));
    form->setHelpId(RefundHelpId);
    connect(form, &BaseWidget::buttonClicked, this, &RefundScheme::onRefundAccept);
    // Set before the form is shown, since onRefundAccept() ignores a click in any other phase.
    phase = Phase::Asking;
    showWidget(form);
}

void RefundScheme::showRefundTodayForm()
{
    LOG_FN(Log::DefaultLogger);
    ask(tr("Payment refund"), tr("Do you want to refund money?"), &RefundScheme::onRefundAccept, RefundHelpId);
}

void RefundScheme::showRefundPrintForm()
{
    LOG_FN(Log::DefaultLogger);
    ask(tr("Payment refunded"), tr("Do you want to print documents for refund?"), &RefundScheme::onRefundPrint, -1);
}

// The slot decides what "Yes" does: the refund itself or the reprint. Both check for the Asking
// phase, so this one form serves either.
void RefundScheme::ask(const QString &title, const QString &question, void (RefundScheme::*yes)(), int helpId)
{
    DialogWidget *form = newDialog(title, QStringLiteral(":/forms/question.png"), question);
    if (helpId >= 0)
        form->setHelpId(helpId);
    form->setButtonText(tr("Yes"));
    form->setLeftButtonVisible(true);
    form->setLeftButtonText(tr("No"));
    connect(form, &BaseWidget::buttonClicked, this, yes);
    connect(form, &BaseWidget::leftButtonClicked, this, &RefundScheme::onClose);
    phase = Phase::Asking;
    showWidget(form);
}

void RefundScheme::showRefundErrorForm()
{
    showMessage(tr("Not enough money for payment refund"));
    // showMessage() has just put up the general advice; this replaces it, as topping up the box
    // lets the refund go through.
    if (auto *form = qobject_cast<DialogWidget *>(processWidget))
        form->setInformativeText(tr("Add money to the cash box, then refund the payment again."));
}

void RefundScheme::showMessage(const QString &text)
{
    LOG_INFO(Log::DefaultLogger, text);
    DialogWidget *form = newDialog(tr("Payment refund"), QStringLiteral(":/error.png"), text);
    form->setInformativeText(tr("Nothing was refunded. If the payer still wants the money back, contact support."));
    form->setButtonText(tr("Close"));
    connect(form, &BaseWidget::buttonClicked, this, &RefundScheme::onClose);
    // In this phase a late "Yes" is ignored, while onClose() still ends the run.
    phase = Phase::Message;
    showWidget(form);
}

// Reads the live editor, so the form must still exist when the documents are filled. An absent
// list or an unknown name gives an empty string.
QString RefundScheme::getFieldValue(const QString &name) const
{
    if (!fieldView)
        return QString();
    AbstractPaymentFieldView *view = fieldView->getPaymentFieldViewByName(name);
    return view ? view->paymentField().value : QString();
}
