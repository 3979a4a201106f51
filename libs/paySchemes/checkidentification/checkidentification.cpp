/*
 * Checks whether a phone number belongs to a person with identification level "Full" and the given
 * name, and hands that person's data on as the flow's output. The phone comes from inputData or
 * from a form; checkPhone sends the request through the shared handler, checkCommandResponse takes
 * the reply, and checkName compares the persons found. If none fits, the operator can start the
 * "identification" process, whose outcome then becomes the outcome of this flow. A non-empty
 * command.id stands for a request still open, and both the reply and the timeout are judged by it.
 * Each ending calls stop() before it emits processFinished.
 */
#include "checkidentification.h"

#include "abstracthandler.h"
#include "abstractpaymentprocess.h"
#include "dialogwidget.h"
#include "findpersonresult.h"
#include "instanceholder.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "abstractpaymentfieldview.h"
#include "response.h"
#include "utillity.h"

#include <QLabel>
#include <QPixmap>

namespace {

const int WaitSeconds = 60;
const int HelpId = 310;

// Looked up afresh on each call and possibly null, so callers test it before use.
QSharedPointer<AbstractHandler> handler()
{
    return InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler"));
}

Field makeField(const QString &name, const QString &caption, const QString &type, const QString &regExp,
                int minLength, int maxLength)
{
    Field field = AbstractPaymentProcess::inputField(name, caption, type, minLength, maxLength, true);
    field.regExp = regExp;
    return field;
}

// Both side buttons start hidden; the forms of this flow work with the main and the close button.
DialogWidget *newForm(const QString &title)
{
    auto *form = new DialogWidget;
    form->setTitle(title);
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    return form;
}

} // namespace

CheckIdentification::CheckIdentification(QObject *parent) : UserFlow(parent)
{
    command.runOrder = 0;
    command.state = 1;
}

CheckIdentification::~CheckIdentification() = default;

// Everything a former run entered or found is cleared first, so the object can run again. Null
// inputData means that the operator types the phone; otherwise the request goes out at once.
bool CheckIdentification::start()
{
    LOG_FN(Log::DefaultLogger);
    active = true;
    phone.clear();
    fname.clear();
    lname.clear();
    mname.clear();
    PersonId.clear();
    outputData = QVariant();
    if (inputData.isNull()) {
        showPhoneForm();
        return true;
    }
    readInput();
    // The waiting form has to come first: checkPhone may show the error form immediately when
    // there is no handler, and the waiting form would then replace it.
    showCheckForm();
    checkPhone();
    return true;
}

// A missing key gives an empty string. Without "fname" or "lname" the reply therefore leads to the
// name form instead of straight to checkName.
void CheckIdentification::readInput()
{
    const QVariantMap input = inputData.toMap();
    phone = input.value(QStringLiteral("phone")).toString();
    fname = input.value(QStringLiteral("fname")).toString();
    mname = input.value(QStringLiteral("mname")).toString();
    lname = input.value(QStringLiteral("lname")).toString();
    PersonId = input.value(QStringLiteral("PersonId")).toString();
}

// Drops the input, so a later start without new input asks for the phone, and cuts the handler's
// signals, so a late reply is no longer heard. outputData is left alone because it is read after
// the flow has ended.
bool CheckIdentification::stop()
{
    LOG_FN(Log::DefaultLogger);
    active = false;
    inputData = QVariant();
    if (const auto gate = handler())
        disconnect(gate.data(), nullptr, this, nullptr);
    return true;
}

// Passes on what is known so far; PersonId is still empty unless the input brought one.
void CheckIdentification::startSubProcess()
{
    LOG_FN(Log::DefaultLogger);
    if (!subProcess)
        return;
    subProcess->setInputData(convertInfoToVariant());
    subProcess->start();
}

// The output is taken over before the signal, since a listener may read it while processFinished
// is being delivered. After a failure it stays null, as start() left it.
void CheckIdentification::finishSubProcess(bool ok)
{
    LOG_INFO(Log::DefaultLogger, ok ? QStringLiteral("success") : QStringLiteral("failed"));
    stop();
    if (ok && subProcess)
        outputData = subProcess->getOutputData();
    emit processFinished(ok);
}

