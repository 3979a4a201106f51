// The pay-out flow: input, find, recipient checks, phone check, SMS code, online check, order.
#include "grantmoneytransfer.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "abstractsetting.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "findmoneytransferresult.h"
#include "instanceholder.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "response.h"
#include "utillity.h"

#include <QDate>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

const int InputHelpId = 140;
const int FindWait = 120;
const int CodeWait = 120;
const int CheckWait = 60;
// The code form reopens while the count of failed checks is at most 4. The fifth failure makes it
// 5, so the button on that error form ends the run instead of asking for the code again.
const int MaxAttempts = 4;
const QString RkoTemplate = QStringLiteral("../templates/ru/rko_template.html");

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

QSharedPointer<AbstractHandler> handler()
{
    return InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler"));
}

// Without a settings object the value is empty, so an order field that depends on it is filled
// with nothing instead of stopping the receipt.
QString setting(SettingKey::Id key)
{
    const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    return settings ? settings->value(key) : QString();
}

Field field(const QString &name, const QString &caption, const QString &type, int minLength, int maxLength)
{
    return AbstractPaymentProcess::inputField(name, caption, type, minLength, maxLength, true);
}

// True for control characters such as a tab, line feed or escape, and for invisible format
// characters such as zero-width and text-direction marks. An empty text has none.
bool hasControl(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    }
    return false;
}

} // namespace

GrantMoneyTransfer::GrantMoneyTransfer(QObject *parent) : AbstractPaymentProcess(parent)
{
}

GrantMoneyTransfer::~GrantMoneyTransfer() = default;

// Resets what the last run left behind, because the object is reused. The set of pending command
// ids is kept on purpose: a late reply to an earlier run's command must still be recognised and
// released in checkCommandResponse.
bool GrantMoneyTransfer::start()
{
    LOG_FN(Log::DefaultLogger);
    cancelFinish();
    payment.clear();
    outputData = QVariant();
    attempts = 0;
    amountCents = 0;
    active = true;
    showTransferInput();
    return true;
}

// Going to Idle is what silences the run: the reply, check and timeout handlers each test the
// phase first, so whatever arrives later finds nothing to act on.
bool GrantMoneyTransfer::stop()
{
    LOG_FN(Log::DefaultLogger);
    if (isChecking())
        stopChecking();
    active = false;
    phase = Phase::Idle;
    return true;
}

// Besides the close buttons, a failed phone check and used-up code attempts come here, so they end
// the run the same way.
void GrantMoneyTransfer::onClose()
{
    LOG_FN(Log::DefaultLogger);
    // One end per run: a second close, or a close after the finish began, finds the run over.
    if (phase == Phase::Idle || phase == Phase::Finishing)
        return;
    endRun(false);
}

// The variant holds its map by value, so the map is taken out, changed and put back. An invalid
// variant, as start leaves it, reads as an empty map; a name already present gets the new value.
void GrantMoneyTransfer::setValueForName(const QString &name, const QString &value, QVariant &map)
{
    QVariantMap values = map.toMap();
    values.insert(name, value);
    map = values;
}

// A missing name and an empty value both give an empty string; a caller that must tell them apart
// has to ask the map itself.
QString GrantMoneyTransfer::getValueForName(const QString &name, const QVariant &map)
{
    return map.toMap().value(name).toString();
}

// A direct call has no sender and is accepted. With a sender, the form must still exist and be the
// current one; a guarded pointer that went null is refused.
bool GrantMoneyTransfer::fromForm(QWidget *form) const
{
    // Signals of a replaced form (the host may still show it a moment) must not act on this run.
    QObject *from = sender();
    return !from || (form && from == form);
}

