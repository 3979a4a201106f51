// The prepaid electricity scheme: the operator checks a meter's account (an online check of a
// check-only payment), sees the arrears the gateway answers, takes the money and pays; the scheme
// then follows the new payment until the gateway has paid it and prints the receipt with the
// meter token. GUI thread only.
#pragma once

#include "abstractpaymentprocess.h"
#include "attribute.h"
#include "commissioncoupling.h"
#include "paymentstatecode.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class CommissionCalculatorView;
class DialogWidget;
class LabelFieldView;
class PaymentFieldListView;
class PaymentWidget;

class ElectrocityScheme : public AbstractPaymentProcess
{
    Q_OBJECT

public:
    ElectrocityScheme();

    // Journal payments of this scheme are neither retried nor duplicated (the base refuses both).
    bool start() override;
    double minAmount() const override;
    double maxAmount() const override;

    QString getReceiptText() override;
    QString loadReceiptTempate() override;

    // The forms; each call builds a new one and hands it to the host.
    void showCheckingForm();
    void showPayForm(QString text);
    void showWaitForm();
    void showErrorForm(const QString &message);

    // The arrears line of the pay form from the check answer's attributes: values escaped as
    // text, "||" and ";" as line breaks, the first value bold.
    static QString arrearsText(const QList<Attribute> &attributes);

    // The members of the JSON object in text (read as UTF-8), in ascending order of their names;
    // values that are no JSON string are empty. Empty for anything but a non-empty object.
    static QList<Attribute> parseJSON(QString text);
    // "Token: " with the token in groups, then the object's other members, one a line.
    static QString parseToken(QString text);
    // The receipt lines of the stored attributes: first the "%%attrList%%" text, second "%%sgc%%".
    static QPair<QString, QString> receiptLines(const QList<Attribute> &attributes);

public slots:
    void onCheckingFieldChanged(QString name, QString value);
    void onClose();
    void onCheckingClick();
    void onPayClick();
    void onCheckingComplete() override;
    void onCheckingError(QString errorMsg) override;
    void onCheckingCheck() override;
    void onPaymentComplete();

protected:
    // Where a run stands: a state read from the store counts only in the phase it belongs to.
    enum class Phase { Idle, Check, Checking, Pay, Paying, Paid, Error, Finished };
    Phase phase = Phase::Idle;

private:
    void pollTimedOut();
    void finish(bool ok);

    QPointer<PaymentWidget> checkWidget;
    QPointer<PaymentFieldListView> checkListView;
    QPointer<PaymentWidget> payWidget;
    QPointer<PaymentFieldListView> payListView;
    QPointer<CommissionCalculatorView> commissionCalculatorView;
    QPointer<DialogWidget> errorForm;
    QPointer<DialogWidget> waitForm;

    CommissionCoupling coupling;
};
