// The document steps: the passport, then the contract, each from pages chosen from a file, scanned
// or snapped, confirmed one by one and joined into one PDF in the documents folder. A failed
// snapshot, scan, join or copy adds no page and sets no field: the form says why and stays.
#include "carpricescheme.h"

#include "cameraform.h"
#include "devicesmanager.h"
#include "dialogwidget.h"
#include "field.h"
#include "log.h"
#include "videowidget.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

// The step flag alone decides which provider field is meant, so the lookup in showScannerForm and
// the check and store in onSaveScan name the same document.
QString CarPriceScheme::documentField() const
{
    return passportStep ? QStringLiteral("passcan") : QStringLiteral("docscan");
}

// The text goes to the log in either case, but to a form only if one of the three capture forms is
// the current processWidget. The pointers of earlier forms may still be set or already null, hence
// the comparison.
void CarPriceScheme::warn(const QString &text)
{
    DialogWidget *form = nullptr;
    for (DialogWidget *candidate : {scanChoiceWidget.data(), confirmWidget.data(), cameraWidget.data()}) {
        if (candidate && candidate == processWidget)
            form = candidate;
    }
    LOG_INFO(Log::DefaultLogger, text);
    if (!form)
        return;
    // Plain text keeps a character such as "<" in the message from being read as markup.
    form->getTextLabel()->setTextFormat(Qt::PlainText);
    form->setText(text);
}

// Offers the ways to get one page. The main button opens a file; the left one is the scanner if
// one was found in onFieldsComplete, otherwise the camera. With both attached only the scanner is
// offered; with neither the left button stays hidden. The pages collected so far are kept, which
// is what lets onAddPage come back here.
void CarPriceScheme::showScannerForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = new DialogWidget;
    form->setObjectName(QStringLiteral("scanChoiceForm"));
    scanChoiceWidget = form;
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    form->setButtonText(tr("Select scan image file"));
    form->setIcon(QPixmap(QStringLiteral(":/scan.png")));
    connect(form, &BaseWidget::closeButtonClicked, this, &CarPriceScheme::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &CarPriceScheme::onSelectScan);
    form->setTitle(passportStep ? tr("Passport scan") : tr("Contract scan"));
    form->setText(passportStep ? tr("Select scan image file of passport") : tr("Select scan image file of contract"));
    Field field;
    m_provider.fields.getFieldByName(documentField(), field);
    // A required document gets no "Skip" button, so its step is left forward only through
    // onSaveScan.
    if (!field.required) {
        form->setRightButtonText(tr("Skip"));
        form->setRightButtonVisible(true);
        connect(form, &BaseWidget::rightButtonClicked, this, &CarPriceScheme::onSkipScan);
    }
    if (scannerPresent) {
        form->setLeftButtonText(tr("From scanner"));
        form->setLeftButtonVisible(true);
        connect(form, &BaseWidget::leftButtonClicked, this, &CarPriceScheme::onUseScanner);
    } else if (cameraAllowed && VideoWidget::haveCamera()) {
        form->setLeftButtonText(tr("Make camera snapshot"));
        form->setLeftButtonVisible(true);
        connect(form, &BaseWidget::leftButtonClicked, this, &CarPriceScheme::onUseCamera);
    }
    phase = Phase::Capture;
    showWidget(form);
}

QString CarPriceScheme::openScanFile()
{
    LOG_FN(Log::DefaultLogger);
    return DocumentFiles::askForFile(openFileQuestion, processWidget);
}

// A chosen file joins the pages under its own path and capturePath is not set to it; that
// difference tells onBackScan not to delete it. An empty answer from the dialog leaves the form as
// it was.
void CarPriceScheme::onSelectScan()
{
    if (phase != Phase::Capture || !fromCurrentForm())
        return;
    const QString path = openScanFile();
    if (path.isEmpty())
        return;
    const QString refusal = DocumentFiles::refusalOf(path);
    if (!refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    pages << path;
    showConfirmScanForm();
}

// Reserves a file name, listens for the outcome and only then starts the scan. The unique
// connection keeps a second press from making onScanComplete run twice for one signal.
void CarPriceScheme::onUseScanner()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Capture || !fromCurrentForm())
        return;
    DeviceHub::DevicesManager *devices = DeviceHub::DevicesManager::instance();
    capturePath = files.newFileName(QStringLiteral(".png"));
    if (capturePath.isEmpty()) {
        warn(tr("The documents folder cannot be written"));
        return;
    }
    // The scan may run inside scanToFile: its outcome can come before the call returns.
    connect(devices, &DeviceHub::DevicesManager::scanComplete, this, &CarPriceScheme::onScanComplete,
            Qt::UniqueConnection);
    // A refused start must also drop the connection, or a later scanComplete meant for something
    // else would be taken as this page.
    if (!devices->scanToFile(capturePath)) {
        disconnect(devices, nullptr, this, nullptr);
        QFile::remove(capturePath);
        warn(tr("The scanner could not be started"));
    }
}

