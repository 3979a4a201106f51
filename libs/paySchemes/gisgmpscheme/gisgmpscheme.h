// The state payment scheme: the operator finds the open bills of an identity document (an online
// check of a check-only payment carrying the document type and number), picks one bill and pays
// exactly its amount plus commission; the payment is stored for the handler, its receipt printed
// and the run ends a second later without waiting for the gateway. GUI thread only.
#pragma once

#include "billinfo.h"
#include "gisgmpbills.h"

#include "abstractpaymentprocess.h"
#include "commissioncoupling.h"
#include "fieldlist.h"

#include <QPointer>
#include <QString>

class CommissionCalculatorView;
class DialogWidget;
class LabelFieldView;
class PaymentFieldListView;
class PaymentWidget;

class GisgmpScheme : public AbstractPaymentProcess
{
    Q_OBJECT

public:
    GisgmpScheme();

    // Journal payments of this scheme are neither retried nor duplicated (the base refuses both).
    bool start() override;
    double minAmount() const override;
    double maxAmount() const override;

    // The forms; each call builds a new one and hands it to the host.
    void showFindForm();
    // The bills of a search answer, or the error form when it holds none.
    void showSearchAnswer(const QList<Attribute> &attributes);
    void showInfoForm();
    void showBillInfo(const BillInfo &bill);
    void showPayForm();
    void showErrorForm(const QString &message);

public slots:
    void onFindFieldChanged(QString name, QString value);
    void onPayFieldChanged(QString name, QString value);
    void onInfoFieldChanged(QString name, QString value);
    void onClose();
    void onFindClick();
    void onNextClick();
    void onPayClick();
    void onPrintPrecheck();
    void onCheckingComplete() override;
    void onCheckingError(QString errorMsg) override;

protected:
    // Where a run stands: a click or an answer counts only in the phase it belongs to.
    enum class Phase { Idle, Find, Searching, Choosing, Pay, Paid, Error, Finished };
    Phase phase = Phase::Idle;

    LabelFieldView *addLabelField(QString caption, QString text);

private:
    // False (and a message on the pay form) when the amount on the pay form is not the chosen
    // bill's total or the bill cannot be paid.
    bool payableAmount(double &amount, double &toPay);
    // The pay form's bill taken into the payment record, as the pay and precheck steps share it;
    // false when a click does not belong to the pay form or the bill cannot be paid. A pay on a
    // bill of nothing ends the run.
    bool takeBill(bool paying);
    void finish(bool ok);

    QPointer<PaymentWidget> findWidget;
    QPointer<PaymentFieldListView> findListView;
    QPointer<PaymentWidget> infoWidget;
    QPointer<PaymentFieldListView> infoListView;
    QPointer<LabelFieldView> billDateLabel;
    QPointer<LabelFieldView> chargeAmountLabel;
    QPointer<LabelFieldView> billForLabel;
    QPointer<LabelFieldView> treasureBranchLabel;
    QPointer<PaymentWidget> payWidget;
    QPointer<PaymentFieldListView> payListView;
    QPointer<CommissionCalculatorView> commissionCalculatorView;
    QPointer<DialogWidget> errorForm;

    GisgmpBills bills;
    QString selectedBillNumber;
    double smallestAmount = 0;
    double largestAmount = 0;
    // The chosen bill's charge could not be read as money that may be paid.
    bool chargeRefused = false;
    // The chosen bill names its own amount; without one it is paid within the provider's limits.
    bool billHasCharge = false;
    // The provider's catalogue fields as the host handed them over; the run's own lists are
    // copied from here, since the provider's list carries the entered values.
    FieldList catalogueFields;

    CommissionCoupling coupling;
};
