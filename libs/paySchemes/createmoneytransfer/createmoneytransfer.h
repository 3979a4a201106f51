// Takes a money transfer from a client: the sender's phone is checked in a sub-process, then the
// transfer's fields with the checked phone and a comment, then the amount with its commission; the
// transfer is stored once as an ordinary payment (the payment queue sends it) and its receipt
// printed. Money in whole cents. One object serves every transfer; GUI thread only.
#pragma once

#include "abstractpaymentprocess.h"
#include "commissioncoupling.h"

#include <QPointer>

class CommissionCalculatorView;
class DialogWidget;
class PaymentFieldListView;
class PaymentWidget;

class CreateMoneyTransfer : public AbstractPaymentProcess
{
    Q_OBJECT

public:
    explicit CreateMoneyTransfer(QObject *parent = nullptr);

    bool start() override;
    bool stop() override;
    void startSubProcess() override;
    void finishSubProcess(bool ok) override;
    // Transfers are neither retried nor duplicated (the base refuses both).
    double minAmount() const override;
    double maxAmount() const override;

public slots:
    void onProviderFieldChanged(const QString &name, const QString &value);
    void onClose();
    void onInputComplete();
    void onEnterSumComplete();
    void onDoneComplete();
    void onPrintPrecheck();

protected:
    void showInputForm();
    void showEnterSum();
    void showDoneForm();

private:
    enum class Phase { Idle, PersonCheck, Input, Sum, Done, Finishing };

    bool fromForm(QWidget *form) const;
    // The sum form's figures filled into the payment when they can be accepted or prechecked;
    // otherwise false, the reason shown.
    bool takeSum();
    void fillPayment();
    void showMessage(const QString &text);

    QPointer<PaymentWidget> dataForm;
    QPointer<PaymentFieldListView> fieldList;
    QPointer<PaymentWidget> sumForm;
    QPointer<DialogWidget> doneDialog;
    QPointer<DialogWidget> messageDialog;
    CommissionCoupling coupling;
    QPointer<CommissionCalculatorView> calculatorView;
    Phase phase = Phase::Idle;
};
