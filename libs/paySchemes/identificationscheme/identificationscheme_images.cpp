// The image steps of the identification: the photo and the document pages from camera, file or
// scanner, shown for confirmation and joined into one PDF per image field in the documents folder.
// A failed snapshot, scan, join or copy adds no page and sets no field: the form says why and stays.
#include "identificationscheme.h"

#include "cameraform.h"
#include "documentfiles.h"
#include "devicesmanager.h"
#include "dialogwidget.h"
#include "log.h"
#include "utillity.h"
#include "videowidget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScroller>

namespace {

const int HelpId = 100;
const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions OwnerFolder = OwnerOnly | QFileDevice::ExeOwner;

// A name missing from the field set counts as not required, so its step can be skipped.
bool required(const FieldList &fields, const QString &name)
{
    Field field;
    return fields.getFieldByName(name, field) && field.required;
}

} // namespace

// Starts the photo step with no pages left from an earlier pass. Whether a scanner exists is asked
// once here and reused by each showing of the document form.
void IdentificationScheme::beginImageSteps()
{
    photoMode = true;
    currentImagePath.clear();
    pages.clear();
    scannerPresent = DeviceHub::DevicesManager::instance()->haveScanner();
    showPhotoSource();
}

// The camera is looked for at each visit, so one plugged in or removed meanwhile changes which
// form appears.
void IdentificationScheme::showPhotoSource()
{
    if (VideoWidget::haveCamera())
        showCameraForm();
    else
        showOpenImageForm();
}

void IdentificationScheme::showCameraForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = newForm(tr("Direct Web-Camera on person"), QStringLiteral("personCameraForm"), HelpId);
    camera = new CameraForm(form, QSize(400, 300), true);
    form->setContentWidget(camera, false);
    form->setButtonText(tr("Make Snapshot"));
    form->setLeftButtonText(tr("Back"));
    form->setLeftButtonVisible(true);
    // An optional photo can be skipped. This goes through onSkipCamera, not straight to the
    // document form, because the camera must be stopped first.
    if (!required(fieldList, QStringLiteral("photo"))) {
        form->setRightButtonText(tr("Skip"));
        form->setRightButtonVisible(true);
        connect(form, &BaseWidget::rightButtonClicked, this, &IdentificationScheme::onSkipCamera);
    }
    connect(form, &BaseWidget::buttonClicked, this, &IdentificationScheme::onPrepareImageComplete);
    connect(form, &BaseWidget::leftButtonClicked, this, &IdentificationScheme::showInputForm);
    connect(form, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    // onPrepareImageComplete puts its warnings on photoForm, so the form has to be stored before a
    // snapshot can be asked for.
    photoForm = form;
    camera->startCamera();
    showWidget(form);
}

// The photo step without a camera. Nothing needs stopping here, so Skip leads directly to the
// document form.
void IdentificationScheme::showOpenImageForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = newForm(tr("Photo"), QStringLiteral("openPhotoForm"), HelpId);
    form->setText(tr("Select client photo file"));
    form->setIcon(QPixmap(QStringLiteral(":/flip.png")));
    form->setButtonText(tr("Open photo"));
    form->setLeftButtonText(tr("Back"));
    form->setLeftButtonVisible(true);
    if (!required(fieldList, QStringLiteral("photo"))) {
        form->setRightButtonText(tr("Skip"));
        form->setRightButtonVisible(true);
        connect(form, &BaseWidget::rightButtonClicked, this, &IdentificationScheme::showScannerForm);
    }
    // The same slot serves the document form; photoMode decides there which confirmation follows.
    connect(form, &BaseWidget::buttonClicked, this, &IdentificationScheme::onOpenImageComplete);
    connect(form, &BaseWidget::leftButtonClicked, this, &IdentificationScheme::showInputForm);
    connect(form, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    photoForm = form;
    showWidget(form);
}

bool IdentificationScheme::isPdf(const QString &path) const
{
    return DocumentFiles::isPdf(path);
}

QWidget *IdentificationScheme::imageView(const QString &path)
{
    return DocumentFiles::imageView(path);
}

