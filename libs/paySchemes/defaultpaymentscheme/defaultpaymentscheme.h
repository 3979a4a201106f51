// The ordinary payment: the provider's fields, the amount with its commission both ways, the
// optional online check, the stored payment and its receipt. One object serves payment after
// payment, so every run starts by resetting what the last one left. Compiled into each scheme
// plug-in that needs it; GUI thread only.
#pragma once

#include "abstractpaymentprocess.h"
#include "commissioncoupling.h"

#include <QPointer>

class CommissionCalculatorView;
class DialogWidget;
class PaymentFieldListView;
class PaymentWidget;

class DefaultPaymentScheme : public AbstractPaymentProcess
{
    Q_OBJECT

public:
    explicit DefaultPaymentScheme(QObject *parent = nullptr);

    // False while a payment of this object is still open.
    bool start() override;
    bool stop() override;
    bool repeatPayment(const Payment &old) override;
    bool duplicatePayment(const Payment &old) override;
    double minAmount() const override;
    double maxAmount() const override;

    // Money in whole cents: every figure the scheme writes passes through here.
    static qint64 cents(double value);
    static double fromCents(qint64 cents);

public slots:
    void onPaymentWidgetButtonClicked();
    void onPaymentWidgetCloseClicked();
    void onSecondButtonClick();
    virtual void onPaymentListViewFieldChanged(const QString &name, const QString &value);
    void onCheckErrorDone();
    void onCheckingComplete() override;
    void onCheckingError(QString errorMsg) override;
    void onCheckingTimeout() override;

protected:
    virtual void updatePaymentWidgetButton();
    // The commission from the provider's; variants add what their fields carry.
    virtual void configureCalculators();

    void createPaymentWidget();
    void showErrorForm(const QString &text);

    // A new run begins: the finish still pending from the run before is dropped.
    void cancelPendingFinish();
    // The steps of repeat and duplicate after the start, which a variant may run its own way.
    bool repeatAfterStart(const Payment &old, bool started);
    bool duplicateAfterStart(const Payment &old, bool started);

    CommissionCoupling coupling;
    // The forms belong to the host once shown: it may delete a replaced one.
    QPointer<DialogWidget> errorForm;
    QPointer<PaymentWidget> paymentWidget;
    QPointer<PaymentFieldListView> paymentListView;
    QPointer<CommissionCalculatorView> commissionCalculatorView;
    bool checkPassed = false;
    bool precheckMode = false;

private:
    enum class Phase { Idle, Entering, Checking, ErrorShown, Finishing };

    bool fromCurrentForm() const;
    void buildPayment();
    void refuse(const QString &text);
    void showNotSaved();
    // A retry whose original amount (in cents) the provider's range no longer admits.
    void refuseRepeat(qint64 amount);
    void rebuildForm();

    Phase phase = Phase::Idle;
    // After a refusal the form comes back as it was, a passed check included.
    bool keepCheckOnReturn = false;
};