// Collects the four values that identify the transfer and its recipient. The number goes into the
// find command and the names are compared in findRefusal, while the phone is only passed on to the
// sub-process with the rest of outputData.
void GrantMoneyTransfer::showTransferInput()
{
    LOG_FN(Log::DefaultLogger);
    FieldList fields;
    fields.append(field(QStringLiteral("number"), tr("Transfer number"), QStringLiteral("number"), 9, 20));
    // Equal minimum and maximum lengths mean exactly 11 characters.
    fields.append(field(QStringLiteral("phone"), tr("Phone number"), QStringLiteral("number"), 11, 11));
    fields.append(field(QStringLiteral("fname"), tr("First name"), QStringLiteral("text"), 1, 255));
    fields.append(field(QStringLiteral("lname"), tr("Last name"), QStringLiteral("text"), 1, 255));
    auto *view = new PaymentFieldListView;
    inputView = view;
    view->addPaymentFieldList(fields);
    connect(view, &PaymentFieldListView::paymentFieldChanged, this, &GrantMoneyTransfer::onFieldChanged);

    DialogWidget *form = newDialogForm(tr("Transfer cashout"), view, tr("Next"));
    inputForm = form;
    form->setHelpId(InputHelpId);
    form->setButtonEnable(view->isValid());
    connect(form, &BaseWidget::buttonClicked, this, &GrantMoneyTransfer::onTranserInputComplete);
    connect(form, &BaseWidget::closeButtonClicked, this, &GrantMoneyTransfer::onClose);
    connect(form, &BaseWidget::waitTimeout, this, &GrantMoneyTransfer::onWaitTimeout);
    phase = Phase::Input;
    showWidget(form);
}

void GrantMoneyTransfer::onFieldChanged(const QString &name, const QString &value)
{
    if (phase != Phase::Input || !fromForm(inputView))
        return;
    // Unfinished values are stored too, the latest one winning. This does no harm because the
    // button stays off, and the press is refused, until the whole view is valid.
    setValueForName(name, value, outputData);
    if (inputForm && inputView)
        inputForm->setButtonEnable(inputView->isValid());
}

void GrantMoneyTransfer::onTranserInputComplete()
{
    LOG_FN(Log::DefaultLogger);
    // One find per press: a double click finds the run already finding.
    if (phase != Phase::Input || !fromForm(inputForm) || !inputView || !inputView->isValid())
        return;
    // The view could be valid without having reported a change; the find would then go out with an
    // empty number.
    if (!outputData.toMap().contains(QStringLiteral("number")))
        return;
    // The phase must change before the command is queued, since checkCommandResponse accepts a
    // find reply only while Finding. The wait also starts first, because its limit is the only end
    // for a command that could not be queued.
    phase = Phase::Finding;
    inputForm->setWaitState(true, FindWait);
    queue(Utillity::comFindMoneyTransferQuestion(objectName(), getValueForName(QStringLiteral("number"), outputData)));
}

// Makes the given command the one the run waits for. Ids of earlier commands stay in pending, so
// their replies are still taken but no longer acted on. The connection is made before the command
// is stored so the reply has a receiver, and being unique it delivers each reply once however many
// commands were queued.
void GrantMoneyTransfer::queue(const Command &next)
{
    command = next;
    const QSharedPointer<AbstractHandler> gate = handler();
    const QSharedPointer<AbstractDb> db = store();
    if (gate)
        connect(gate.data(), &AbstractHandler::getResponse, this, &GrantMoneyTransfer::checkCommandResponse,
                Qt::UniqueConnection);
    // A command that is not queued shows up as the form's wait running out.
    if (db && db->addCommand(command))
        pending.insert(command.id);
}