// Shared by both confirm forms, which connect the buttons themselves because "Back" differs
// between photo and document.
void IdentificationScheme::showLastPage(DialogWidget *form)
{
    // A PDF shows its first page, as the document form shows one.
    const QString page = pages.isEmpty() ? QString() : pages.last();
    form->setContentWidget(imageView(page), false);
    form->setButtonText(tr("Next"));
    form->setLeftButtonText(tr("Back"));
    form->setLeftButtonVisible(true);
}

// The photo has no "Add page" button: its single page goes through onSaveScan or back to the photo
// source.
void IdentificationScheme::showConfirmImageForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = newForm(tr("Photo"), QStringLiteral("photoConfirmForm"), HelpId);
    showLastPage(form);
    connect(form, &BaseWidget::buttonClicked, this, &IdentificationScheme::onSaveScan);
    connect(form, &BaseWidget::leftButtonClicked, this, &IdentificationScheme::onPhotoBack);
    connect(form, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    photoConfirmForm = form;
    showWidget(form);
}

// Entry to the document step and also the place to which "Add page" returns. The pages collected
// so far are deliberately not cleared, so the next one joins them.
void IdentificationScheme::showScannerForm()
{
    LOG_FN(Log::DefaultLogger);
    // From here on the shared slots for snapshot, file and save take their document branch.
    photoMode = false;
    auto *form = newForm(tr("Document scan"), QStringLiteral("documentForm"), HelpId);
    form->setText(tr("Select document scan file"));
    form->setIcon(QPixmap(QStringLiteral(":/scan.png")));
    form->setButtonText(tr("Open scan"));
    form->setLeftButtonText(tr("Back"));
    form->setLeftButtonVisible(true);
    // Skipping the document sends the request at once, with the photo if one was saved.
    if (!required(fieldList, QStringLiteral("docImage"))) {
        form->setRightButtonText(tr("Skip"));
        form->setRightButtonVisible(true);
        connect(form, &BaseWidget::rightButtonClicked, this, &IdentificationScheme::requestServer);
    }
    // There is one second button for two devices, and the scanner comes first: with both present
    // the camera is not offered, with neither the button stays hidden.
    if (scannerPresent) {
        form->setSecondButtonText(tr("From scanner"));
        form->setSecondButtonVisible(true);
        connect(form, &BaseWidget::secondButtonClicked, this, &IdentificationScheme::onUseScanner);
    } else if (VideoWidget::haveCamera()) {
        form->setSecondButtonText(tr("Make camera snapshot"));
        form->setSecondButtonVisible(true);
        connect(form, &BaseWidget::secondButtonClicked, this, &IdentificationScheme::showDocSnapshotForm);
    }
    connect(form, &BaseWidget::buttonClicked, this, &IdentificationScheme::onOpenImageComplete);
    // Back goes to the photo step and discards the saved photo and all collected pages.
    connect(form, &BaseWidget::leftButtonClicked, this, &IdentificationScheme::onTakePhotoStep);
    connect(form, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    documentForm = form;
    showWidget(form);
}

void IdentificationScheme::showDocSnapshotForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = newForm(tr("Direct Web-Camera on document"), QStringLiteral("documentCameraForm"), HelpId);
    camera = new CameraForm(form, QSize(530, 400), false);
    form->setContentWidget(camera, false);
    form->setButtonText(tr("Make Snapshot"));
    form->setLeftButtonText(tr("Back"));
    form->setLeftButtonVisible(true);
    connect(form, &BaseWidget::buttonClicked, this, &IdentificationScheme::onPrepareImageComplete);
    connect(form, &BaseWidget::leftButtonClicked, this, &IdentificationScheme::onBackCameraForm);
    connect(form, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    // Stored in photoForm although it shows a document, because onPrepareImageComplete warns there
    // in either mode.
    photoForm = form;
    camera->startCamera();
    showWidget(form);
}

// For example, page A, "Add page", page B, "Next" gives onSaveScan the list A, B, which becomes
// one document in that order.
void IdentificationScheme::showConfirmScanForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = newForm(tr("Document scan"), QStringLiteral("pageConfirmForm"), HelpId);
    showLastPage(form);
    form->setRightButtonText(tr("Add page"));
    form->setRightButtonVisible(true);
    connect(form, &BaseWidget::buttonClicked, this, &IdentificationScheme::onSaveScan);
    connect(form, &BaseWidget::leftButtonClicked, this, &IdentificationScheme::onBackScan);
    connect(form, &BaseWidget::rightButtonClicked, this, &IdentificationScheme::showScannerForm);
    connect(form, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    pageConfirmForm = form;
    showWidget(form);
}

// Stops the camera before the document form takes over; the pointer is null if the camera widget
// is already gone.
void IdentificationScheme::onBackCameraForm()
{
    if (camera)
        camera->stopCamera();
    showScannerForm();
}

void IdentificationScheme::onSkipCamera()
{
    if (camera)
        camera->stopCamera();
    showScannerForm();
}

// Takes back just the page shown: with A, B collected, A remains and the document form opens for
// another try.
void IdentificationScheme::onBackScan()
{
    removeOldImageFile();
    showScannerForm();
}

// The photo counterpart of onBackScan. It also follows a rejected photo, when pages is already
// empty and there is just a new picture to take.
void IdentificationScheme::onPhotoBack()
{
    removeOldImageFile();
    showPhotoSource();
}

// Besides the pages, the values of both image fields are cleared. photoMode must be true again
// before a photo form opens, or its picture would be taken for a document page.
void IdentificationScheme::onTakePhotoStep()
{
    removeAllProcessFiles();
    photoMode = true;
    showPhotoSource();
}

// Writes the reason on the form that is already open, so its buttons remain for another try; a
// form that has gone is ignored.
void IdentificationScheme::warn(DialogWidget *form, const QString &message)
{
    if (!form)
        return;
    form->getTextLabel()->setTextFormat(Qt::PlainText);
    form->setText(message);
}

// The camera is stopped after the picture has been saved. On either failure it keeps running and
// the operator can press the button again.
void IdentificationScheme::onPrepareImageComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (!camera)
        return;
    const QPixmap snapshot = camera->makeSnapshot();
    if (snapshot.isNull()) {
        warn(photoForm, tr("There is no picture from the camera yet"));
        return;
    }
    const QString path = files.saveSnapshot(snapshot);
    if (path.isEmpty()) {
        warn(photoForm, tr("The snapshot could not be saved"));
        return;
    }
    // Marks the newest picture made by the run, which removeOldImageFile compares with the page it
    // drops.
    currentImagePath = path;
    camera->stopCamera();
    pages << path;
    if (photoMode)
        showConfirmImageForm();
    else
        showConfirmScanForm();
}

