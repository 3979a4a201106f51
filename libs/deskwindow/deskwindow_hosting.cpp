// The main window as the host of scheme processes: the scheme choice for a provider, the current
// process and its sub-processes, their widgets over the window, and the dialogs and reports that
// the window opens. Each run connects the window to a scheme object once: the plug-in objects are
// reused for every run, and a connection left from an earlier run would deliver twice.
#include "deskwindow.h"

#include "abstractpaymentprocess.h"
#include "balancewidget.h"
#include "cashboxoperations.h"
#include "groupswidget.h"
#include "paymentstatuseswidget.h"
#include "reportwidget.h"
#include "settingswidget.h"
#include "ui_deskwindow.h"
#include "userflow.h"

#include "abstractdb.h"
#include "instanceholder.h"
#include "log.h"
#include "pluginsmanager.h"
#include "transparentwidget.h"

#include <QTimer>

namespace {

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

QString restartAdvice()
{
    return DeskWindow::tr("Try again. If the error repeats, restart the program or contact support.");
}

} // namespace

QSharedPointer<UserFlow> DeskWindow::createProcess(const QString &name) const
{
    LOG_INFO(Log::DefaultLogger, name);
    InstanceHolder *registry = InstanceHolder::instance();
    if (!registry->haveName(name))
        registry->put(name, PluginsSystem::PluginsManager::instance()->plugin(name));
    QSharedPointer<UserFlow> process = registry->get<UserFlow>(name);
    if (!process)
        return process;
    const auto db = store();
    process->setUserId(db ? db->getActiveUserId() : -1);
    connect(process.data(), &UserFlow::processFinished, this, &DeskWindow::onProcessFinished, Qt::UniqueConnection);
    connect(process.data(), &UserFlow::createSubProcess, this, &DeskWindow::onCreateSubProcess, Qt::UniqueConnection);
    connect(process.data(), &UserFlow::showProcessWidget, this, &DeskWindow::onShowProcessWidget, Qt::UniqueConnection);
    return process;
}

QSharedPointer<UserFlow> DeskWindow::createPaymentProcess(const Provider &provider) const
{
    LOG_INFO(Log::DefaultLogger, provider.providerId);
    QSharedPointer<UserFlow> process;
    const QString ownScheme = provider.providerId.toLower();
    if (m_loadedSchemes.contains(ownScheme)) {
        process = createProcess(ownScheme);
    } else {
        for (const QString &scheme : provider.schemes) {
            if (m_loadedSchemes.contains(scheme.toLower())) {
                process = createProcess(scheme.toLower());
                break;
            }
        }
    }
    if (!process)
        return process;
    if (auto payment = process.dynamicCast<AbstractPaymentProcess>()) {
        const auto db = store();
        payment->setUserCurrencyId(db ? db->getActiveUserCurrencyId() : -1);
        payment->setProvider(provider);
        connect(payment.data(), &AbstractPaymentProcess::printReceipt, this, &DeskWindow::onPrintReceipt,
                Qt::UniqueConnection);
    }
    return process;
}

bool DeskWindow::removeProcess(QSharedPointer<UserFlow> process) const
{
    LOG_FN(Log::DefaultLogger);
    return !process || process->stop();
}

void DeskWindow::dropCurrentProcess()
{
    // Only the window's own connections: a parent flow may still listen to its sub-process.
    if (m_currentProcess)
        disconnect(m_currentProcess.data(), nullptr, this, nullptr);
    m_currentProcess.reset();
    for (const QPointer<QWidget> &widget : qAsConst(m_runWidgets))
        retire(widget);
    m_runWidgets.clear();
}

void DeskWindow::retire(QWidget *widget)
{
    if (widget && !m_retired.contains(widget))
        m_retired << widget;
    scheduleSweep();
}

