#include "userflow.h"

#include "log.h"

#include <QTimer>

UserFlow::UserFlow(QObject *parent) : QObject(parent)
{
}

UserFlow::~UserFlow() = default;

void UserFlow::initialize()
{
}

void UserFlow::startSubProcess()
{
}

void UserFlow::finishSubProcess(bool ok)
{
    Q_UNUSED(ok)
}

int UserFlow::userId() const
{
    return m_userId;
}

void UserFlow::setUserId(int userId)
{
    m_userId = userId;
}

bool UserFlow::isActive() const
{
    return active;
}

void UserFlow::setInputData(const QVariant &data)
{
    inputData = data;
}

QVariant UserFlow::getOutputData() const
{
    return outputData;
}

void UserFlow::showWidget(QWidget *widget)
{
    LOG_FN(Log::DefaultLogger);
    processWidget = widget;
    emit showProcessWidget();
}

void UserFlow::delayedFinish(int ms)
{
    LOG_FN(Log::DefaultLogger);
    // A zero delay still goes through the event loop: the caller finishes its own work first.
    QTimer::singleShot(ms, this, &UserFlow::onDelayedFinishProcess);
}

void UserFlow::onDelayedFinishProcess()
{
    LOG_FN(Log::DefaultLogger);
    stop();
    emit processFinished(true);
}

void UserFlow::addProcess(QString processName)
{
    LOG_INFO(Log::DefaultLogger, processName);
    emit createSubProcess(processName);
}

void UserFlow::setSubProcess(QSharedPointer<UserFlow> process)
{
    LOG_FN(Log::DefaultLogger);
    if (!process) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("No sub-process to attach"));
        return;
    }
    // A child replaced before it ended must not end its successor's run.
    if (subProcess && subProcess != process)
        disconnect(subProcess.data(), &UserFlow::processFinished, this, &UserFlow::onSubProcessFinished);
    subProcess = process;
    ++m_attachCount;
    // Attaching the same child twice must not end it twice.
    connect(process.data(), &UserFlow::processFinished, this, &UserFlow::onSubProcessFinished,
            Qt::UniqueConnection);
    startSubProcess();
}

void UserFlow::onSubProcessFinished(bool ok)
{
    LOG_INFO(Log::DefaultLogger, ok ? QStringLiteral("success") : QStringLiteral("failed"));
    const QSharedPointer<UserFlow> child = subProcess;
    const quint64 attached = m_attachCount;
    // Cut before the parent goes on: a host that hands the same plug-in object out again from
    // finishSubProcess connects it anew, and those connections must survive.
    if (child)
        child->disconnect();
    finishSubProcess(ok);
    if (attached == m_attachCount)
        subProcess.reset();
}