// Disconnects before anything else, so one request takes one outcome. An outcome that comes after
// the run has left the capture phase adds no page.
void CarPriceScheme::onScanComplete(bool result)
{
    disconnect(DeviceHub::DevicesManager::instance(), nullptr, this, nullptr);
    if (phase != Phase::Capture)
        return;
    // Reported success is not enough: without a file at capturePath the page list would name
    // something that cannot be shown or joined.
    if (!result || !QFileInfo(capturePath).isFile()) {
        QFile::remove(capturePath);
        warn(tr("The scan failed"));
        return;
    }
    // The device wrote this file, so it has to be handed to files explicitly; snapshots and joined
    // documents come out of calls on files itself.
    files.adopt(capturePath);
    pages << capturePath;
    showConfirmScanForm();
}

void CarPriceScheme::onUseCamera()
{
    if (phase != Phase::Capture || !fromCurrentForm())
        return;
    showCameraForm();
}

// The phase stays Capture, as set by showScannerForm; onMakeSnapshot refuses to work in any other.
void CarPriceScheme::showCameraForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = new DialogWidget;
    form->setObjectName(QStringLiteral("documentCameraForm"));
    cameraWidget = form;
    cameraForm = new CameraForm(form, QSize(530, 400), false);
    form->setTitle(tr("Direct Web-Camera on document"));
    form->setLeftButtonText(tr("Back"));
    form->setLeftButtonVisible(true);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    form->setButtonText(tr("Make Snapshot"));
    form->setContentWidget(cameraForm, false);
    connect(form, &BaseWidget::closeButtonClicked, this, &CarPriceScheme::onCloseCameraForm);
    connect(form, &BaseWidget::buttonClicked, this, &CarPriceScheme::onMakeSnapshot);
    connect(form, &BaseWidget::leftButtonClicked, this, &CarPriceScheme::onBackCameraForm);
    cameraForm->startCamera();
    showWidget(form);
}

// Both failures return with the camera still running, so the user can simply press again. It is
// stopped once the picture has been saved.
void CarPriceScheme::onMakeSnapshot()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Capture || !fromCurrentForm() || !cameraForm)
        return;
    const QPixmap snapshot = cameraForm->makeSnapshot();
    if (snapshot.isNull()) {
        warn(tr("There is no picture from the camera yet"));
        return;
    }
    const QString path = files.saveSnapshot(snapshot);
    if (path.isEmpty()) {
        warn(tr("The snapshot could not be saved"));
        return;
    }
    // Marks the newest page as made by this run, which onBackScan needs to recognise it.
    capturePath = path;
    cameraForm->stopCamera();
    pages << path;
    showConfirmScanForm();
}

// Pages confirmed earlier stay in the list; only the camera is given up.
void CarPriceScheme::onBackCameraForm()
{
    if (!fromCurrentForm())
        return;
    if (cameraForm)
        cameraForm->stopCamera();
    showScannerForm();
}

// The camera stops before onClose decides about the run. As this slot runs on the camera form's
// signal, sender() inside onClose still names that form.
void CarPriceScheme::onCloseCameraForm()
{
    if (cameraForm)
        cameraForm->stopCamera();
    onClose();
}

