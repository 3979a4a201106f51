// The identification flow: field set, input form, the request and its reply, the closing forms.
// The image steps are in identificationscheme_images.cpp.
#include "identificationscheme.h"

#include "abstracthandler.h"
#include "abstractpaymentfieldview.h"
#include "devicesmanager.h"
#include "dialogwidget.h"
#include "identificationresult.h"
#include "instanceholder.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "response.h"
#include "utillity.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>

namespace {

// Handed to the waiting form, whose waitTimeout signal leads to onWaitTimeout.
const int WaitSeconds = 60;
const int HelpId = 100;

// Looked up at each use instead of being stored; the result may be null, so callers test it.
QSharedPointer<AbstractHandler> handler()
{
    return InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler"));
}

} // namespace

IdentificationScheme::IdentificationScheme(QObject *parent) : UserFlow(parent)
{
    // These values last until the first request, where requestServer replaces the whole command.
    command.runOrder = 0;
    command.state = 1;
    openFileQuestion = DocumentFiles::fileDialogQuestion();
}

IdentificationScheme::~IdentificationScheme() = default;

// Without a loaded field set the run begins by asking the gateway for one, and checkLastCommand
// opens the input form when it arrives. Later runs of the same object skip that request and go
// straight to the form.
bool IdentificationScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    active = true;
    outputData = QVariant();
    personId.clear();
    pages.clear();
    currentImagePath.clear();
    if (loadedFields.isEmpty()) {
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Start loading fields"));
        requestServer();
        return true;
    }
    // A new copy of the loaded definitions, so entries of an earlier run are gone before the input
    // is written over it.
    fieldList = FieldList(loadedFields);
    writeInput();
    showInputForm();
    return true;
}

// Ends the run but keeps loadedFields for the next start. Files are not touched here: onClose
// removes them itself, and a successful reply has already done so.
bool IdentificationScheme::stop()
{
    active = false;
    // A waiting form that is still open then has no request left to time out.
    awaitingReply = false;
    inputData = QVariant();
    if (const auto gate = handler())
        disconnect(gate.data(), nullptr, this, nullptr);
    disconnect(DeviceHub::DevicesManager::instance(), nullptr, this, nullptr);
    return true;
}

// Needs fieldList to be filled already, since the input map's keys are used as field names. Null
// input leaves the values the gateway delivered.
void IdentificationScheme::writeInput()
{
    if (inputData.isNull())
        return;
    const QVariantMap input = inputData.toMap();
    for (auto it = input.constBegin(); it != input.constEnd(); ++it)
        fieldList.setFieldValue(it.key(), it.value().toString());
}

// The gateway's field set as the form can show it: nameless fields and second fields of one name
// are dropped (a value could reach only the first of them).
void IdentificationScheme::takeFieldSet(const FieldList &fields)
{
    loadedFields.clear();
    QSet<QString> names;
    for (const Field &field : fields) {
        // The first field of a name wins: phone, a nameless one, fname, phone gives phone, fname.
        if (field.name.isEmpty() || names.contains(field.name))
            continue;
        names.insert(field.name);
        loadedFields.append(field);
    }
}

// Common base of the forms here. Side buttons start hidden, so a caller that wants one must show
// it, and a negative helpId such as -1 sets no help.
DialogWidget *IdentificationScheme::newForm(const QString &title, const QString &objectName, int helpId)
{
    auto *form = new DialogWidget;
    form->setObjectName(objectName);
    form->setTitle(title);
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    // Texts may carry gateway captions, file names and entered values: never markup.
    form->getTextLabel()->setTextFormat(Qt::PlainText);
    if (helpId >= 0)
        form->setHelpId(helpId);
    return form;
}

// Serves both to load the field set and to send the filled fields; the command is built the same
// way, and checkLastCommand tells the two apart by whether loadedFields is empty.
void IdentificationScheme::requestServer()
{
    // Checked before the command is built, so no path from elsewhere gets into it.
    const QString foreign = foreignImageField();
    if (!foreign.isEmpty()) {
        showErrorForm(tr("The file of field \"%1\" was not made by this identification and is not sent")
                          .arg(foreign));
        connect(errorForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::showInputForm);
        return;
    }
    showInitForm();
    command = Utillity::comIdentification(objectName(), fieldList);
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Command load fields sended"));
    const auto gate = handler();
    if (!gate) {
        showErrorForm(tr("Operation failed"));
        connect(errorForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::onClose);
        return;
    }
    // Set after the handler is known to exist: the error above belongs to a request that never
    // went out, and its waiting form must not report a time-out as well.
    awaitingReply = true;
    gate->doCommand(command);
    // One connection per run, however many requests it sends.
    connect(gate.data(), &AbstractHandler::getResponse, this, &IdentificationScheme::checkLastCommand,
            Qt::UniqueConnection);
}

