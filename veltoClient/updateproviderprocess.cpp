/*
 * Brings the provider list, commissions and rates up to date, then fetches the logos, behind a
 * waiting dialog. The commands go into the store one at a time, each after the handler has
 * reported the previous one and the store shows it as done. Once the last is done a short pause
 * leads to the logo download, whose completion ends the run as a success. A failed command, the
 * dialog's timeout or its close button ends it as a failure; all ends meet in finish, which
 * reports once per run.
 */
#include "updateproviderprocess.h"

#include "logodownloader.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "abstracthttpmanager.h"
#include "commandstate.h"
#include "dialogwidget.h"
#include "instanceholder.h"
#include "userinfo.h"
#include "utillity.h"

#include <QPixmap>
#include <QTimer>

namespace {

const int WaitSeconds = 600;
const int LogoPauseMs = 100;
const int BatchLimit = 100;
const char LogoKind[] = "big";

} // namespace

UpdateProviderProcess::UpdateProviderProcess(QObject *parent) : UserFlow(parent)
{
    setObjectName(QStringLiteral("UpdateProviderProcess"));
}

UpdateProviderProcess::~UpdateProviderProcess()
{
    // A dialog that was put in a frame has a parent, which deletes it; only one that was never
    // placed is released here.
    if (m_dialog && !m_dialog->parent())
        m_dialog->deleteLater();
    // A cycle still under way goes on after an early end and releases itself when it completes.
    if (m_logoDownloader)
        connect(m_logoDownloader.data(), &LogoDownloader::downloadComplete, m_logoDownloader.data(),
                &QObject::deleteLater);
}

// Optional: for a service left null the registry is asked at the time of use.
void UpdateProviderProcess::setServices(AbstractDb *store, AbstractHttpManager *http, AbstractHandler *handler)
{
    m_store = store;
    m_http = http;
    m_handler = handler;
}

AbstractDb *UpdateProviderProcess::store() const
{
    if (m_store)
        return m_store;
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database")).data();
}

AbstractHandler *UpdateProviderProcess::handler() const
{
    if (m_handler)
        return m_handler;
    return InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler")).data();
}

// Returns false and changes nothing while a run is under way. A finished process can be started
// again, as m_finished and the command list are reset here.
bool UpdateProviderProcess::start()
{
    if (active)
        return false;
    m_finished = false;
    showUpdateForm();

    m_pendingCommands.clear();
    Command providers = Utillity::comUpdProviderList(objectName(), QLatin1String(LogoKind));
    providers.runOrder = 1;
    Command commissions = Utillity::comUpdComission(objectName());
    commissions.runOrder = 2;
    Command rates = Utillity::comUpdRates(objectName());
    rates.runOrder = 4;
    m_pendingCommands << providers << commissions << rates;

    // The connection outlives a run, so without UniqueConnection a second start would handle each
    // answer twice.
    if (AbstractHandler *h = handler())
        connect(h, SIGNAL(getResponse(QString,Response*)), this, SLOT(checkCommandResponse(QString,Response*)),
                Qt::UniqueConnection);
    queueNextCommand();
    active = true;
    return true;
}

void UpdateProviderProcess::showUpdateForm()
{
    m_dialog = new DialogWidget();
    m_dialog->setIcon(QPixmap(QStringLiteral(":/forms/wait.png")));
    m_dialog->setLeftButtonVisible(false);
    m_dialog->setRightButtonVisible(false);
    m_dialog->setEnableClose(false);
    m_dialog->setFixedWidth(700);
    m_dialog->setTitle(tr("Updating a provider list"));
    m_dialog->setText(tr("Please wait. Updating a provider list."));
    connect(m_dialog.data(), SIGNAL(closeButtonClicked()), this, SLOT(onDialogWidgetCloseButtonClicked()));
    connect(m_dialog.data(), SIGNAL(waitTimeout()), this, SLOT(onUpdateTimerTimeout()));
    m_dialog->setWaitState(true, WaitSeconds);
    showWidget(m_dialog);
}

// Ends the run silently; only finish reports a result. Calling it when nothing runs does nothing.
bool UpdateProviderProcess::stop()
{
    if (active) {
        active = false;
        m_pendingCommands.clear();
        if (m_dialog)
            m_dialog->setWaitState(false, 0);
    }
    return true;
}

// Returns false only when no command is left, which the caller takes as the sign to begin the
// logos. A command the store refused therefore returns true, and its failure is reported
// separately.
bool UpdateProviderProcess::queueNextCommand()
{
    if (m_pendingCommands.isEmpty()) {
        m_currentCommandId.clear();
        return false;
    }
    Command command = m_pendingCommands.takeFirst();
    AbstractDb *db = store();
    if (!db || !db->addCommand(command)) {
        // Not queued: no answer will ever come for it, so the update cannot go on.
        m_currentCommandId.clear();
        // Put off to the event loop because start() sets active after this call returns; finishing
        // right here would leave an ended run marked as active.
        QTimer::singleShot(0, this, [this] { finish(false); });
        return true;
    }
    m_currentCommandId = command.id;
    return true;
}

void UpdateProviderProcess::checkCommandResponse(QString commandId, Response *response)
{
    Q_UNUSED(response)
    // After an early end the connection stays; a late answer must not start anything again.
    if (!active || m_currentCommandId.isEmpty() || commandId != m_currentCommandId)
        return;
    AbstractDb *db = store();
    // Without a store the state counts as Created, which is not Done, so the run ends as failed.
    const CommandState::StateId state = db ? db->getCommandStateById(commandId) : CommandState::Created;
    if (state == CommandState::Done) {
        // With three commands, the first two answers each queue the next one and the third finds
        // the list empty and schedules the logos.
        if (!queueNextCommand())
            QTimer::singleShot(LogoPauseMs, this, SLOT(startLogoDownloader()));
        return;
    }
    m_currentCommandId.clear();
    finish(false);
}

void UpdateProviderProcess::startLogoDownloader()
{
    // The run may have ended during the pause, by timeout or by the close button.
    if (!active)
        return;
#ifdef VELTO_EDITION_MIREL
    AbstractHttpManager *http = m_http ? m_http.data()
                                       : InstanceHolder::instance()->get<AbstractHttpManager>(QStringLiteral("httpmanager")).data();
    m_logoDownloader = new LogoDownloader(store(), http);
#else
    m_logoDownloader = new LogoDownloader();
#endif
    UserInfo user;
    if (AbstractDb *db = store())
        db->getActiveUser(user);
    m_logoDownloader->setParameters(user.pointId, Utillity::getWritablePath() + QStringLiteral("logos"),
                                    QLatin1String(LogoKind), BatchLimit);
    connect(m_logoDownloader.data(), SIGNAL(downloadComplete()), this, SLOT(onLogosDownloaded()));
    m_logoDownloader->startLoading();
}

void UpdateProviderProcess::onLogosDownloaded()
{
    // This slot runs inside the downloader's own signal, so the object is released later and not
    // deleted here.
    if (m_logoDownloader)
        m_logoDownloader->deleteLater();
    m_logoDownloader = nullptr;
    finish(true);
}

void UpdateProviderProcess::onUpdateTimerTimeout()
{
    finish(false);
}

void UpdateProviderProcess::onDialogWidgetCloseButtonClicked()
{
    finish(false);
}

void UpdateProviderProcess::finish(bool result)
{
    stop();
    // One result per run: a logo cycle or a close click after the end must not report again.
    if (m_finished)
        return;
    m_finished = true;
    // Emitted last, when the state is settled: the receiver may release this process and start the
    // next step inside the signal.
    emit processFinished(result);
}
