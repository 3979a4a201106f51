// The cash-box dialog as far as the main window and the payment details use it; its pages, the
// cash orders and the cash summary come with the cash-box work.
#pragma once

#include "deskwindow_global.h"

#include "dialogwidget.h"
#include "printablepaymentreceipt.h"

class DESKWINDOW_EXPORT CashBoxOperations : public DialogWidget
{
    Q_OBJECT
public:
    explicit CashBoxOperations(QWidget *parent = nullptr);
    ~CashBoxOperations() override;

    // The cash order (true: outflow, for an encashment); empty without a template.
    static QString getReportText(bool isEncashment, double amount, QString person);
    // The cash summary of an encashment as an HTML table.
    static QString getToolTip(bool withBalance, bool byOperator, int encashmentId);

signals:
    void balanceChanged();
    void needPrint(PrintablePaymentReceipt receipt);
    void hideForm();
    void showError(QString errorText);
    void showCashReport();
};
