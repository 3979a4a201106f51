// The image steps of the identification: the photo and the document pages from camera, file or
// scanner, shown for confirmation and joined into one PDF per image field in the documents folder.
// A failed snapshot, scan, join or copy adds no page and sets no field: the form says why and stays.
#include "identificationscheme.h"

#include "cameraform.h"
#include "customscrollarea.h"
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

bool required(const FieldList &fields, const QString &name)
{
    Field field;
    return fields.getFieldByName(name, field) && field.required;
}

} // namespace

void IdentificationScheme::beginImageSteps()
{
    photoMode = true;
    currentImagePath.clear();
    pages.clear();
    scannerPresent = DeviceHub::DevicesManager::instance()->haveScanner();
    showPhotoSource();
}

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
    if (!required(fieldList, QStringLiteral("photo"))) {
        form->setRightButtonText(tr("Skip"));
        form->setRightButtonVisible(true);
        connect(form, &BaseWidget::rightButtonClicked, this, &IdentificationScheme::onSkipCamera);
    }
    connect(form, &BaseWidget::buttonClicked, this, &IdentificationScheme::onPrepareImageComplete);
    connect(form, &BaseWidget::leftButtonClicked, this, &IdentificationScheme::showInputForm);
    connect(form, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    photoForm = form;
    camera->startCamera();
    showWidget(form);
}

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
    connect(form, &BaseWidget::buttonClicked, this, &IdentificationScheme::onOpenImageComplete);
    connect(form, &BaseWidget::leftButtonClicked, this, &IdentificationScheme::showInputForm);
    connect(form, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    photoForm = form;
    showWidget(form);
}

bool IdentificationScheme::isPdf(const QString &path) const
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("pdf");
}

// The page at path: a PDF as the scan picture with its path, anything else in the image view.
QWidget *IdentificationScheme::imageView(const QString &path)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("imageLabel"));
    QPixmap pixmap;
    if (pixmap.load(path)) {
        label->setPixmap(pixmap);
        label->resize(pixmap.size());
    }
    auto *area = new CustomScrollArea;
    area->setObjectName(QStringLiteral("imageView"));
    area->setAlignment(Qt::AlignHCenter);
    area->setWidget(label);
    QScroller::grabGesture(area, QScroller::TouchGesture);
    return area;
}

void IdentificationScheme::showConfirmImageForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = newForm(tr("Photo"), QStringLiteral("photoConfirmForm"), HelpId);
    const QString page = pages.isEmpty() ? QString() : pages.last();
    if (isPdf(page)) {
        // A PDF photo is shown as the document form shows one: the picture and the path.
        form->setIcon(QPixmap(QStringLiteral(":/scan.png")));
        form->setText(page);
    } else {
        form->setContentWidget(imageView(page), false);
    }
    form->setButtonText(tr("Next"));
    form->setLeftButtonText(tr("Back"));
    form->setLeftButtonVisible(true);
    connect(form, &BaseWidget::buttonClicked, this, &IdentificationScheme::onSaveScan);
    connect(form, &BaseWidget::leftButtonClicked, this, &IdentificationScheme::onPhotoBack);
    connect(form, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    photoConfirmForm = form;
    showWidget(form);
}

void IdentificationScheme::showScannerForm()
{
    LOG_FN(Log::DefaultLogger);
    photoMode = false;
    auto *form = newForm(tr("Document scan"), QStringLiteral("documentForm"), HelpId);
    form->setText(tr("Select document scan file"));
    form->setIcon(QPixmap(QStringLiteral(":/scan.png")));
    form->setButtonText(tr("Open scan"));
    form->setLeftButtonText(tr("Back"));
    form->setLeftButtonVisible(true);
    if (!required(fieldList, QStringLiteral("docImage"))) {
        form->setRightButtonText(tr("Skip"));
        form->setRightButtonVisible(true);
        connect(form, &BaseWidget::rightButtonClicked, this, &IdentificationScheme::requestServer);
    }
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
    photoForm = form;
    camera->startCamera();
    showWidget(form);
}

void IdentificationScheme::showConfirmScanForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *form = newForm(tr("Document scan"), QStringLiteral("pageConfirmForm"), HelpId);
    const QString page = pages.isEmpty() ? QString() : pages.last();
    if (isPdf(page)) {
        form->setIcon(QPixmap(QStringLiteral(":/scan.png")));
        form->setText(page);
    } else {
        form->setContentWidget(imageView(page), false);
    }
    form->setButtonText(tr("Next"));
    form->setLeftButtonText(tr("Back"));
    form->setLeftButtonVisible(true);
    form->setRightButtonText(tr("Add page"));
    form->setRightButtonVisible(true);
    connect(form, &BaseWidget::buttonClicked, this, &IdentificationScheme::onSaveScan);
    connect(form, &BaseWidget::leftButtonClicked, this, &IdentificationScheme::onBackScan);
    connect(form, &BaseWidget::rightButtonClicked, this, &IdentificationScheme::showScannerForm);
    connect(form, &BaseWidget::closeButtonClicked, this, &IdentificationScheme::onClose);
    pageConfirmForm = form;
    showWidget(form);
}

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

void IdentificationScheme::onBackScan()
{
    removeOldImageFile();
    showScannerForm();
}

void IdentificationScheme::onPhotoBack()
{
    removeOldImageFile();
    showPhotoSource();
}

void IdentificationScheme::onTakePhotoStep()
{
    removeAllProcessFiles();
    photoMode = true;
    showPhotoSource();
}