// Takes ownership of the replies to this object's own commands and deletes each on every path; a
// reply with an unknown id is left alone for its real receiver.
void GrantMoneyTransfer::checkCommandResponse(QString commandId, Response *response)
{
    // Replies for other receivers pass by untouched.
    if (!pending.remove(commandId))
        return;
    // With nothing outstanding the handler's signal is dropped; queue connects again for the next
    // command.
    if (pending.isEmpty()) {
        if (const QSharedPointer<AbstractHandler> gate = handler())
            disconnect(gate.data(), &AbstractHandler::getResponse, this, &GrantMoneyTransfer::checkCommandResponse);
    }
    // Both the id and the phase must match. For example, when a find has timed out, the phase is
    // Error: its late reply still matches the id but fails here, and is only released.
    const bool awaited = commandId == command.id
                         && ((command.type == CommandType::FindMoneyTransfer && phase == Phase::Finding)
                             || (command.type == CommandType::MoneyTransferCodeRemind && phase == Phase::CodeRequested));
    // A reply the run no longer waits for (closed, timed out, restarted) changes nothing.
    if (!awaited) {
        delete response;
        return;
    }
    // Cleared before the reply is handled, because handling a find can lead on through the phone
    // check to queue, which stores the next command's id here. Clearing it afterwards could wipe
    // that new id.
    command.id.clear();
    if (command.type == CommandType::FindMoneyTransfer) {
        onFindReply(response);
    } else if (!response || !response->CommandResult) {
        endWithError(tr("Get code error"));
    } else {
        LOG_INFO(Log::DefaultLogger, QStringLiteral("code remind success"));
        phase = Phase::CodeEntry;
        if (codeForm) {
            codeForm->setWaitState(false, 0);
            // The code may have been typed while the request was still running, when onCodeChanged
            // kept the button off, so its state is worked out again here.
            codeForm->setButtonEnable(codeView && codeView->isValid());
        }
    }
    delete response;
}

// Only borrows the reply; the caller deletes it. A missing reply, a missing result and a result of
// another type all count as a failed search, which is reported differently from a search that
// found nothing.
void GrantMoneyTransfer::onFindReply(Response *response)
{
    auto *result = response ? dynamic_cast<FindMoneyTransferResult *>(response->CommandResult) : nullptr;
    if (!result) {
        endWithError(tr("Transfer search error"));
        return;
    }
    transfers.parse(result->xml);
    if (transfers.isEmpty()) {
        endWithError(tr("Transfer not found"));
        return;
    }
    const QSharedPointer<AbstractDb> db = store();
    // Codes such as a document type become display texts; each distinct code is asked once.
    QHash<QString, QString> texts;
    // The display texts replace the gateway's values in place, before findRefusal runs, so the
    // control character test also covers the texts that will be printed. Every attribute value is
    // looked up, not just known codes; if one value occurs three times the store is asked once.
    for (MoneyTransferInfo &transfer : transfers) {
        for (MoneyTransferRecipientAttribute &attribute : transfer.recipient.attributes) {
            auto known = texts.constFind(attribute.value);
            if (known == texts.constEnd())
                known = texts.insert(attribute.value, db ? db->getFieldVariantValue(m_provider.providerId, attribute.value)
                                                         : attribute.value);
            attribute.value = known.value();
        }
    }
    const QString refusal = findRefusal();
    if (!refusal.isEmpty()) {
        endWithError(refusal);
        return;
    }
    LOG_INFO(Log::DefaultLogger, QStringLiteral("add process"));
    // Set before the sub-process is added, because finishSubProcess ignores an end that arrives in
    // another phase.
    phase = Phase::PhoneCheck;
    addProcess(QStringLiteral("checkidentification"));
}

