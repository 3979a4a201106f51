// Payment to a provider that needs the payer's passport and contract: the provider's fields, each
// document captured page by page from scanner, camera or file and joined into one PDF in the
// documents folder (its path the value of "passcan" or "docscan"), the sum with its commission and
// the stored payment with its receipt. The document files follow the shared file rules of
// DocumentFiles. One object serves run after run; GUI thread only. Money in whole cents.
#pragma once

#include "abstractpaymentprocess.h"
#include "commissioncoupling.h"
#include "documentfiles.h"

#include <QPointer>
#include <QStringList>

class CameraForm;
class CommissionCalculatorView;
class DialogWidget;
class PaymentFieldListView;
class PaymentWidget;

class CarPriceScheme : public AbstractPaymentProcess
{
    Q_OBJECT

public:
    explicit CarPriceScheme(QObject *parent = nullptr);

    // Payments of this scheme are neither retried nor duplicated (the base refuses both).
    bool start() override;
    bool stop() override;
    double minAmount() const override;
    double maxAmount() const override;

    // Which file to open; the program asks with the file dialog, a test answers itself.
    DocumentFiles::OpenFileQuestion openFileQuestion;

public slots:
    void onFieldsChanged(QString name, QString value);
    void onEnterSumComplete();
    void onSkipScan();
    void onSelectScan();
    void onSaveScan();
    void onBackScan();
    void onAddPage();
    void onUseCamera();
    void onUseScanner();
    void onScanComplete(bool result);
    void onMakeSnapshot();
    void onCloseCameraForm();
    void onBackCameraForm();
    void onPrintPrecheck();
    void onClose();
    void onFieldsComplete();

private:
    enum class Phase { Idle, Fields, Capture, Sum, ErrorShown, Finishing };

    void showFieldsForm();
    void showEnterSum();
    void showScannerForm();
    QString openScanFile();
    void showCameraForm();
    void showConfirmScanForm();
    void showErrorForm(const QString &text);
    // The capture form on screen gets the reason a page or a document was not made.
    void warn(const QString &text);
    void nextDocument();
    void refuseSum(const QString &text);
    void fillPayment();
    // Why a document the payment names cannot be sent; empty when all can.
    QString documentsRefusal() const;
    QString documentField() const;
    bool fromCurrentForm() const;

    QPointer<PaymentWidget> fieldsWidget;
    QPointer<PaymentWidget> sumWidget;
    QPointer<DialogWidget> errorWidget;
    QPointer<DialogWidget> scanChoiceWidget;
    QPointer<DialogWidget> confirmWidget;
    QPointer<DialogWidget> cameraWidget;
    QPointer<PaymentFieldListView> fieldListView;
    CommissionCoupling coupling;
    QPointer<CommissionCalculatorView> calculatorView;
    QPointer<CameraForm> cameraForm;
    bool passportStep = false;
    const bool multiPage = true;
    const bool cameraAllowed = true;
    bool scannerPresent = false;
    QStringList pages;
    QString capturePath;

    DocumentFiles files;
    Phase phase = Phase::Idle;
};