void IdentificationScheme::warn(DialogWidget *form, const QString &message)
{
    if (!form)
        return;
    form->getTextLabel()->setTextFormat(Qt::PlainText);
    form->setText(message);
}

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
    const QString path = generateFileName(QStringLiteral(".jpg"));
    if (path.isEmpty() || !snapshot.save(path, "JPEG")) {
        QFile::remove(path);
        warn(photoForm, tr("The snapshot could not be saved"));
        return;
    }
    adopt(path);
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
    if (!openFileQuestion)
        return QString();
    const QString path = openFileQuestion(processWidget, tr("Select file"),
                                          QStringLiteral("Images (*.png *.bmp *.jpg *.jpeg *.tif *.tiff *.svg *.pdf)"));
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

// Checked before a byte is decoded: a small PNG may claim 100,000 x 100,000 pixels.
QString IdentificationScheme::refusalOf(const QString &path) const
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.size() > MaxImageFileBytes)
        return tr("The file %1 is too large").arg(name);
    if (isPdf(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.read(5) != "%PDF-")
            return tr("The file %1 is not a PDF document").arg(name);
        return QString();
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxImagePixels)
        return tr("The picture in the file %1 is too large").arg(name);
    if (!size.isValid() || !reader.canRead())
        return tr("The file %1 is not a readable image").arg(name);
    return QString();
}

void IdentificationScheme::onOpenImageComplete()
{
    LOG_FN(Log::DefaultLogger);
    const QString path = openImageFile();
    if (path.isEmpty())
        return;
    const QString refusal = refusalOf(path);
    if (!refusal.isEmpty()) {
        warn(photoMode ? photoForm.data() : documentForm.data(), refusal);
        return;
    }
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
    currentImagePath = generateFileName(QStringLiteral(".png"));
    // The scan runs inside scanToFile on this thread: its result comes before the call returns.
    connect(devices, &DeviceHub::DevicesManager::scanComplete, this, &IdentificationScheme::onScanComplete);
    if (!devices->scanToFile(currentImagePath)) {
        disconnect(devices, nullptr, this, nullptr);
        QFile::remove(currentImagePath);
        warn(documentForm, tr("The scanner could not be started"));
    }
}

void IdentificationScheme::onScanComplete(bool result)
{
    disconnect(DeviceHub::DevicesManager::instance(), nullptr, this, nullptr);
    if (!result || !QFileInfo(currentImagePath).isFile()) {
        QFile::remove(currentImagePath);
        warn(documentForm, tr("The scan failed"));
        return;
    }
    adopt(currentImagePath);
    pages << currentImagePath;
    showConfirmScanForm();
}

void IdentificationScheme::onSaveScan()
{
    LOG_FN(Log::DefaultLogger);
    if (pages.isEmpty())
        return;
    DialogWidget *shown = photoMode ? photoConfirmForm.data() : pageConfirmForm.data();
    const QString target = generateFileName(QStringLiteral(".pdf"));
    // A PDF first page is the document itself (later pages are dropped); it is copied, so that the
    // run never sends, nor later deletes, the operator's own file.
    const bool written = !target.isEmpty()
                         && (isPdf(pages.first()) ? QFile::copy(pages.first(), target)
                                                  : Utillity::convertImagesToPDF(pages, target));
    if (!written) {
        QFile::remove(target);
        warn(shown, tr("The document could not be written"));
        return;
    }
    adopt(target);
    for (const QString &page : qAsConst(pages))
        removeMade(page);
    pages.clear();

    const QString name = photoMode ? QStringLiteral("photo") : QStringLiteral("docImage");
    Field field;
    fieldList.getFieldByName(name, field);
    field.value = target;
    QString error;
    if (!field.check(error)) {
        removeMade(target);
        showErrorForm(error);
        if (photoMode)
            connect(errorForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::onPhotoBack);
        else
            connect(errorForm, &BaseWidget::buttonClicked, this, &IdentificationScheme::showScannerForm);
        return;
    }
    const QString former = fieldList.fieldValue(name);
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
    return Utillity::getWritablePath() + QStringLiteral("documents");
}

QString IdentificationScheme::generateFileName(const QString &extension)
{
    const QString folder = documentsFolder();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder)) {
            LOG_ERROR(Log::DefaultLogger, QStringLiteral("Cannot create the documents folder"));
            return QString();
        }
        QFile::setPermissions(folder, OwnerFolder);
    }
    // The second stays the name's resolution; a suffix keeps two captures of one second apart.
    const QString base = folder + QStringLiteral("/img_")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    QString path = base + extension;
    for (int n = 1; QFileInfo::exists(path) || madeFiles.contains(path); ++n)
        path = base + QLatin1Char('_') + QString::number(n) + extension;
    return path;
}

void IdentificationScheme::adopt(const QString &path)
{
    QFile::setPermissions(path, OwnerOnly);
    madeFiles.insert(path);
}

void IdentificationScheme::removeMade(const QString &path)
{
    if (path.isEmpty() || !madeFiles.contains(path))
        return;
    if (QFile::exists(path) && !QFile::remove(path)) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Cannot remove a document file of the identification"));
        return;
    }
    madeFiles.remove(path);
}

void IdentificationScheme::removeOldImageFile()
{
    if (pages.isEmpty())
        return;
    const QString last = pages.takeLast();
    if (last == currentImagePath)
        removeMade(last);
}

void IdentificationScheme::removeAllProcessFiles()
{
    pages.clear();
    for (const char *name : {"photo", "docImage"}) {
        if (!fieldList.fieldValue(QLatin1String(name)).isEmpty())
            fieldList.setFieldValue(QLatin1String(name), QString());
    }
    const QSet<QString> made = madeFiles;
    for (const QString &path : made)
        removeMade(path);
}
