// Payment of a travel contract found by its number: the online check brings the holder's names and
// the sum due, the pay form offers that sum with the commission on top, and "Pay" stores the amount
// in parts within the provider's limits, one receipt each. One object serves run after run; GUI
// thread only. Money is reckoned in whole cents.
#pragma once

#include "abstractpaymentprocess.h"
#include "attribute.h"
#include "commissioncoupling.h"

#include <QList>
#include <QPointer>

class CommissionCalculatorView;
class DialogWidget;
class PaymentFieldListView;
class PaymentWidget;

class ItourScheme : public AbstractPaymentProcess
{
    Q_OBJECT

public:
    explicit ItourScheme(QObject *parent = nullptr);

    // Payments of this scheme are neither retried nor duplicated (the base refuses both).
    bool start() override;
    double minAmount() const override;
    double maxAmount() const override;

    // The parts of amount, in cents: none above maximum, none below minimum, adding up to amount.
    // Empty when the limits admit no such split (a maximum of 0 or less, a minimum above the maximum,
    // an amount below the minimum).
    static QList<qint64> splitAmount(qint64 amount, qint64 minimum, qint64 maximum);
    // The commission of the whole amount shared out over its parts in proportion to them, the odd
    // cents to the first ones: the shares add up to the commission, so the parts' provider amounts
    // add up to the whole amount's to-pay. Empty for no parts.
    static QList<qint64> splitCommission(const QList<qint64> &parts, qint64 commission);

public slots:
    void onFindFieldChanged(QString name, QString value);
    void onClose();
    void onFindClick();
    void onPayClick();
    void onPrintPrecheck();
    void onCheckingComplete() override;
    void onCheckingError(QString errorMsg) override;

private:
    enum class Phase { Idle, Finding, Checking, Paying, ErrorShown, Finishing };

    void addLabelField(const QString &caption, const QString &text);
    static QString findAttributeValue(const QString &name, const AttributeList &attributes);
    void showFindForm();
    void showErrorForm(const QString &text);
    void showPayForm(const AttributeList &attributes);
    // The largest part of amount: the provider's maximum, or the whole amount when it has none.
    qint64 partMaximum(qint64 amount) const;
    // Why the amount cannot be paid; empty when it can.
    QString amountRefusal(qint64 amount) const;
    void fillPayment(qint64 amount, qint64 commission);
    bool fromCurrentForm() const;

    QPointer<PaymentWidget> findWidget;
    QPointer<PaymentWidget> paymentWidget;
    QPointer<DialogWidget> errorWidget;
    QPointer<PaymentFieldListView> findFieldListView;
    QPointer<PaymentFieldListView> fieldListView;
    CommissionCoupling coupling;
    QPointer<CommissionCalculatorView> calculatorView;
    double maximumAmount = 0;
    Phase phase = Phase::Idle;
};
