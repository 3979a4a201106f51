// How a run ends: the finish a second after a stored payment, the close and time-out of a poll
// with the one rule of when a stored payment may still be marked deleted, and the run's error,
// wait and not-saved messages.
#include "abstractpaymentprocess.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "dialogwidget.h"
#include "instanceholder.h"
#include "labelfieldview.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "utillity.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {

const int FinishDelay = 1000;

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

} // namespace

// False does not mean paid: a prepared, a checked and a paid payment all give false, so a caller
// that needs success must test for that state itself.
bool AbstractPaymentProcess::isFailed(PaymentStateCode::CodeId state)
{
    return state == PaymentStateCode::PsCheckError || state == PaymentStateCode::PsPayError
           || state == PaymentStateCode::PsCanceled;
}

bool AbstractPaymentProcess::payingRequestMayHaveLeft(const FindedPayment &stored)
{
    // A check pays nothing, whatever became of it.
    if (stored.onlyCheck)
        return false;
    // A payment to pay goes out when the handler takes it; one it put back after a failed request
    // waits again, but carries that request's result, and the request may have reached the gateway.
    const bool waiting = stored.state == PaymentStateCode::PsPrepared || stored.state == PaymentStateCode::PsPayLater;
    // A prepared payment with result Success gives false, as no request has gone out. The same
    // payment put back with RequestError gives true, and so does one in PsOk, which no longer
    // waits.
    return !waiting || stored.result != PaymentResultCode::Success;
}

bool AbstractPaymentProcess::mayBeDeleted(PaymentStateCode::CodeId state, bool payingRequestMayHaveLeft)
{
    // Marked deleted, a payment the gateway may pay would have its answer ignored: the money would
    // reach the provider while the desk shows it deleted.
    if (payingRequestMayHaveLeft)
        return false;
    // A row already marked deleted is refused too, so a second attempt ends before the store is
    // asked and reports no cash of its own.
    return state != PaymentStateCode::PsOk && state != PaymentStateCode::PsDeleted
           && state != PaymentStateCode::PsRefunded;
}

// Works with or without a running poll: on a time-out, onCheckingCheck has already stopped the
// timer, and stopTimer then does nothing.
bool AbstractPaymentProcess::stopChecking()
{
    stopTimer();
    return deleteStoredPayment(PaymentResultCode::RequestError, QStringLiteral("operation timeout"));
}

void AbstractPaymentProcess::cancelCheckedPayment()
{
    // This looks at the process's own copy of the payment. Whether the stored row may still go is
    // decided in deleteStoredPayment, which reads it afresh.
    if (!isStoredCheck())
        return;
    deleteStoredPayment(PaymentResultCode::Success, QStringLiteral("Payment rejected by operator after check"));
}

// The one way from this class to a deletion. True means the store has marked the row deleted; the
// cash that came back with it is kept for handBackText.
bool AbstractPaymentProcess::deleteStoredPayment(PaymentResultCode::CodeId result, const QString &text)
{
    // Reset before the early returns: otherwise a refused deletion would show the hand-back note
    // of an earlier one, and the operator would pay out the same cash twice.
    m_cashReturned = 0;
    const QSharedPointer<AbstractDb> db = store();
    if (payment.ptId <= 0 || !db)
        return false;
    // The row is read again because the handler may have moved the payment on since the last poll;
    // payment.state could be out of date.
    const FindedPayment stored = db->findPaymentById(payment.ptId, -1);
    // A differing id means the row was not found. Its state is then unknown, so nothing is
    // deleted.
    if (stored.ptId != payment.ptId) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Payment (id = %1) cannot be read: it is left as it is")
                                          .arg(payment.ptId));
        return false;
    }
    if (!mayBeDeleted(stored.state, payingRequestMayHaveLeft(stored))) {
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Payment (id = %1) in state %2 is left to the gateway")
                                         .arg(payment.ptId)
                                         .arg(PaymentStateCode::getCodeName(stored.state)));
        return false;
    }
    // The store fills in the cash, and it is taken over only once the deletion has succeeded.
    double cash = 0;
    if (!db->deletePayment(payment.ptId, result, text, -1, cash))
        return false;
    m_cashReturned = cash;
    return true;
}

QString AbstractPaymentProcess::handBackText() const
{
    // Judged in whole cents, so a trace of floating point asks for nothing: 0.004 rounds to 0 and
    // gives no note, 0.01 gives 1 and does.
    if (qRound64(m_cashReturned * 100) <= 0)
        return QString();
    return tr("The payment was deleted before it was sent: hand %1 back to the customer.")
        .arg(Utillity::currencyToString(userCurrencyId(), m_cashReturned, false));
}

QString AbstractPaymentProcess::withHandBack(const QString &text) const
{
    const QString note = handBackText();
    return note.isEmpty() ? text : text + QLatin1Char('\n') + note;
}

bool AbstractPaymentProcess::takeBackOnClose()
{
    // The order matters: handBackText reads the amount that stopChecking has just set. False can
    // also mean that the payment was deleted but brought no cash back.
    return isChecking() && stopChecking() && !handBackText().isEmpty();
}

QString AbstractPaymentProcess::notSavedText()
{
    return tr("The payment was not saved. Nothing was paid: try again.");
}

QString AbstractPaymentProcess::checkNotSavedText()
{
    return tr("The check could not be saved. Nothing was sent; please try again.");
}