void CheckIdentification::showPhoneForm()
{
    LOG_FN(Log::DefaultLogger);
    phoneView = new PaymentFieldListView;
    phoneView->setObjectName(QStringLiteral("phoneView"));
    // The lengths 10 and 15 repeat the bounds of the pattern, so the two have to be changed
    // together.
    phoneView->addPaymentField(makeField(QStringLiteral("phone"), tr("Enter phone number"), QStringLiteral("number"),
                                         QStringLiteral("\\d{10,15}"), 10, 15));
    if (AbstractPaymentFieldView *editor = phoneView->getPaymentFieldViewByName(QStringLiteral("phone")))
        editor->setHint(Utillity::getPhoneDescription(), Utillity::getPhoneTooltip());
    connect(phoneView, &PaymentFieldListView::paymentFieldChanged, this, &CheckIdentification::onPhoneChanged);

    phoneForm = newForm(tr("Phone number"));
    phoneForm->setObjectName(QStringLiteral("phoneForm"));
    phoneForm->setContentWidget(phoneView, false);
    phoneForm->setButtonText(tr("Next"));
    phoneForm->setHelpId(HelpId);
    phoneForm->setButtonEnable(phoneView->isValid());
    connect(phoneForm, &BaseWidget::buttonClicked, this, &CheckIdentification::onPhoneEnterComplete);
    connect(phoneForm, &BaseWidget::closeButtonClicked, this, &CheckIdentification::onClose);
    connect(phoneForm, &BaseWidget::waitTimeout, this, &CheckIdentification::onWaitTimeout);
    showWidget(phoneForm);
}

// Keeps phone equal to the editor's text at each change, which is why onPhoneEnterComplete can
// send it without reading the form. The view has a single field, so its name does not matter.
void CheckIdentification::onPhoneChanged(QString name, QString value)
{
    Q_UNUSED(name)
    phone = value;
    if (phoneForm && phoneView)
        phoneForm->setButtonEnable(phoneView->isValid());
}

// The phone form itself becomes the waiting form here, and its waitTimeout ends the wait after
// WaitSeconds. checkForm is used only when the phone came as input.
void CheckIdentification::onPhoneEnterComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (!phoneForm || !phoneView || !phoneView->isValid())
        return;
    phoneForm->setWaitState(true, WaitSeconds);
    checkPhone();
}

// There is no close button: the wait ends with the reply, an error or the timeout.
void CheckIdentification::showCheckForm()
{
    LOG_FN(Log::DefaultLogger);
    checkForm = newForm(tr("Identification checking"));
    checkForm->setObjectName(QStringLiteral("checkForm"));
    checkForm->setText(tr("Wait for identifcation checking"));
    checkForm->setIcon(QPixmap(QStringLiteral(":/forms/wait.png")));
    checkForm->setButtonText(tr("Cheking"));
    checkForm->setCloseButtonVisible(false);
    connect(checkForm, &BaseWidget::waitTimeout, this, &CheckIdentification::onWaitTimeout);
    showWidget(checkForm);
    checkForm->setWaitState(true, WaitSeconds);
}

void CheckIdentification::checkPhone()
{
    // Kept as a member because its id is later compared with the id of each reply.
    command = Utillity::comFindPerson(objectName(), phone);
    LOG_INFO(Log::DefaultLogger, QStringLiteral("find person"));
    const auto gate = handler();
    if (!gate) {
        showErrorForm(tr("Process error"));
        return;
    }
    gate->doCommand(command);
    // Once per run: a second request must not hear every reply twice.
    connect(gate.data(), &AbstractHandler::getResponse, this, &CheckIdentification::checkCommandResponse,
            Qt::UniqueConnection);
}