// Previews the last page only. With pages a and b it shows b: "Back" drops b, "Add page" keeps
// both and returns to the choice, "Proceed" joins both.
void CarPriceScheme::showConfirmScanForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = new DialogWidget;
    form->setObjectName(QStringLiteral("pageConfirmForm"));
    confirmWidget = form;
    form->setTitle(tr("Document scan"));
    form->setLeftButtonText(tr("Back"));
    form->setLeftButtonVisible(true);
    form->setCloseButtonVisible(true);
    form->setButtonText(tr("Proceed"));
    connect(form, &BaseWidget::closeButtonClicked, this, &CarPriceScheme::onClose);
    connect(form, &BaseWidget::leftButtonClicked, this, &CarPriceScheme::onBackScan);
    connect(form, &BaseWidget::buttonClicked, this, &CarPriceScheme::onSaveScan);
    if (multiPage) {
        form->setRightButtonText(tr("Add page"));
        form->setRightButtonVisible(true);
        connect(form, &BaseWidget::rightButtonClicked, this, &CarPriceScheme::onAddPage);
    }
    // A PDF shows its first page too.
    const QString page = pages.isEmpty() ? QString() : pages.last();
    form->setContentWidget(DocumentFiles::imageView(page), false);
    showWidget(form);
}

void CarPriceScheme::onAddPage()
{
    if (phase != Phase::Capture || !fromCurrentForm())
        return;
    showScannerForm();
}

// Serves the confirmation form and the error form after a failed field check. In the second case
// onSaveScan has already emptied the pages, so nothing is removed and the document starts again;
// showScannerForm sets the phase back to Capture.
void CarPriceScheme::onBackScan()
{
    if ((phase != Phase::Capture && phase != Phase::ErrorShown) || !fromCurrentForm())
        return;
    if (!pages.isEmpty()) {
        const QString last = pages.takeLast();
        // Only a page this run made is deleted; a chosen file stays where it is.
        if (last == capturePath)
            files.removeMade(last);
    }
    showScannerForm();
}

void CarPriceScheme::onSaveScan()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Capture || !fromCurrentForm() || pages.isEmpty())
        return;
    const QString folder = QFileInfo(DocumentFiles::documentsFolder()).absoluteFilePath();
    const QString first = pages.first();
    QString target;
    // A PDF that already lies in the documents folder is the document itself.
    if (DocumentFiles::isPdf(first) && QFileInfo(first).absolutePath() == folder)
        target = first;
    else
        target = files.writeDocument(pages);
    // The pages are still in the list here, so "Proceed" can be pressed again.
    if (target.isEmpty()) {
        warn(tr("The document could not be written"));
        return;
    }
    // The target may itself be one of the pages; it has to outlast this loop because the provider
    // field will name it.
    for (const QString &page : qAsConst(pages)) {
        if (page != target)
            files.removeMade(page);
    }
    // Cleared before the check, so neither a refused document nor the next one inherits these
    // pages.
    pages.clear();

    // The check runs on a local field; the provider's value changes only after it has passed.
    Field field;
    m_provider.getFieldByName(documentField(), field);
    field.value = target;
    QString error;
    if (!field.check(error)) {
        // A refused document is removed if it was written just now, but not if it is the PDF the
        // user chose.
        if (target != first)
            files.removeMade(target);
        showErrorForm(error);
        // errorWidget is set inside showErrorForm, so the connection has to follow that call.
        connect(errorWidget, &BaseWidget::buttonClicked, this, &CarPriceScheme::onBackScan);
        return;
    }
    m_provider.setFieldValue(documentField(), target);
    nextDocument();
}

void CarPriceScheme::onSkipScan()
{
    if (phase != Phase::Capture || !fromCurrentForm())
        return;
    // Pages may already be waiting if the user came through "Add page"; left in the list they
    // would end up in the next document.
    pages.clear();
    nextDocument();
}

// The order is passport, contract, sum: the first call clears the flag and shows the choice again
// for "docscan", the second goes on to the sum form.
void CarPriceScheme::nextDocument()
{
    if (passportStep) {
        passportStep = false;
        showScannerForm();
    } else {
        showEnterSum();
    }
}

// The button is left unconnected because each caller sends it elsewhere: to onBackScan after a
// refused document, to showEnterSum after a refused sum, to onClose when the payment was not
// stored. ErrorShown makes the slots that need Capture or Sum ignore further presses.
void CarPriceScheme::showErrorForm(const QString &text)
{
    LOG_FN(Log::DefaultLogger);
    DialogWidget *form = newErrorForm(QStringLiteral("errorForm"), text);
    form->setInformativeText(tr("Press \"Close\" to go back, correct what the message names and try again."));
    errorWidget = form;
    phase = Phase::ErrorShown;
    showWidget(errorWidget);
}
