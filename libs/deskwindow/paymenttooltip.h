// The details of a stored payment, an encashment or a cash-in, shown over the main window. For a
// payment: its fields, amounts, status, date, operator and an editable comment, with the actions
// that fit its display group; for the cash records: their figures and the printing of their orders.
#pragma once

#include "deskwindow_global.h"
#include "paymentprocessstatus.h"

#include "cashrefillinfo.h"
#include "dialogwidget.h"
#include "encashment.h"
#include "findedpayment.h"
#include "printablepaymentreceipt.h"

class LineEditFieldView;
class PaymentFieldListView;
class SmartLayout;

class DESKWINDOW_EXPORT PaymentTooltip : public DialogWidget
{
    Q_OBJECT
public:
    explicit PaymentTooltip(QWidget *parent = nullptr);
    ~PaymentTooltip() override;

    void setPayment(FindedPayment payment);
    void setEncashment(qlonglong id);
    void setCashRefill(qlonglong id);
    void setStatus(PaymentProcessStatus::StatusId status);
    QWidget *createField(QString caption, QString text, QString color);

    PaymentProcessStatus::StatusId status() const { return m_status; }
    // The status text and colour of a display group; empty for Other. Each colour is the group's own,
    // darkened until it reads on the dialog's white.
    static QString statusText(PaymentProcessStatus::StatusId status);
    static QString statusColor(PaymentProcessStatus::StatusId status);
    // The group's name on the status field ("paymentStatus"), by which a skin colours the status for
    // its own ground; empty for Other.
    static QString statusName(PaymentProcessStatus::StatusId status);

signals:
    void closeTooltip();
    void retryPayment(qlonglong paymentId, qint32 userId);
    void duplicatePayment(qlonglong paymentId, qint32 userId);
    void makeCheckCopy(qlonglong paymentId, qint32 userId);
    void updatePaymentState(qlonglong paymentId, qint32 userId);
    void returnPayment(qlonglong paymentId, qint32 userId);
    void printText(PrintablePaymentReceipt text);

public slots:
    void onCloseClick();
    void onLeftButtonClick();
    void onRightButtonClick();
    void onEncashmentLeftClick();
    void onEncashmentRightClick();
    void onCashRefillLeftClick();

private:
    void printCashDocument(const QString &text);

    SmartLayout *layout;
    PaymentFieldListView *fieldListView;
    PaymentProcessStatus::StatusId m_status = PaymentProcessStatus::Other;
    qlonglong paymentId = 0;
    qint32 userId = 0;
    QString comment;
    LineEditFieldView *commentView = nullptr;
    Encashment encashment;
    CashRefillInfo cashRefill;
};
