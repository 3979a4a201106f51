/*
 * Prepares cash data and devices behind a waiting dialog and reports the outcome with one
 * processFinished signal. The steps form a chain in which each answer starts the next: the partner
 * edition first queues a command and waits for it to be done, then both editions have CashHandler
 * fetch its last ids and load the devices. A cash error is only logged, and missing devices need
 * the operator's "Proceed", but neither makes the result false. A failed command, a close or a
 * timeout does.
 */
#include "initializationprocess.h"

#include "cashhandler.h"
#include "devicesmanager.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "abstractsetting.h"
#include "commandstate.h"
#include "dialogwidget.h"
#include "instanceholder.h"
#include "log.h"
#include "utillity.h"

#include <QPixmap>

InitializationProcess::InitializationProcess(QObject *parent) : UserFlow(parent) {}

InitializationProcess::~InitializationProcess() = default;

void InitializationProcess::setServices(const QSharedPointer<AbstractDb> &store,
                                        const QSharedPointer<AbstractHandler> &handler)
{
    m_store = store;
    m_handler = handler;
}

// Services handed over by setServices come first; the registry is asked on each call when there
// are none, so the result can be null and callers test it.
QSharedPointer<AbstractDb> InitializationProcess::store() const
{
    return m_store ? m_store : InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

QSharedPointer<AbstractHandler> InitializationProcess::handler() const
{
    return m_handler ? m_handler : InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler"));
}

bool InitializationProcess::start()
{
    showInitWidget();
#ifdef VELTO_EDITION_MIREL
    initPayments();
#else
    initEncashment();
#endif
    return true;
}

// Cuts off the handler only. The cash signal stays connected, which is why
// onInitEncashmentComplete tests m_finished itself.
bool InitializationProcess::stop()
{
    if (const auto gate = handler())
        disconnect(gate.data(), nullptr, this, nullptr);
    return true;
}

void InitializationProcess::showInitWidget()
{
    LOG_FN(Log::DefaultLogger);
    m_dialog = new DialogWidget;
    m_dialog->setObjectName(QStringLiteral("InitializationWidget"));
    m_dialog->setTitle(tr("Initilization"));
    m_dialog->setFixedWidth(800);
    m_dialog->setLeftButtonVisible(false);
    m_dialog->setRightButtonVisible(false);
    m_dialog->setCloseButtonVisible(true);
    m_dialog->setButtonText(tr("Close"));
    m_dialog->setIcon(QPixmap(QStringLiteral(":/forms/wait.png")));
    m_dialog->setText(tr("Program initialization. Please wait"));
    // Closing the dialog and running out of time share one slot, as both end the step with false.
    connect(m_dialog, &DialogWidget::closeButtonClicked, this, &InitializationProcess::onInitTimeout);
    connect(m_dialog, &DialogWidget::waitTimeout, this, &InitializationProcess::onInitTimeout);
    m_dialog->setWaitState(true, WaitSeconds);
    showWidget(m_dialog);
}

void InitializationProcess::initEncashment()
{
    CashHandler *cash = CashHandler::instance();
    // Connected before the request, so that an answer given during the call is not missed.
    connect(cash, &CashHandler::initComplete, this, &InitializationProcess::onInitEncashmentComplete,
            Qt::UniqueConnection);
    cash->getLastIds();
}

void InitializationProcess::onInitEncashmentComplete(bool isSuccess)
{
    // The cash handler is a shared instance; without this, a later initComplete would load the
    // devices again.
    disconnect(CashHandler::instance(), &CashHandler::initComplete, this,
               &InitializationProcess::onInitEncashmentComplete);
    if (!isSuccess)
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("encashment init error"));
    if (!m_finished)
        initDevices();
}

void InitializationProcess::initPayments()
{
    Command command = Utillity::comUpdMaxId(QStringLiteral("InitializationProcess"));
    if (const auto gate = handler())
        connect(gate.data(), &AbstractHandler::getResponse, this, &InitializationProcess::checkCommandResponse,
                Qt::UniqueConnection);
    // The store is expected to write the new id into the command, since m_commandId is read from
    // it afterwards. With no store the id stays empty, checkCommandResponse ignores every answer,
    // and the dialog's timeout ends the step.
    command.id.clear();
    if (const auto db = store())
        db->addCommand(command);
    m_commandId = command.id;
}

void InitializationProcess::checkCommandResponse(QString commandId, Response *response)
{
    Q_UNUSED(response)
    if (m_commandId.isEmpty() || commandId != m_commandId)
        return;
    if (const auto gate = handler())
        disconnect(gate.data(), nullptr, this, nullptr);
    const auto db = store();
    // The outcome is read from the command's stored state, not from the response object. Any state
    // but Done, or a missing store, ends the step with false.
    if (db && db->getCommandStateById(m_commandId) == CommandState::Done) {
        initEncashment();
        return;
    }
    finish(false);
}

void InitializationProcess::initDevices()
{
    DeviceHub::DevicesManager *devices = DeviceHub::DevicesManager::instance();
    QStringList failed;
#ifdef VELTO_EDITION_MIREL
    // This form of the call reports no failures, so the list stays empty and the partner edition
    // goes straight to onInitComplete.
    devices->loadDevices();
#else
    devices->loadDevices(failed);
#endif
    const auto printers = devices->avaiblePrinters();
    // With no printer available, the manager's default printer is left as it was.
    if (!printers.isEmpty())
        devices->setDefaultPrinter(printers.first());
    const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    devices->setSystemPrinter(settings ? settings->value(SettingKey::printers__defaultPrinter) : QString());
    devices->setScannerDriver(settings ? settings->value(SettingKey::scanners__driver) : QString());
    if (failed.isEmpty())
        onInitComplete();
    else
        showDeviceLoadError(failed);
}

void InitializationProcess::showDeviceLoadError(QStringList names)
{
    LOG_FN(Log::DefaultLogger);
    if (!m_dialog)
        return;
    // One text in English; Russian tells one device from several (a plural form would count 21 as one).
    const QString text = names.size() == 1
        ? tr("Device %1 not found\n Open \"Settings\" > \"Printer setup\" > \"Receipt printer\" to setup "
             "receipt printer")
        : tr("Device %1 not found\n Open \"Settings\" > \"Printer setup\" > \"Receipt printer\" to setup "
             "receipt printer",
             "several devices");
    m_dialog->setText(text.arg(names.join(QStringLiteral(", "))));
    m_dialog->setIcon(QPixmap(QStringLiteral(":/error.png")));
    m_dialog->setButtonText(tr("Proceed"));
    // "Proceed" ends with true although devices are missing; the dialog's close button still ends
    // with false.
    connect(m_dialog, &DialogWidget::buttonClicked, this, &InitializationProcess::onInitComplete);
    // The wait is ended so that a timeout cannot finish the step with false while the operator
    // reads the message.
    m_dialog->setWaitState(false, 0);
}

void InitializationProcess::onInitComplete()
{
    finish(true);
}

void InitializationProcess::onInitTimeout()
{
    finish(false);
}

// One end only: a close after "Proceed", or a late cash answer after the close, changes nothing.
void InitializationProcess::finish(bool ok)
{
    if (m_finished)
        return;
    // Set before the signal, so a receiver that calls back in here finds the step already ended.
    m_finished = true;
    stop();
    emit processFinished(ok);
}
