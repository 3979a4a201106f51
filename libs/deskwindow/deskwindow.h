// The operator's main window: the main-button page with the favourites, the provider catalogue
// with its group tabs, grid and search, the report page, and the host of every scheme process.
// Dialogs and process widgets are shown inside the window over a blurred snapshot of it.
#pragma once

#include "deskwindow_global.h"

#include "group.h"
#include "printablepaymentreceipt.h"
#include "provider.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class BalanceWidget;
class CashBoxOperations;
class ClickAnimationWidget;
class DialogWidget;
class Payment;
class FavoriteProvidersWidget;
class GroupsWidget;
class PaymentStatusesWidget;
class ProvidersWidget;
class QGraphicsBlurEffect;
class QToolButton;
class ReportWidget;
class SeachWidget;
class TransparentWidget;
class Ui_DeskWindow;
class UserFlow;
class UserInfo;
namespace DeviceHub {
class FiscalPrinterDevice;
}

class DESKWINDOW_EXPORT DeskWindow : public QWidget
{
    Q_OBJECT
public:
    // The host keeps the user record alive as long as the window.
    explicit DeskWindow(UserInfo *user, QWidget *parent = nullptr);
    ~DeskWindow() override;

signals:
    void closeWindow();
    void startUpdateProviders();

public slots:
    // Reloads the catalogue from the store and applies the main-button rules again.
    void updateProvidersData();

    void onProcessFinished(bool isSuccess);
    void onCreateSubProcess(QString processName);
    void onShowProcessWidget();
    void onPrintReceipt(PrintablePaymentReceipt receipt);
    // The parameter carries a provider id.
    void onProviderSelected(QString providerName);
    void onGroupSelected(int groupId);
    void onRetryPayment(qlonglong paymentId, int userId);
    void onDuplicatePayment(qlonglong paymentId, int userId);
    void onMakeCheckCopy(qlonglong paymentId, int userId);
    void onCopyRecipe(qlonglong paymentId, int userId, bool needRegister);
    void onUpdatePaymentState(qlonglong paymentId, int userId);
    void onReturnPayment(qlonglong paymentId, int userId);
    void onLogoutDialogLeftButtonClicked();
    void onLogoutDialogButtonClicked();
    void showMainPage();
    void showPaymentsPage();
    void showIdentification();
    void showCreateTransfer();
    void showBankTransfer();
    void showGrantTransfer();
    void showCardTransfer();
    void showLogoutWidget();
    void showSettings();
    void showCashBoxOperations();
    void updateBalanceWidget();
    void updatePaymentStatusesWidget();
    void updateGroupsWidget();
    void updateFavoriteProviders();
    void onSearchWidgetTextChanged(QString text);
    void onSearchWidgetOpened();
    void onSearchWidgetClosed();
    void showBack(QWidget *widget, Qt::Alignment align);
    void hideBack();
    void showPaymentReport();
    void showCashReport();
    void showProviders();
    void onShowPaymentInfo(qlonglong paymentId, int userId);
    void onShowEncashmentInfo(qlonglong operationId);
    void onShowCashRefillInfo(qlonglong operationId);
    void showErrorMessage(QString errorText);
    void onRefreshProviderClick();
    void onConfirmUpdate();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // F1 that no form took: the help of the page or form in front.
    void keyPressEvent(QKeyEvent *event) override;
    // Refuses every close; with no process running it asks whether to quit.
    void closeEvent(QCloseEvent *event) override;

private:
    void requestHelp();
    void loadProviders(QList<Provider> &providers);
    QStringList getProviderIdsByScheme(QString scheme, QList<Provider> &providers);
    bool isProviderActive(const Provider &provider) const;

    QSharedPointer<UserFlow> createProcess(const QString &name) const;
    QSharedPointer<UserFlow> createPaymentProcess(const Provider &provider) const;
    bool preparePaymentProcess(Provider provider);
    bool removeProcess(QSharedPointer<UserFlow> process) const;

    void retranslate();
    void updateButtonsFont();

    void createMainButtons();
    ClickAnimationWidget *addMainButton(const QString &objectName, const QString &icon, const QString &shortcut,
                                        void (DeskWindow::*slot)(), const char *layoutName);
    void applyButtonRules(QList<Provider> &providers, bool identificationReady);
    // The yes/no question of the logout and of the catalogue update; the window keeps no ownership.
    DialogWidget *makeQuestion(const QString &title, const QString &text);
    // The error window with what the operator can do next under the text.
    void showErrorWithAdvice(const QString &errorText, const QString &advice, const QString &title = QString());
    // Says why the program cannot end now, when a cash operation waits for its answer.
    bool refuseQuitWhileCashOut();
    // Replaces the overlay's background with a blurred picture of the window as it is now.
    void takeSnapshot();
    // Dialogs the window made itself go when the overlay drops them; process widgets stay their processes'.
    void dropOwnDialog(QWidget *next);