void DeskWindow::scheduleSweep()
{
    if (m_sweepQueued || m_retired.isEmpty())
        return;
    m_sweepQueued = true;
    // From the event loop: the end may come from a click on one of them, and the next run of the
    // same scheme object may show one of them again first.
    QTimer::singleShot(0, this, &DeskWindow::sweepRetired);
}

void DeskWindow::sweepRetired()
{
    m_sweepQueued = false;
    QWidget *shown = m_overlay->isHidden() ? nullptr : m_overlay->widget();
    QList<QPointer<QWidget>> kept;
    for (const QPointer<QWidget> &widget : qAsConst(m_retired)) {
        if (!widget || m_runWidgets.contains(widget))
            continue;
        // A cash operation still waiting keeps its window: the service's answer prints the cash order.
        const auto *cashBox = qobject_cast<CashBoxOperations *>(widget.data());
        const bool waiting = cashBox && cashBox->isWaiting();
        if (widget == shown || widget == m_underPrintFailure || waiting)
            kept << widget;
        else
            widget->deleteLater();
    }
    m_retired = kept;
}

bool DeskWindow::preparePaymentProcess(Provider provider)
{
    LOG_FN(Log::DefaultLogger);
    if (provider.providerId.isEmpty() || !provider.active) {
        showErrorWithAdvice(tr("Provider not active for current user"),
                         tr("Update the providers information, or choose another provider."));
        return false;
    }
    if (!removeProcess(m_currentProcess)) {
        showErrorWithAdvice(tr("Current payment process can not be stopped"),
                         tr("Finish or close the open payment first, then try again."));
        return false;
    }
    // The stopped process never reports its end: its connections go with it.
    dropCurrentProcess();
    m_currentProcess = createPaymentProcess(provider);
    if (!m_currentProcess) {
        showErrorWithAdvice(tr("Payment process creation error"), restartAdvice());
        return false;
    }
    return true;
}

void DeskWindow::onProviderSelected(QString providerName)
{
    LOG_INFO(Log::DefaultLogger, providerName);
    const auto db = store();
    const Provider provider = db ? db->getProvider(providerName, -1) : Provider();
    if (!preparePaymentProcess(provider))
        return;
    if (!m_currentProcess->start()) {
        dropCurrentProcess();
        showErrorWithAdvice(tr("Error on start of payment process"), restartAdvice());
    }
}

void DeskWindow::showBankTransfer()
{
    LOG_FN(Log::DefaultLogger);
    if (!m_bankTransferProviderId.isEmpty())
        onProviderSelected(m_bankTransferProviderId);
}

void DeskWindow::showCreateTransfer()
{
    LOG_FN(Log::DefaultLogger);
    if (!m_sendMoneyProviderId.isEmpty())
        onProviderSelected(m_sendMoneyProviderId);
}

void DeskWindow::showGrantTransfer()
{
    LOG_FN(Log::DefaultLogger);
    if (!m_grantMoneyProviderId.isEmpty())
        onProviderSelected(m_grantMoneyProviderId);
}

void DeskWindow::showCardTransfer()
{
    LOG_FN(Log::DefaultLogger);
    if (!m_cardTransferProviderId.isEmpty())
        onProviderSelected(m_cardTransferProviderId);
}

void DeskWindow::showIdentification()
{
    LOG_FN(Log::DefaultLogger);
    if (!removeProcess(m_currentProcess))
        return;
    dropCurrentProcess();
    m_currentProcess = createProcess(QStringLiteral("identification"));
    if (m_currentProcess)
        m_currentProcess->start();
}

void DeskWindow::onCreateSubProcess(QString processName)
{
    LOG_INFO(Log::DefaultLogger, processName);
    auto *parentFlow = qobject_cast<UserFlow *>(sender());
    if (!parentFlow)
        return;
    QSharedPointer<UserFlow> process = createProcess(processName);
    if (!process)
        return;
    parentFlow->setSubProcess(process);
}