// Replies to other requests arrive here too and are left untouched, not even deleted. A matching
// reply belongs to this slot, which deletes it on each path where it is not null.
void CheckIdentification::checkCommandResponse(QString commandId, Response *response)
{
    // The test for an empty id matters once the id has been cleared: a reply with an empty id
    // would otherwise count as a match.
    if (command.id.isEmpty() || commandId != command.id)
        return;
    LOG_FN(Log::DefaultLogger);
    if (const auto gate = handler())
        disconnect(gate.data(), nullptr, this, nullptr);
    // Closes the request, so a waitTimeout that comes after the reply is ignored by onWaitTimeout.
    command.id.clear();
    if (!response) {
        showErrorForm(tr("Process error"));
        return;
    }
    // The cast gives null for an absent result as well as for one of another type, so the single
    // test of result below covers both.
    const auto *result = dynamic_cast<FindPersonResult *>(response->CommandResult);
    if (response->Result.code != RequestResultCode::Success || command.type != CommandType::FindPerson || !result) {
        delete response;
        showErrorForm(tr("Process error"));
        return;
    }
    // result is reached through response, so the list has to be taken before response is deleted.
    persons = result->persons;
    delete response;
    // No person leads to the phone error; persons with both names known go straight to the
    // comparison; otherwise the operator is asked for the names.
    if (persons.isEmpty())
        showNotIdentifiedForm(tr("Number %1 is not identified").arg(phone), false);
    else if (!fname.isEmpty() && !lname.isEmpty())
        checkName();
    else
        showNameForm();
}

// Both fields need at least one character. Input that carried only a first name still brings the
// operator here, and both names have to be typed.
void CheckIdentification::showNameForm()
{
    LOG_FN(Log::DefaultLogger);
    nameView = new PaymentFieldListView;
    nameView->setObjectName(QStringLiteral("nameView"));
    nameView->addPaymentField(makeField(QStringLiteral("FirstName"), tr("Enter first name"), QStringLiteral("text"),
                                        QString(), 1, 255));
    nameView->addPaymentField(makeField(QStringLiteral("LastName"), tr("Enter last name"), QStringLiteral("text"),
                                        QString(), 1, 255));
    connect(nameView, &PaymentFieldListView::paymentFieldChanged, this, &CheckIdentification::onNameChanged);

    nameForm = newForm(tr("Check Info"));
    nameForm->setObjectName(QStringLiteral("nameForm"));
    nameForm->setContentWidget(nameView, false);
    nameForm->setButtonText(tr("Check"));
    nameForm->setHelpId(HelpId);
    nameForm->setButtonEnable(nameView->isValid());
    connect(nameForm, &BaseWidget::buttonClicked, this, &CheckIdentification::onNameEnterComplete);
    connect(nameForm, &BaseWidget::closeButtonClicked, this, &CheckIdentification::onClose);
    showWidget(nameForm);
}

// The names compared here are those given to the fields in showNameForm; renaming one side alone
// would lose what is typed.
void CheckIdentification::onNameChanged(QString name, QString value)
{
    if (name == QLatin1String("FirstName"))
        fname = value;
    else if (name == QLatin1String("LastName"))
        lname = value;
    if (nameForm && nameView)
        nameForm->setButtonEnable(nameView->isValid());
}

void CheckIdentification::onNameEnterComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (!nameView || !nameView->isValid())
        return;
    checkName();
}

// The first person with level "Full" and both names equal wins. Case is ignored, so "anna" finds
// "Anna", but a trailing space makes the names differ. A person of any other level is passed over
// even if the name fits.
void CheckIdentification::checkName()
{
    const QList<PersonInfo> candidates = persons;
    for (const PersonInfo &person : candidates) {
        if (person.idenlevel == QLatin1String("Full")
            && person.firstname.compare(fname, Qt::CaseInsensitive) == 0
            && person.lastname.compare(lname, Qt::CaseInsensitive) == 0) {
            // The stored spelling replaces the typed one, so the output carries the names as the
            // record has them.
            mname = person.middlename;
            fname = person.firstname;
            lname = person.lastname;
            PersonId = person.id;
            outputData = convertInfoToVariant();
            LOG_INFO(Log::DefaultLogger, QStringLiteral("name found"));
            stop();
            emit processFinished(true);
            return;
        }
    }
    // The call with three arguments fills all places in one pass, so a "%1" inside a typed name is
    // not replaced by a later argument.
    showNotIdentifiedForm(tr("Number %1 is not match to name %2 %3").arg(phone, fname, lname), true);
}