// Besides judging the transfer, this fills amountCents, which the forms, the payment and the order
// use afterwards. The tests run from the data itself to the cash box to the names, and the first
// failure gives the message. Only the first transfer is looked at.
QString GrantMoneyTransfer::findRefusal()
{
    const MoneyTransferInfo &first = transfers.first();
    const MoneyTransferRecipient &person = first.recipient;
    // Gateway data stay data: texts that could drive a printer or a form are refused whole.
    QStringList texts{first.id, person.firstName, person.lastName, person.middleName, person.birthday};
    for (const MoneyTransferRecipientAttribute &attribute : person.attributes)
        texts << attribute.type << attribute.value << attribute.title;
    for (const QString &text : texts) {
        if (hasControl(text))
            return tr("The transfer data from the gateway are not valid");
    }
    // The amount is parsed only when the id is not blank. A zero or negative amount is refused, so
    // later steps can rely on a positive number of cents.
    if (first.id.trimmed().isEmpty() || !DocumentTemplate::parseCents(first.amountText, amountCents)
        || amountCents <= 0)
        return tr("The transfer data from the gateway are not valid");
    const QSharedPointer<AbstractDb> db = store();
    double inBox = 0.0;
    // Money is handed out only against a box that was read: a failed read is no empty box.
    if (!db || !db->readAmountInCashBox(inBox))
        return tr("The amount in the cash box could not be read, so the transfer cannot be paid out now");
    // Compared in whole cents to avoid rounding trouble. An amount equal to the box passes: 150000
    // cents against 1500.00 is accepted, 150001 is not. The pay-out can still be refused later,
    // when "Print" is pressed.
    if (amountCents > DocumentTemplate::cents(inBox))
        return tr("Insufficient funds to grant a transfer");
    const QString fname = getValueForName(QStringLiteral("fname"), outputData);
    const QString lname = getValueForName(QStringLiteral("lname"), outputData);
    // Only letter case is forgiven: "IVANOV" matches "Ivanov", but an extra space or a different
    // spelling does not. This must happen before the phone check, whose result replaces the
    // entered names in outputData.
    if (fname.compare(person.firstName, Qt::CaseInsensitive) != 0
        || lname.compare(person.lastName, Qt::CaseInsensitive) != 0)
        return tr("Recipient information not correct");
    return QString();
}

void GrantMoneyTransfer::startSubProcess()
{
    LOG_FN(Log::DefaultLogger);
    if (!subProcess)
        return;
    subProcess->setInputData(outputData);
    subProcess->start();
}

// Continues the run with the sub-process's result. A failed check closes the run without an error
// form; a good one leads to the code form and the SMS request.
void GrantMoneyTransfer::finishSubProcess(bool ok)
{
    LOG_INFO(Log::DefaultLogger, ok ? QStringLiteral("true") : QStringLiteral("false"));
    // A phone check that ends over a finished or restarted run changes nothing.
    if (phase != Phase::PhoneCheck)
        return;
    if (!ok) {
        onClose();
        return;
    }
    const QVariant person = subProcess ? subProcess->getOutputData() : QVariant();
    const QVariantMap values = person.toMap();
    // Each value must be a string without control characters; a number or a nested map is refused
    // as well. An empty result passes, as there is nothing to test.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.value().type() != QVariant::String || hasControl(it.value().toString())) {
            endWithError(tr("The identification data are not valid"));
            return;
        }
    }
    // From here outputData holds what the sub-process returned, no longer the input form's values;
    // later only the code is added. The form must be built before the SMS is requested, since
    // sendSmsCode gives up without one and puts the wait on it.
    outputData = person;
    showEnterCode();
    sendSmsCode();
}