void AbstractPaymentProcess::finishLater()
{
    // The timer is made once and reused. A second call within the second restarts it, so two calls
    // still give one processFinished.
    if (!finishTimer) {
        finishTimer = new QTimer(this);
        finishTimer->setSingleShot(true);
        // A coarse timer may fire early; the finish comes a full second after the payment.
        finishTimer->setTimerType(Qt::PreciseTimer);
        finishTimer->setInterval(FinishDelay);
        connect(finishTimer, &QTimer::timeout, this, &AbstractPaymentProcess::onFinishTimeout);
    }
    finishing = true;
    finishTimer->start();
}

void AbstractPaymentProcess::cancelFinish()
{
    // The flag is cleared as well as the timer stopped, because closeRun and onFinishTimeout go by
    // the flag.
    finishing = false;
    if (finishTimer)
        finishTimer->stop();
}

bool AbstractPaymentProcess::isFinishing() const
{
    return finishing;
}

void AbstractPaymentProcess::onFinishTimeout()
{
    // A time-out that arrives after cancelFinish must not end the run that has started since.
    if (!finishing)
        return;
    // Cleared before the signal: a slot may start the next run and call finishLater at once, and
    // clearing it afterwards would wipe out that run's finish.
    finishing = false;
    stop();
    emit processFinished(true);
}

bool AbstractPaymentProcess::closeRun()
{
    // The base stop() clears active, so closing a run that has ended returns false and emits
    // nothing.
    if (!active || finishing)
        return false;
    endRun(false);
    return true;
}

void AbstractPaymentProcess::endRun(bool ok)
{
    // Stopping comes first: a slot of processFinished that calls closeRun then finds the run
    // inactive, and no second end is signalled.
    stop();
    emit processFinished(ok);
}

Field AbstractPaymentProcess::inputField(const QString &name, const QString &caption, const QString &type,
                                         int minLength, int maxLength, bool required)
{
    Field item;
    item.name = name;
    item.caption = caption;
    item.type = type;
    item.required = required;
    item.minLength = minLength;
    item.maxLength = maxLength;
    return item;
}

bool AbstractPaymentProcess::offerPrecheck(PaymentWidget *form)
{
    const QSharedPointer<AbstractSetting> settings =
        InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    // Stays false without settings or when the value is no whole number: "1" offers the button,
    // while "0", an empty value and "yes" do not.
    bool ok = false;
    const int value = settings ? settings->value(SettingKey::printers__printPreCheck).trimmed().toInt(&ok, 10) : 0;
    if (!ok || value <= 0)
        return false;
    form->setSecondButtonText(tr("Print precheck"));
    form->setSecondButtonVisible(true);
    return true;
}

DialogWidget *AbstractPaymentProcess::newErrorForm(const QString &objectName, const QString &text,
                                                   bool closeVisible)
{
    // Created without a parent, like the other forms built below: the caller has to take it over
    // or free it.
    auto *form = new DialogWidget;
    form->setObjectName(objectName);
    form->setTitle(tr("Error"));
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(closeVisible);
    form->setButtonText(tr("Close"));
    form->setIcon(QPixmap(QStringLiteral(":/error.png")));
    // Gateway texts are data, never markup.
    form->getTextLabel()->setTextFormat(Qt::PlainText);
    form->setText(text);
    return form;
}

DialogWidget *AbstractPaymentProcess::newWaitForm(const QString &objectName)
{
    return newWaitForm(objectName, tr("Processing of payment..."), tr("Payment in process. Please, wait"), 0);
}

DialogWidget *AbstractPaymentProcess::newWaitForm(const QString &objectName, const QString &title,
                                                  const QString &text, int seconds)
{
    auto *form = new DialogWidget;
    form->setObjectName(objectName);
    form->setIcon(QPixmap(QStringLiteral(":/forms/wait.png")));
    form->setTitle(title);
    form->setText(text);
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setButtonText(tr("Close"));
    form->setWaitState(true, seconds);
    return form;
}

DialogWidget *AbstractPaymentProcess::newDialogForm(const QString &title, QWidget *content, const QString &buttonText)
{
    auto *form = new DialogWidget;
    form->setTitle(title);
    form->setContentWidget(content, false);
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    form->setButtonText(buttonText);
    return form;
}

PaymentWidget *AbstractPaymentProcess::newPaymentForm(const QString &objectName, const QString &buttonText) const
{
    auto *form = new PaymentWidget;
    form->setObjectName(objectName);
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    form->setButtonText(buttonText);
    form->setCommissionText(m_provider.getCommissionText() + QStringLiteral(". ") + m_provider.getAmountText());
    return form;
}

void AbstractPaymentProcess::showProvider(PaymentWidget *form, bool withGroup) const
{
    form->setProviderName(m_provider.getCaption(), withGroup);
    form->setProviderIcon(QPixmap(Utillity::getProviderIcon(m_provider.providerId)));
}

void AbstractPaymentProcess::addMessageRow(PaymentFieldListView *list)
{
    // showMessageRow finds this row by its object name, so the name must be the same in both
    // methods.
    auto *message = new LabelFieldView;
    message->setObjectName(QStringLiteral("payMessage"));
    message->textLabel()->setTextFormat(Qt::PlainText);
    list->addFieldView(message);
    message->hide();
}

void AbstractPaymentProcess::showMessageRow(PaymentFieldListView *list, const QString &text)
{
    if (!list)
        return;
    // A list that was never given a message row is left as it is, and the text is dropped without
    // a log entry.
    if (auto *message = list->findChild<LabelFieldView *>(QStringLiteral("payMessage"))) {
        message->textLabel()->setText(text);
        message->setVisible(!text.isEmpty());
    }
}