void DeskWindow::onShowProcessWidget()
{
    LOG_FN(Log::DefaultLogger);
    auto *flow = qobject_cast<UserFlow *>(sender());
    if (!flow || !flow->processWidget)
        return;
    QWidget *widget = flow->processWidget;
    // A run of the same scheme object may show again what the run before it left.
    m_retired.removeAll(widget);
    if (!m_currentProcess)
        retire(widget);
    else if (!m_runWidgets.contains(widget))
        m_runWidgets << widget;
    showBack(widget, Qt::AlignCenter);
}

void DeskWindow::onProcessFinished(bool isSuccess)
{
    LOG_INFO(Log::DefaultLogger, isSuccess ? QStringLiteral("success") : QStringLiteral("failed"));
    auto *flow = qobject_cast<UserFlow *>(sender());
    // A sub-process's end, or a dropped process's late one: the current run goes on.
    if (!flow || flow != m_currentProcess.data())
        return;
    const QSharedPointer<UserFlow> finished = m_currentProcess;
    finished->disconnect();
    if (isSuccess) {
        m_statusTimer.stop();
        QTimer::singleShot(2000, this, &DeskWindow::updatePaymentStatusesWidget);
        updateBalanceWidget();
        if (auto payment = finished.dynamicCast<AbstractPaymentProcess>()) {
            const QString providerId = payment->provider().providerId;
            for (Provider &provider : m_activeProviders) {
                if (provider.providerId == providerId) {
                    ++provider.priority;
                    break;
                }
            }
            updateFavoriteProviders();
            m_groupsWidget->setActiveGroup(m_groupsWidget->acitveGroup());
        }
    }
    dropCurrentProcess();
    hideBack();
}

void DeskWindow::showSettings()
{
    LOG_FN(Log::DefaultLogger);
    auto *settings = new SettingsWidget(true, nullptr);
    connect(settings, &SettingsWidget::closeSettings, this, &DeskWindow::hideBack);
    showBack(settings, Qt::AlignHCenter | Qt::AlignTop);
    retire(settings);
}

void DeskWindow::showCashBoxOperations()
{
    LOG_FN(Log::DefaultLogger);
    auto *dialog = new CashBoxOperations(nullptr);
    m_cashBoxDialog = dialog;
    connect(dialog, &CashBoxOperations::balanceChanged, this, &DeskWindow::updateBalanceWidget);
    connect(dialog, &CashBoxOperations::needPrint, this, &DeskWindow::onPrintReceipt);
    // The window closes a second after an operation: by then the operator may have moved on, and
    // what is in front then is not the cash box's to close.
    connect(dialog, &CashBoxOperations::hideForm, this, [this, dialog] {
        if (m_overlay->widget() == dialog && !m_overlay->isHidden())
            hideBack();
        scheduleSweep();
    });
    // Not "try again": a cash operation whose outcome is unknown must not be repeated blindly.
    connect(dialog, &CashBoxOperations::showError, this, [this](const QString &errorText) {
        showErrorWithAdvice(errorText, tr("Look at the balance and the cash-flow report before you repeat an "
                                          "operation. If the error repeats, contact support."));
    });
    connect(dialog, &CashBoxOperations::showCashReport, this, &DeskWindow::showCashReport);
    showBack(dialog, Qt::AlignHCenter | Qt::AlignTop);
    retire(dialog);
}

void DeskWindow::showPaymentReport()
{
    LOG_FN(Log::DefaultLogger);
    m_reportWidget->prepareToShow(ReportWidget::PaymentReport);
    ui->pages->setCurrentIndex(1);
}

void DeskWindow::showCashReport()
{
    LOG_FN(Log::DefaultLogger);
    hideBack();
    m_reportWidget->prepareToShow(ReportWidget::CashReport);
    ui->pages->setCurrentIndex(1);
}

void DeskWindow::showProviders()
{
    LOG_FN(Log::DefaultLogger);
    ui->pages->setCurrentIndex(0);
}