// Reached in two ways: after the phone check, when sendSmsCode follows, and from the error form
// after a failed check. The second way requests no new SMS, so the operator corrects the code
// already sent.
void GrantMoneyTransfer::showEnterCode()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::PhoneCheck && phase != Phase::CheckError)
        return;
    // Only the retry is matched against its form. On the first way finishSubProcess is the caller,
    // and any sender seen then would not be the error form.
    if (phase == Phase::CheckError && !fromForm(errorForm))
        return;
    if (attempts > MaxAttempts) {
        onClose();
        return;
    }
    Field code = field(QStringLiteral("code"), tr("Enter SMS code"), QStringLiteral("number"), 6, 6);
    code.format = QStringLiteral("000000;0;*");
    FieldList fields;
    fields.append(code);
    auto *view = new PaymentFieldListView;
    codeView = view;
    view->addPaymentFieldList(fields);
    connect(view, &PaymentFieldListView::paymentFieldChanged, this, &GrantMoneyTransfer::onCodeChanged);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *label = new QLabel(tr("Transfer in the amount of %1 is ready for cashout")
                                 .arg(Utillity::currencyToString(userCurrencyId(), double(amountCents) / 100.0, true)));
    label->setObjectName(QStringLiteral("grantTransferLabel"));
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    layout->addWidget(view);

    DialogWidget *form = newDialogForm(tr("Transfer cashout"), content, tr("Cashout"));
    codeForm = form;
    form->setButtonEnable(false);
    connect(form, &BaseWidget::buttonClicked, this, &GrantMoneyTransfer::onEnterCodeComplete);
    connect(form, &BaseWidget::closeButtonClicked, this, &GrantMoneyTransfer::onClose);
    connect(form, &BaseWidget::waitTimeout, this, &GrantMoneyTransfer::onWaitTimeout);
    // A retry may be submitted as soon as the code is valid. On the first way the phase stays
    // PhoneCheck here and sendSmsCode moves it on.
    if (phase == Phase::CheckError)
        phase = Phase::CodeEntry;
    showWidget(form);
}

void GrantMoneyTransfer::sendSmsCode()
{
    LOG_FN(Log::DefaultLogger);
    if (!codeForm || transfers.isEmpty())
        return;
    // As with the find, the phase and the wait come before queue, so the reply is expected and a
    // command that was not queued still runs into the limit. The id is the gateway's own, not the
    // number typed by the operator.
    phase = Phase::CodeRequested;
    codeForm->setWaitState(true, CodeWait);
    queue(Utillity::comMoneyTransferCodeRemindQuestion(objectName(), transfers.first().id));
}

// Works while the SMS request is still running, so a code typed early is kept; only the button
// waits for CodeEntry. An incomplete code is not stored.
void GrantMoneyTransfer::onCodeChanged(const QString &name, const QString &value)
{
    if (!codeView || !codeForm || !fromForm(codeView))
        return;
    const bool valid = codeView->isValid();
    if (valid)
        setValueForName(name, value, outputData);
    codeForm->setButtonEnable(valid && phase == Phase::CodeEntry);
}

void GrantMoneyTransfer::onEnterCodeComplete()
{
    LOG_FN(Log::DefaultLogger);
    // One payment per press: a double click finds the run already checking.
    if (phase != Phase::CodeEntry || !fromForm(codeForm) || !codeView || !codeView->isValid() || transfers.isEmpty())
        return;
    const MoneyTransferInfo &first = transfers.first();
    // The payment's sum stays zero; the amount travels as a text field made from the cents, so it
    // never passes through a floating-point number.
    payment.sum = 0.0;
    FieldShortInfo amount;
    amount.name = QStringLiteral("amount");
    amount.value = DocumentTemplate::centsText(amountCents);
    amount.type = QStringLiteral("text");
    amount.caption = tr("Transfer amount");
    payment.fields = FieldShortInfoList{amount};
    m_provider.setFieldValue(QStringLiteral("number"), first.id);
    m_provider.setFieldValue(QStringLiteral("code"), getValueForName(QStringLiteral("code"), outputData));
    processChecking();
    // Without a positive id there is no stored payment to check, so the timer is stopped and the
    // run ends in an error instead of waiting.
    if (payment.ptId <= 0) {
        stopTimer();
        endWithError(tr("The pay-out was not saved. Nothing was paid out."));
        return;
    }
    phase = Phase::Checking;
    codeForm->setWaitState(true, CheckWait);
}

// A successful check pays nothing out yet; it only opens the form whose "Print" button makes the
// pay-out real.
void GrantMoneyTransfer::onCheckingComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Checking)
        return;
    showDoneForm();
}

