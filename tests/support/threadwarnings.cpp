/*
 * Puts a message handler in front of the current one, keeps the text of warnings and worse that
 * mention threads in a mutex-guarded list, and hands that list out emptied.
 */
#include "threadwarnings.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace {

QMutex mutex;
QStringList caught;
QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && message.contains(QLatin1String("thread"), Qt::CaseInsensitive)) {
        QMutexLocker lock(&mutex);
        caught << message;
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

void ThreadWarnings::install()
{
    QMutexLocker lock(&mutex);
    // Installed a second time, handler would become its own previous and recurse.
    if (!previous)
        previous = qInstallMessageHandler(handler);
}

QStringList ThreadWarnings::take()
{
    QMutexLocker lock(&mutex);
    const QStringList all = caught;
    caught.clear();
    return all;
}