QString IdentificationScheme::openImageFile()
{
    LOG_FN(Log::DefaultLogger);
    return DocumentFiles::askForFile(openFileQuestion, processWidget);
}

QString IdentificationScheme::refusalOf(const QString &path) const
{
    return DocumentFiles::refusalOf(path);
}

void IdentificationScheme::onOpenImageComplete()
{
    LOG_FN(Log::DefaultLogger);
    const QString path = openImageFile();
    // No file was chosen: the form stays as it is, without a warning.
    if (path.isEmpty())
        return;
    const QString refusal = refusalOf(path);
    if (!refusal.isEmpty()) {
        warn(photoMode ? photoForm.data() : documentForm.data(), refusal);
        return;
    }
    // The operator's own file joins the pages without adopt and without becoming currentImagePath,
    // so later clean-up leaves it on disk.
    pages << path;
    if (photoMode)
        showConfirmImageForm();
    else
        showConfirmScanForm();
}

void IdentificationScheme::onUseScanner()
{
    LOG_FN(Log::DefaultLogger);
    DeviceHub::DevicesManager *devices = DeviceHub::DevicesManager::instance();
    // Must be set before scanToFile, because onScanComplete reads the path while that call is
    // still running.
    currentImagePath = generateFileName(QStringLiteral(".png"));
    // The scan runs inside scanToFile on this thread: its result comes before the call returns.
    connect(devices, &DeviceHub::DevicesManager::scanComplete, this, &IdentificationScheme::onScanComplete);
    // No result can be expected after a failed start, so the connection goes at once and anything
    // written under the new name is removed.
    if (!devices->scanToFile(currentImagePath)) {
        disconnect(devices, nullptr, this, nullptr);
        QFile::remove(currentImagePath);
        warn(documentForm, tr("The scanner could not be started"));
    }
}

