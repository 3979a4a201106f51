// The report page of the main window: the payments history and the cash flow. This stand-in holds
// what the window calls and listens to; the reports themselves come with the report page's work.
#pragma once

#include "deskwindow_global.h"

#include <QWidget>

class DESKWINDOW_EXPORT ReportWidget : public QWidget
{
    Q_OBJECT
public:
    enum ReportMode { PaymentReport = 0, CashReport = 1 };
    Q_ENUM(ReportMode)

    explicit ReportWidget(QWidget *parent = nullptr);

    void prepareToShow(ReportMode mode);

signals:
    void showPaymentInfo(qlonglong paymentId, qint32 userId);
    void showEncashmentInfo(qlonglong operationId);
    void showCashRefillInfo(qlonglong operationId);
    void closeReport();
};
