// The sale of a prepaid voucher of one provider: the gateway's nominations, the pay form whose
// amount the chosen nomination fixes, the stored payment polled once a second until the gateway has
// paid it, and the receipt with the voucher data (the PIN) the gateway returned. One object serves
// sale after sale; GUI thread only. The PIN never reaches a log.
#pragma once

#include "abstractpaymentprocess.h"
#include "attribute.h"
#include "command.h"
#include "commissioncoupling.h"

#include <QPointer>

class CommissionCalculatorView;
class DialogWidget;
class PaymentFieldListView;
class PaymentWidget;
class Response;

class PinScheme : public AbstractPaymentProcess
{
    Q_OBJECT

public:
    explicit PinScheme(QObject *parent = nullptr);

    // Vouchers are neither retried nor duplicated (the base refuses both); a stop leaves a voucher
    // whose pay request may be out to the gateway, its PIN to the payment statuses.
    bool start() override;
    double minAmount() const override;
    double maxAmount() const override;
    void onCheckingError(QString errorMsg) override;
    void onCheckingTimeout() override;
    QString getReceiptText() override;

    // The members of a "voucher" JSON object, in ascending key order; empty for anything else.
    static AttributeList parseJSON(const QString &text);

public slots:
    void onClose();
    void onPayClick();
    void onCheckingCheck() override;
    void onPaymentComplete();
    void onGetVouchersTimeout();
    void checkCommandResponse(QString commandId, Response *response);
    void onPayFieldChanged(QString name, QString value);

protected:
    QString storedAttributesText(const FindedPayment &stored) const override;

private:
    enum class Phase { Idle, WaitingVouchers, VouchersTimedOut, Choosing, Paying, ErrorShown, Finishing };

    void showGetVouchersForm();
    void showErrorForm(const QString &text);
    void showPayForm(const AttributeList &list);
    void showWaitForm();
    // Vouchers whose face is a positive amount in whole cents; the others are logged and dropped.
    AttributeList offered(const AttributeList &vouchers) const;
    void setNominal(const QString &face);
    // Ends the run once: a finished or closed run ignores its forms' late signals.
    void finish(bool ok);
    bool fromCurrentForm() const;

    QPointer<PaymentWidget> paymentWidget;
    QPointer<DialogWidget> errorWidget;
    QPointer<DialogWidget> waitWidget;
    QPointer<PaymentFieldListView> fieldListView;
    Command vouchersCommand;
    double nominalAmount = 0;
    CommissionCoupling coupling;
    QPointer<CommissionCalculatorView> calculatorView;
    Phase phase = Phase::Idle;
};
