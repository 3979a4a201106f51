// The identification of a client: the gateway's field set (loaded once per object), the operator's
// entries, a photo and the pages of a document from camera, file or scanner, joined into PDFs in the
// documents folder and sent in one identification command. Started by the main window or as the
// phone check's sub-process; input and output are the person map. GUI thread only.
//
// Photos and scans are personal data: every file the run writes lies in the documents folder,
// readable by the owner only, and the run removes exactly the files it made, never one the
// operator chose. No value or image content reaches a log.
#pragma once

#include "command.h"
#include "documentfiles.h"
#include "field.h"
#include "fieldlist.h"
#include "userflow.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class CameraForm;
class DialogWidget;
class PaymentFieldListView;
class Response;

class IdentificationScheme : public UserFlow
{
    Q_OBJECT
public:
    // Limits of a file the operator chooses, checked before anything is decoded; both admit an A4
    // colour page at 600 dpi (4961 x 7016 pixels, about 105 MB as an uncompressed bitmap).
    static constexpr qint64 MaxImageFileBytes = DocumentFiles::MaxImageFileBytes;
    static constexpr qint64 MaxImagePixels = DocumentFiles::MaxImagePixels;

    // Which file to open: the one question the image steps ask outside their forms. The program asks
    // it with QFileDialog::getOpenFileName; a test may put its own answer here.
    using OpenFileQuestion = DocumentFiles::OpenFileQuestion;
    OpenFileQuestion openFileQuestion;

    explicit IdentificationScheme(QObject *parent = nullptr);
    ~IdentificationScheme() override;

    bool start() override;
    bool stop() override;

public slots:
    void requestServer();
    void showInitForm();
    void showInputForm();
    void showResultForm();
    void showCameraForm();
    void showOpenImageForm();
    void showConfirmImageForm();
    void showScannerForm();
    void showConfirmScanForm();
    void showDocSnapshotForm();
    void onBackCameraForm();
    void onBackScan();
    void onSkipCamera();
    void onTakePhotoStep();
    void onProviderFieldChanged(QString name, QString value);
    void onClose();
    void onInputComplete();
    void onPrepareImageComplete();
    void onOpenImageComplete();
    void onResultComplete();
    void showErrorForm(QString errorMsg);
    void checkLastCommand(QString commandId, Response *response);
    void onWaitTimeout();
    void onPhotoBack();
    void onSaveScan();
    void onUseScanner();
    void onScanComplete(bool result);

private:
    void checkFields();
    // A new file path in the documents folder with the extension (".jpg", ".png", ".pdf"); never
    // the name of a file that exists.
    QString generateFileName(const QString &extension);
    QString openImageFile();
    void removeOldImageFile();
    void removeAllProcessFiles();

    void beginImageSteps();
    void showPhotoSource();
    void takeFieldSet(const FieldList &fields);
    void writeInput();
    QString documentsFolder() const;
    // Why a chosen file cannot be a page; empty when it can.
    QString refusalOf(const QString &path) const;
    // A file of this run: owner-only, and the only kind of file the run ever deletes.
    void adopt(const QString &path);
    void removeMade(const QString &path);
    QString foreignImageField() const;
    void warn(DialogWidget *form, const QString &message);
    DialogWidget *newForm(const QString &title, const QString &objectName, int helpId);
    QWidget *imageView(const QString &path);
    bool isPdf(const QString &path) const;
    // The last captured page on a confirm form, with its "Next" and "Back" buttons.
    void showLastPage(DialogWidget *form);
    QVariantMap personMap() const;

    QPointer<DialogWidget> waitForm;
    QPointer<DialogWidget> inputForm;
    QPointer<PaymentFieldListView> fieldView;
    QPointer<DialogWidget> photoForm;
    QPointer<DialogWidget> photoConfirmForm;
    QPointer<CameraForm> camera;
    QPointer<DialogWidget> documentForm;
    QPointer<DialogWidget> pageConfirmForm;
    QPointer<DialogWidget> resultForm;
    QPointer<DialogWidget> errorForm;
    QList<Field> loadedFields;
    FieldList fieldList;
    Command command;
    QStringList pages;
    QString currentImagePath;
    bool photoMode = true;
    bool scannerPresent = false;
    QString personId;
    // Files this run wrote and has not removed yet.
    DocumentFiles files;
    // A request is out and its reply not taken: only then may the waiting form time out.
    bool awaitingReply = false;
};
