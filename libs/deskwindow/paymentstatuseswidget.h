// The panel of the operator's payments of the day: filter buttons (all, in process, in error), a
// help and a settings button, and the tiles, newest on top. The main window loads it; it merges
// each loaded list into the tiles it shows, animating what is new once the first load is done.
#pragma once

#include "deskwindow_global.h"
#include "paymentprocessstatus.h"

#include "findedpayment.h"

#include <QList>
#include <QWidget>

class ButtonPaymentsStatus;
class QButtonGroup;
class QSignalMapper;
class StatusesContainerWidget;
class Ui_PaymentStatusesWidget;

class DESKWINDOW_EXPORT PaymentStatusesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentStatusesWidget(QWidget *parent = nullptr);
    ~PaymentStatusesWidget() override;

    void updatePaymentStatusWidgets(QList<FindedPayment> &payments);
    bool isItemVisible(PaymentProcessStatus::StatusId status) const;
    void setStatusesLoaded();
    void retranslate();

    int currentFilter() const { return filter; }
    StatusesContainerWidget *statusesContainer() const { return container; }

    // The help page of the panel.
    static constexpr int HelpId = 80;

signals:
    void showPaymentInfo(qlonglong paymentId, qint32 userId);
    void showSettings();

public slots:
    void filterPaymentWidgets(int status);
    void showHelp();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui_PaymentStatusesWidget *ui;
    QButtonGroup *filterGroup;
    ButtonPaymentsStatus *allButton;
    ButtonPaymentsStatus *processingButton;
    ButtonPaymentsStatus *errorButton;
    QSignalMapper *filterMapper;
    StatusesContainerWidget *container;
    int filter = 0;
    bool statusesLoaded = false;
};
