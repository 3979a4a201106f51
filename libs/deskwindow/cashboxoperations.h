// The operator's cash-box window: balance, cash state of the period, cash-in and encashment (carried
// out by CashHandler), the registrator's X and Z reports, and the cash orders handed to the host for
// printing. Also the HTML builders of the cash-box report and of the orders, which the main window's
// payment tooltip reuses. Reads the store ("database") and the settings ("settings") from
// InstanceHolder and the default printer from DeviceHub::DevicesManager. GUI thread only.
#pragma once

#include "deskwindow_global.h"

#include "dialogwidget.h"
#include "printablepaymentreceipt.h"

#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <memory>

class QButtonGroup;
class QScrollArea;
class QVariantAnimation;
class Ui_CashBoxContent;
class Ui_CashBoxHeader;

namespace DeviceHub {
class FiscalPrinterDevice;
}

class DESKWINDOW_EXPORT CashBoxOperations : public DialogWidget
{
    Q_OBJECT
public:
    explicit CashBoxOperations(QWidget *parent = nullptr);
    ~CashBoxOperations() override;

    // balanceInfo true: the dealer's balance table. Otherwise the cash-box report of the current
    // period (encashmentId 0) or of that stored encashment, by operator or in summary.
    static QString getToolTip(bool balanceInfo, bool byOperator, int encashmentId);
    // The filled encashment (true) or cash-in order; empty when its template is missing or empty.
    static QString getReportText(bool isEncashment, double amount, QString person);

signals:
    void balanceChanged();
    void hideForm();
    void needPrint(PrintablePaymentReceipt receipt);
    void showError(QString errorText);
    void showCashReport();

public slots:
    void onTypeChanged(int buttonId, bool checked);
    void makeXReport();
    void makeZReport();
    void checkValues();
    void onCompleteOperation();
    void onResizeAnimationFinished();
    void onResizeAnimationChanged(QVariant value);
    void onCashinComplete(bool isSuccess);
    void onEncashmentComplete(bool isSuccess);
    void onWaitTimeout();
    void onOperationRefused(const QString &reason);

protected:
    void changeEvent(QEvent *event) override;

private:
    enum Page { CashinPage = 0, EncashmentPage = 2, BalancePage = 3, CashStatePage = 4 };

    void changeContent(int buttonId);
    void applyPageTexts();
    void startOperation();
    void stopListening();
    // Ends the operation the window waited for, whatever its outcome.
    void endOperation();
    // Runs the Z report when there is a registrator; the operator's error text when it failed.
    QString runZReport();
    QString registratorError() const;
    void printCashinReport();
    void printEncashmentReports();
    void print(const QString &document);

    std::unique_ptr<Ui_CashBoxHeader> m_header;
    std::unique_ptr<Ui_CashBoxContent> m_content;
    QWidget *m_headerWidget = nullptr;
    QWidget *m_contentWidget = nullptr;
    QWidget *m_container = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QButtonGroup *m_buttons = nullptr;
    QVariantAnimation *m_animation = nullptr;
    int m_page = BalancePage;
    int m_currency = -1;
    QSharedPointer<DeviceHub::FiscalPrinterDevice> m_fiscal;
    // The operation this window started and waits for, as the operator entered it.
    bool m_listening = false;
    QString m_inspector;
    double m_amount = 0.0;
    // A Z report ran since the operator last chose a page.
    bool m_zReportDone = false;
};