// Both "not identified" messages: an error with "Identify" that hands over to the identification.
void CheckIdentification::showNotIdentifiedForm(const QString &text, bool nameError)
{
    LOG_FN(Log::DefaultLogger);
    auto *form = newForm(tr("Error"));
    form->setObjectName(nameError ? QStringLiteral("nameErrorForm") : QStringLiteral("phoneErrorForm"));
    // The names come from the operator or from a parent flow: shown as they are, never as markup.
    form->getTextLabel()->setTextFormat(Qt::PlainText);
    form->setText(text);
    form->setInformativeText(tr("Press \"Identify\" to identify the client, or close the check."));
    form->setIcon(QPixmap(QStringLiteral(":/error.png")));
    form->setButtonText(tr("Identify"));
    // The flag decides the object name, the member that keeps the form and the slot for
    // "Identify"; closing ends the flow as failed in both cases.
    if (nameError) {
        nameErrorForm = form;
        connect(form, &BaseWidget::buttonClicked, this, &CheckIdentification::onNameErrorComplete);
    } else {
        phoneErrorForm = form;
        connect(form, &BaseWidget::buttonClicked, this, &CheckIdentification::onPhoneErrorComplete);
    }
    connect(form, &BaseWidget::closeButtonClicked, this, &CheckIdentification::onClose);
    showWidget(form);
}

// The phone and names reach the new process through startSubProcess, and its result comes back
// through finishSubProcess.
void CheckIdentification::onPhoneErrorComplete()
{
    LOG_FN(Log::DefaultLogger);
    addProcess(QStringLiteral("identification"));
}

void CheckIdentification::onNameErrorComplete()
{
    LOG_FN(Log::DefaultLogger);
    addProcess(QStringLiteral("identification"));
}

// A dead end for this run: the close button is hidden and the main button leads to onClose, so the
// flow finishes as failed and a new try needs a new start.
void CheckIdentification::showErrorForm(const QString &message)
{
    LOG_FN(Log::DefaultLogger);
    errorForm = newForm(tr("Error"));
    errorForm->setObjectName(QStringLiteral("errorForm"));
    errorForm->getTextLabel()->setTextFormat(Qt::PlainText);
    errorForm->setText(message);
    errorForm->setInformativeText(
        tr("Check the connection to the gateway and try again. If it keeps failing, contact support."));
    errorForm->setIcon(QPixmap(QStringLiteral(":/error.png")));
    errorForm->setButtonText(tr("Close"));
    errorForm->setCloseButtonVisible(false);
    showWidget(errorForm);
    connect(errorForm, &BaseWidget::buttonClicked, this, &CheckIdentification::onClose);
}

void CheckIdentification::onWaitTimeout()
{
    LOG_FN(Log::DefaultLogger);
    // Only the form that waits for the current request may end it.
    auto *form = qobject_cast<DialogWidget *>(sender());
    // With the id cleared the reply was already handled, and the timeout means nothing. A sender
    // that is not a DialogWidget, or none at all, gives a null form and is let through.
    if (command.id.isEmpty() || (form && form != phoneForm && form != checkForm))
        return;
    showErrorForm(tr("Operation timeout error"));
}

// stop() goes first because a listener may start the flow again from within processFinished;
// stopping afterwards would end that new run.
void CheckIdentification::onClose()
{
    LOG_FN(Log::DefaultLogger);
    stop();
    emit processFinished(false);
}

// Uses the same keys as readInput, so the map made here can serve as the input of another run. A
// key renamed in one place has to be renamed in the other.
QVariantMap CheckIdentification::convertInfoToVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("phone"), phone);
    map.insert(QStringLiteral("fname"), fname);
    map.insert(QStringLiteral("lname"), lname);
    map.insert(QStringLiteral("mname"), mname);
    map.insert(QStringLiteral("PersonId"), PersonId);
    return map;
}