void IdentificationScheme::onScanComplete(bool result)
{
    // Cut on each result; otherwise the next scan would add a second connection and one page would
    // be taken twice.
    disconnect(DeviceHub::DevicesManager::instance(), nullptr, this, nullptr);
    // Reported success is not enough: the file must exist too, or a page without content would
    // reach the confirm form.
    if (!result || !QFileInfo(currentImagePath).isFile()) {
        QFile::remove(currentImagePath);
        warn(documentForm, tr("The scan failed"));
        return;
    }
    // Made a file of the run before it becomes a page, so that removeMade may delete it later.
    adopt(currentImagePath);
    pages << currentImagePath;
    showConfirmScanForm();
}

// Joins the pages into one file, checks it as the value of the photo or document field and moves
// on: after the photo to the document form, after the document to the request.
void IdentificationScheme::onSaveScan()
{
    LOG_FN(Log::DefaultLogger);
    if (pages.isEmpty())
        return;
    DialogWidget *shown = photoMode ? photoConfirmForm.data() : pageConfirmForm.data();
    const QString target = files.writeDocument(pages);
    // The pages are kept on failure, so pressing "Next" again repeats the attempt.
    if (target.isEmpty()) {
        warn(shown, tr("The document could not be written"));
        return;
    }
    // The joined file replaces the single pages. removeMade passes over files the operator chose,
    // so a mixed list can go through it whole.
    for (const QString &page : qAsConst(pages))
        removeMade(page);
    pages.clear();

    const QString name = photoMode ? QStringLiteral("photo") : QStringLiteral("docImage");
    Field field;
    fieldList.getFieldByName(name, field);
    // The value is tried on a copy of the field; fieldList changes after check has accepted it.
    field.value = target;
    QString error;
    if (!field.check(error)) {
        // The pages are gone by now, so a refused document has to be made anew; each error button
        // leads to the form where that starts.
        removeMade(target);
        showErrorForm(error);
        if (photoMode)
            connect(errorForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::onPhotoBack);
        else
            connect(errorForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::showScannerForm);
        return;
    }
    const QString former = fieldList.fieldValue(name);
    // Saving a field a second time would leave its earlier file behind, so that one is removed,
    // unless both names are the same.
    if (former != target)
        removeMade(former);
    fieldList.setFieldValue(name, target);
    if (photoMode)
        showScannerForm();
    else
        requestServer();
}

QString IdentificationScheme::documentsFolder() const
{
    return DocumentFiles::documentsFolder();
}

QString IdentificationScheme::generateFileName(const QString &extension)
{
    return files.newFileName(extension);
}

void IdentificationScheme::adopt(const QString &path)
{
    files.adopt(path);
}

void IdentificationScheme::removeMade(const QString &path)
{
    files.removeMade(path);
}

// Drops the last page and deletes its file if it is the newest one the run made. With pages
// scan.png, chosen.jpg and currentImagePath scan.png, chosen.jpg leaves the list but stays on
// disk, and scan.png remains a page.
void IdentificationScheme::removeOldImageFile()
{
    if (pages.isEmpty())
        return;
    const QString last = pages.takeLast();
    if (last == currentImagePath)
        removeMade(last);
}

// Resets the image part of the run: pages, both image values and the files. The values are emptied
// before the files go, so no field names a deleted file; typed entries are kept.
void IdentificationScheme::removeAllProcessFiles()
{
    pages.clear();
    for (const char *name : {"photo", "docImage"}) {
        if (!fieldList.fieldValue(QLatin1String(name)).isEmpty())
            fieldList.setFieldValue(QLatin1String(name), QString());
    }
    files.removeAllMade();
}