    // Empties the current process and cuts the window's connections to it, so that the next run of
    // the same scheme object is connected once. The widgets the run showed go.
    void dropCurrentProcess();
    // The window deletes the widget once the overlay no longer shows it and no print failure holds it.
    void retire(QWidget *widget);
    void scheduleSweep();
    void sweepRetired();
    // The stored payment, or false after an error window.
    bool findPaymentData(qlonglong paymentId, qint32 userId, Payment &payment);
    enum class PaymentAction { Repeat, Duplicate, Copy };
    void runPaymentAction(PaymentAction action, qlonglong paymentId, qint32 userId, bool needRegister);

    void printOnSystemPrinter(QString text, bool isHtml);
    void printFiscalReceipt(const QSharedPointer<DeviceHub::FiscalPrinterDevice> &device,
                            const PrintablePaymentReceipt &receipt);
    // Logs nothing itself: the caller logs on "DeviceHub" with the device's own words.
    void reportPrintFailure(const QString &reason);
    // While a printing failure is reported, what showBack is asked to show waits under it, and
    // hideBack leaves the report up (it only forgets what waited).
    bool holdUnderPrintFailure(QWidget *widget, Qt::Alignment align);
    bool keepPrintFailure();
    void onPrintFailureClosed();

    UserInfo *m_user;
    Ui_DeskWindow *ui;
    QWidget *m_form = nullptr;
    QGraphicsBlurEffect *m_blur = nullptr;
    TransparentWidget *m_overlay = nullptr;
    QTimer m_statusTimer;
    QSharedPointer<UserFlow> m_currentProcess;

    QList<Provider> m_activeProviders;
    QList<Group> m_groups;
    QStringList m_specialSchemes;
    QStringList m_loadedSchemes;

    QToolButton *m_bankTransferButton = nullptr;
    QToolButton *m_paymentsButton = nullptr;
    QToolButton *m_sendMoneyButton = nullptr;
    QToolButton *m_receiveMoneyButton = nullptr;
    QToolButton *m_moneyToCardButton = nullptr;
    QToolButton *m_identificationButton = nullptr;
    ClickAnimationWidget *m_bankTransferWrapper = nullptr;
    ClickAnimationWidget *m_paymentsWrapper = nullptr;
    ClickAnimationWidget *m_sendMoneyWrapper = nullptr;
    ClickAnimationWidget *m_receiveMoneyWrapper = nullptr;
    ClickAnimationWidget *m_moneyToCardWrapper = nullptr;
    ClickAnimationWidget *m_identificationWrapper = nullptr;

    QString m_bankTransferProviderId;
    QString m_cardTransferProviderId;
    QString m_sendMoneyProviderId;
    QString m_grantMoneyProviderId;
    bool m_grantAvailable = false;

    GroupsWidget *m_groupsWidget = nullptr;
    ProvidersWidget *m_providersWidget = nullptr;
    PaymentStatusesWidget *m_paymentStatusesWidget = nullptr;
    BalanceWidget *m_balanceWidget = nullptr;
    SeachWidget *m_searchWidget = nullptr;
    FavoriteProvidersWidget *m_favoriteProvidersWidget = nullptr;
    ReportWidget *m_reportWidget = nullptr;

    QPointer<DialogWidget> m_logoutDialog;
    QPointer<CashBoxOperations> m_cashBoxDialog;
    QPointer<QWidget> m_ownDialog;
    // What the current run showed, its sub-processes' included: any of it may be shown again while
    // the run is current, so it goes only once the run is over.
    QList<QPointer<QWidget>> m_runWidgets;
    // Ended runs' widgets and the settings and cash-box windows: deleted once neither shown nor held.
    QList<QPointer<QWidget>> m_retired;
    bool m_sweepQueued = false;
    // Renders receipt HTML for the system printer; parentless, made on first use, owned here. A
    // QPointer all the same: a sweep of the top-level windows at the program's end may come first.
    QPointer<QWidget> m_receiptView;
    QPointer<DialogWidget> m_printFailure;
    QPointer<QWidget> m_underPrintFailure;
    Qt::Alignment m_underPrintFailureAlign;
};
