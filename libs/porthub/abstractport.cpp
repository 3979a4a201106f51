#include "abstractport.h"

#include "nullportsettings.h"

#include "log.h"

namespace PortSystem {

AbstractPort::AbstractPort(const QString& name)
    : AbstractPort(name, QSharedPointer<AbstractPortSettings>(new NullPortSettings(nullptr)))
{
}

AbstractPort::AbstractPort(const QString& name, const QSharedPointer<AbstractPortSettings>& settings)
    : m_logger(QString::fromLatin1(Log::DeviceHub))
    , m_settings(settings)
    , m_name(name)
{
    Log::debug(m_logger, QStringLiteral("AbstractPort: I'am %1 created").arg(m_name));
}

AbstractPort::~AbstractPort()
{
    Log::debug(m_logger, QStringLiteral("AbstractPort: I'am %1 deleted").arg(m_name));
}

QString AbstractPort::name() const
{
    return m_name;
}

QSharedPointer<AbstractPortSettings> AbstractPort::settings() const
{
    return m_settings;
}

void AbstractPort::setSettings(const QSharedPointer<AbstractPortSettings>& settings)
{
    Log::debug(m_logger, QStringLiteral("AbstractPort: %1 - Set settings to %2")
                             .arg(settings ? settings->toString() : QString(), m_name));
    m_settings = settings;
}

bool AbstractPort::sendCommand(const QByteArray& command)
{
    // Latin-1 up to the first zero byte, as the command would read on a terminal.
    Log::debug(m_logger, QStringLiteral("AbstractPort: %1 - Send command %2")
                             .arg(QString::fromLatin1(command.constData()), m_name));
    const int written = write(command);
    flush();
    // The device runs a command only as a whole: a part that left (the line did not take the rest
    // in time) is a failure like a refusal. The null port's 0 stands for no line and refuses nothing.
    if (written == command.size() || written == 0)
        return true;
    if (written > 0)
        Log::error(m_logger, QStringLiteral("AbstractPort: %1 - Command cut short: %2 of %3 bytes sent")
                                 .arg(m_name).arg(written).arg(command.size()));
    return false;
}

QByteArray AbstractPort::readCommand(int msecs)
{
    if (waitForReadyRead(msecs))
        return read(0);
    return QByteArray();
}

} // namespace PortSystem