// A refused check can be tried again, which is why the phase becomes CheckError and the button
// leads back to the code form. Other failures go through endWithError, where the button closes the
// run.
void GrantMoneyTransfer::onCheckingError(QString errorMsg)
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Checking)
        return;
    ++attempts;
    phase = Phase::CheckError;
    DialogWidget *form = newErrorForm(QString(), errorMsg);
    errorForm = form;
    form->setInformativeText(tr("Check the code with the recipient and enter it again."));
    connect(form, &BaseWidget::buttonClicked, this, &GrantMoneyTransfer::showEnterCode);
    showWidget(form);
}

// Unlike a refused code, a timeout allows no new attempt: the run ends in the final error form.
void GrantMoneyTransfer::onCheckingTimeout()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Checking)
        return;
    endWithError(tr("Operation timeout error"));
}

// Serves the input form and the code form. The phase test drops a limit that no longer matters:
// the find's wait is not switched off when its reply arrives, so it may still run out during the
// phone check.
void GrantMoneyTransfer::onWaitTimeout()
{
    LOG_FN(Log::DefaultLogger);
    QObject *from = sender();
    const bool current = !from || from == inputForm.data() || from == codeForm.data();
    if (!current || (phase != Phase::Finding && phase != Phase::CodeRequested && phase != Phase::Checking))
        return;
    // The code form's limit ends a running check as the poll limit does.
    if (isChecking())
        stopChecking();
    endWithError(tr("Operation timeout error"));
}

// The run is not over yet: in the Error phase replies and timeouts are ignored, but onClose still
// works, and the form's button uses it to end the run.
void GrantMoneyTransfer::endWithError(const QString &text)
{
    phase = Phase::Error;
    showErrorForm(text);
}

void GrantMoneyTransfer::showErrorForm(const QString &text)
{
    LOG_INFO(Log::DefaultLogger, text);
    DialogWidget *form = newErrorForm(QString(), text);
    errorForm = form;
    form->setInformativeText(tr("Check the transfer number and the recipient's data, then start the pay-out again. "
                                "If the error repeats, contact support."));
    connect(form, &BaseWidget::buttonClicked, this, &GrantMoneyTransfer::onClose);
    showWidget(form);
}

// The close, left and right buttons are hidden, leaving "Print" as the way on from a checked
// payment.
void GrantMoneyTransfer::showDoneForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = new DialogWidget;
    doneForm = form;
    form->setTitle(tr("Transfer cashout"));
    form->setText(tr("Print receipt"));
    form->setInformativeText(tr("Amount to hand out: %1")
                                 .arg(Utillity::currencyToString(userCurrencyId(), double(amountCents) / 100.0, true)));
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(false);
    form->setButtonText(tr("Print"));
    form->setIcon(QPixmap(QStringLiteral(":/done.png")));
    connect(form, &BaseWidget::buttonClicked, this, &GrantMoneyTransfer::onDoneComplete);
    phase = Phase::Done;
    showWidget(form);
}

void GrantMoneyTransfer::onDoneComplete()
{
    LOG_FN(Log::DefaultLogger);
    // One outflow, one order, one finish: a second "Print" finds the run finishing.
    if (phase != Phase::Done || !fromForm(doneForm))
        return;
    // The pay-out comes before the order: if it fails, nothing is printed and the operator sees
    // that no money may be handed out.
    if (!sendCheckedPayment()) {
        endWithError(tr("The transfer was not paid out: the cash box does not hold its amount or the "
                        "payment could not be saved."));
        return;
    }
    // Set before printing and finishing, so a second press or a close during these steps is
    // ignored.
    phase = Phase::Finishing;
    doneForm->setWaitState(true, 0);
    createPaymentReceipt(false);
    finishLater();
}

bool GrantMoneyTransfer::copyRecipe(const Payment &, bool)
{
    return false;
}