// An image value names a file whose content goes to the gateway: only files this run made qualify,
// never a path that came with the input or with the field set.
QString IdentificationScheme::foreignImageField() const
{
    for (const Field &field : fieldList) {
        if (field.type == QLatin1String("image") && !field.value.isEmpty() && !files.isMade(field.value))
            return field.caption.isEmpty() ? field.name : field.caption;
    }
    // An empty result reliably means none, because takeFieldSet dropped nameless fields and so the
    // name can stand in for a missing caption.
    return QString();
}

// The form is kept in waitForm because onWaitTimeout compares the sender with it.
void IdentificationScheme::showInitForm()
{
    LOG_FN(Log::DefaultLogger);
    waitForm = newForm(tr("Initialization"), QStringLiteral("waitForm"), -1);
    waitForm->setText(tr("Wait for identification process"));
    waitForm->setIcon(QPixmap(QStringLiteral(":/forms/wait.png")));
    waitForm->setButtonText(tr("Next"));
    connect(waitForm, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    connect(waitForm, &BaseWidget::waitTimeout, this, &IdentificationScheme::onWaitTimeout);
    showWidget(waitForm);
    waitForm->setWaitState(true, WaitSeconds);
}

// Sorts a reply into one of four ways on: failure, field set received, person identified, or
// fields still missing. A matching response is deleted here on each path.
void IdentificationScheme::checkLastCommand(QString commandId, Response *response)
{
    // A reply to another command is left alone and not deleted. An empty id means that no request
    // of ours is open.
    if (command.id.isEmpty() || commandId != command.id)
        return;
    LOG_FN(Log::DefaultLogger);
    awaitingReply = false;
    if (const auto gate = handler())
        disconnect(gate.data(), nullptr, this, nullptr);
    if (!response) {
        showErrorForm(tr("Operation failed"));
        connect(errorForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::onClose);
        return;
    }
    // With the id gone, a repeated reply to the same command is dropped by the test at the top.
    command.id.clear();
    const auto *result = dynamic_cast<IdentificationResult *>(response->CommandResult);
    // A reply without its result says nothing either way: an error now beats a time-out later.
    if (response->Result.code != RequestResultCode::Success || command.type != CommandType::Identification
        || !result) {
        delete response;
        showErrorForm(tr("Process error"));
        connect(errorForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::onClose);
        return;
    }
    // The result belongs to the response, so both values are copied before the delete.
    const FieldList missing = result->fields;
    const QString person = result->personId;
    delete response;

    // No field set yet means that this reply answers the loading request, whatever else it
    // carries.
    if (loadedFields.isEmpty()) {
        takeFieldSet(missing);
        LOG_INFO(Log::DefaultLogger, QStringLiteral("fields loaded"));
        fieldList = FieldList(loadedFields);
        writeInput();
        showInputForm();
    } else if (!person.isEmpty()) {
        LOG_INFO(Log::DefaultLogger, QStringLiteral("identification complete"));
        // Sent: the images named by the fields go, values stay for the output's sake.
        files.removeAllMade();
        personId = person;
        showResultForm();
    } else {
        // For example, one field with the caption Phone and one without a caption named fname end
        // the message with "Phone, fname".
        QStringList captions;
        for (const Field &field : missing)
            captions << (field.caption.isEmpty() ? field.name : field.caption);
        showErrorForm(tr("Some required fields not set: ") + captions.join(QStringLiteral(", ")));
        // Clears the two image values along with the files, so photo and document must be made
        // again; the typed entries stay in fieldList and reappear in the form.
        removeAllProcessFiles();
        connect(errorForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::showInputForm);
    }
}

// Builds the view anew from fieldList each time, which is why entries survive a trip to the image
// steps or an error form and back.
void IdentificationScheme::showInputForm()
{
    LOG_FN(Log::DefaultLogger);
    fieldView = new PaymentFieldListView;
    fieldView->setObjectName(QStringLiteral("fieldView"));
    fieldView->setMinVisibleFields(4);
    fieldView->addPaymentFieldList(fieldList);
    // Captions and their error texts come from the gateway: shown as text, never as markup.
    for (QLabel *label : fieldView->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    connect(fieldView, &PaymentFieldListView::paymentFieldChanged, this,
            &IdentificationScheme::onProviderFieldChanged);
    // The field set need not contain a phone field, in which case there is no editor to give a
    // hint to.
    if (AbstractPaymentFieldView *editor = fieldView->getPaymentFieldViewByName(QStringLiteral("phone")))
        editor->setHint(Utillity::getPhoneDescription(), Utillity::getPhoneTooltip());

    inputForm = newForm(tr("Identification"), QStringLiteral("inputForm"), HelpId);
    inputForm->setContentWidget(fieldView, false);
    inputForm->setButtonText(tr("Next"));
    connect(inputForm, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    connect(inputForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::onInputComplete);
    // Comes after both inputForm and fieldView are set, so "Next" has its right state before the
    // form appears.
    checkFields();
    showWidget(inputForm);
}

// Keeps fieldList in step with the editor on each change; requests and rebuilt forms read the
// list, not the view.
void IdentificationScheme::onProviderFieldChanged(QString name, QString value)
{
    fieldList.setFieldValue(name, value);
    checkFields();
}

// Both pointers turn null when their widget is destroyed, so a late change signal finds either a
// live form or nothing to do.
void IdentificationScheme::checkFields()
{
    if (inputForm && fieldView)
        inputForm->setButtonEnable(fieldView->isValid());
    else if (inputForm)
        inputForm->setButtonEnable(false);
}

void IdentificationScheme::onInputComplete()
{
    if (!fieldView || !fieldView->isValid())
        return;
    // Without a photo there are no image steps; the gateway's answer to the fields decides.
    if (!fieldList.haveField(QStringLiteral("photo")))
        requestServer();
    else
        beginImageSteps();
}

void IdentificationScheme::showResultForm()
{
    LOG_FN(Log::DefaultLogger);
    resultForm = newForm(tr("Thank you"), QStringLiteral("resultForm"), -1);
    resultForm->setText(tr("Identification complete"));
    resultForm->setIcon(QPixmap(QStringLiteral(":/done.png")));
    resultForm->setButtonText(tr("Finish"));
    // Finish is then the way out, and it leads through onResultComplete, which fills the output.
    resultForm->setCloseButtonVisible(false);
    connect(resultForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::onResultComplete);
    showWidget(resultForm);
}

void IdentificationScheme::onResultComplete()
{
    LOG_FN(Log::DefaultLogger);
    // Output and stopped state are in place before the signal, so a receiver can read the result
    // or start a new run at once.
    outputData = personMap();
    stop();
    emit processFinished(true);
}

// The output as the caller gets it: four entered values under their field names, and the gateway's
// id under PersonId.
QVariantMap IdentificationScheme::personMap() const
{
    QVariantMap map;
    for (const char *key : {"phone", "fname", "lname", "mname"})
        map.insert(QLatin1String(key), fieldList.fieldValue(QLatin1String(key)));
    map.insert(QStringLiteral("PersonId"), personId);
    return map;
}

// Leaves the button unconnected: each caller must connect errorForm's buttonClicked afterwards to
// say where the flow goes on. The close button is hidden, so without that connection the operator
// could not leave the form.
void IdentificationScheme::showErrorForm(QString errorMsg)
{
    LOG_FN(Log::DefaultLogger);
    errorForm = newForm(tr("Error"), QStringLiteral("errorForm"), -1);
    errorForm->setText(errorMsg);
    errorForm->setInformativeText(tr("Check the client's data and start the identification again. "
                                     "If the error repeats, contact support."));
    errorForm->setIcon(QPixmap(QStringLiteral(":/error.png")));
    errorForm->setButtonText(tr("Close"));
    errorForm->setCloseButtonVisible(false);
    showWidget(errorForm);
}

void IdentificationScheme::onWaitTimeout()
{
    // A form whose request was answered meanwhile has nothing to time out.
    if (!awaitingReply || sender() != waitForm.data())
        return;
    LOG_FN(Log::DefaultLogger);
    showErrorForm(tr("Operation timeout error"));
    connect(errorForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::onClose);
}

// Ends the run as failed. Connections are cut first, so no reply or scan can arrive while the
// files are being removed, and outputData stays null from start.
void IdentificationScheme::onClose()
{
    LOG_FN(Log::DefaultLogger);
    stop();
    removeAllProcessFiles();
    emit processFinished(false);
}