// The amount comes from the found transfer and the payment's own sum is zero, so there is no range
// for the operator to choose from; both limits are zero.
double GrantMoneyTransfer::minAmount() const
{
    return 0.0;
}

double GrantMoneyTransfer::maxAmount() const
{
    return 0.0;
}

// Prints only the plain order; a call that asks for a registered receipt does nothing. When the
// text is empty, because the template could not be read or no transfer is held, no print is
// requested and the run still finishes.
void GrantMoneyTransfer::createPaymentReceipt(bool needRegister)
{
    if (needRegister)
        return;
    PrintablePaymentReceipt receipt;
    receipt.providerName = m_provider.name.isEmpty() ? m_provider.providerId : m_provider.name;
    receipt.text = getReceiptText();
    receipt.needRegister = false;
    receipt.printOnDevice = false;
    receipt.isHtml = true;
    receipt.isSale = true;
    if (!receipt.text.isEmpty())
        emit printReceipt(receipt);
}

// A read failure is only logged; the empty text that getReceiptText checks for is what stops the
// order.
QString GrantMoneyTransfer::loadReceiptTempate()
{
    QString error;
    const QString text = readTemplate(RkoTemplate, error);
    if (!error.isEmpty())
        LOG_ERROR(Log::DefaultLogger, error);
    return text;
}

QString GrantMoneyTransfer::getReceiptText()
{
    const QString text = loadReceiptTempate();
    if (text.isEmpty() || transfers.isEmpty())
        return QString();
    const MoneyTransferInfo &t = transfers.first();
    // Passing all the names in one arg call fills the places in a single pass, so a name that
    // contains "%2" is printed as it is. Chained calls could replace it.
    const QString person = QStringLiteral("%1 %2 %3").arg(t.recipient.lastName, t.recipient.firstName,
                                                          t.recipient.middleName);
    const QString document = QStringLiteral("%1 %2").arg(t.recipient.getAttributeByType(QStringLiteral("DocumentType")).value,
                                                         t.recipient.getAttributeByType(QStringLiteral("DocumentNumber")).value);
    const QSharedPointer<AbstractDb> db = store();
    // The date is that of the stored payment, which is why the order is built after the pay-out.
    // Without a store the date is invalid: its text is empty and its day and year are 0.
    const QDate date = db ? db->findPaymentById(payment.ptId, payment.userId).postDate.date() : QDate();
    // Whole units and cents are split in integers, for the figures and the words alike: 123456
    // cents give 1234 and 56.
    const qint64 whole = amountCents / 100;
    const qint64 cents = amountCents % 100;
    const QHash<QString, QString> values{
        {QStringLiteral("dealername"), setting(SettingKey::info__dealerName)},
        {QStringLiteral("okpo"), setting(SettingKey::info__okpo)},
        {QStringLiteral("postdate"), date.toString(QStringLiteral("dd.MM.yyyy"))},
        {QStringLiteral("postday"), QString::number(date.day())},
        {QStringLiteral("postmonth"), Utillity::monthToWords(date.month())},
        {QStringLiteral("postyear"), QString::number(date.year())},
        {QStringLiteral("amount"), DocumentTemplate::centsText(amountCents)},
        {QStringLiteral("person"), person},
        {QStringLiteral("description"), tr("Payout money transfer № %1").arg(t.id)},
        {QStringLiteral("amountwords"), Utillity::intToWords(whole)},
        {QStringLiteral("amountfracwords"), Utillity::intToWords(cents)},
        {QStringLiteral("amountint"), QString::number(whole)},
        {QStringLiteral("amountfrac"), QString::number(cents)},
        {QStringLiteral("directorfunction"), setting(SettingKey::info__directorFunction)},
        {QStringLiteral("directorname"), setting(SettingKey::info__directorName)},
        {QStringLiteral("accountantname"), setting(SettingKey::info__accountantName)},
        {QStringLiteral("document"), document}};
    return DocumentTemplate::fill(text, values, true);
}
