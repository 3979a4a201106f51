/*
 * Holds a serial line's settings and turns them into a text map and back, each value written as a
 * decimal number. The ports manager saves what toHash() gives and hands stored maps to fromHash(),
 * which checks the whole map before it changes a member. Nothing here touches a line: the port
 * reads the values when it is opened.
 */
#include "serialportsettings.h"

#include "log.h"

namespace PortSystem {

namespace {

// A value that does not read as a base-10 integer, an empty text included, counts as 0.
int number(const QString& text)
{
    return text.toInt(nullptr, 10);
}

} // namespace

// These texts are the keys of the stored maps: renaming one of the five line keys makes fromHash()
// refuse maps saved earlier.
const QString SerialPortSettings::BaudRateKey = QStringLiteral("BaudRate");
const QString SerialPortSettings::StopBitsKey = QStringLiteral("StopBits");
const QString SerialPortSettings::DataBitsKey = QStringLiteral("DataBits");
const QString SerialPortSettings::ParityKey = QStringLiteral("Parity");
const QString SerialPortSettings::FlowKey = QStringLiteral("Flow");
const QString SerialPortSettings::TimeoutKey = QStringLiteral("Timeout");

SerialPortSettings::SerialPortSettings()
    : m_logger(QString::fromLatin1(Log::DeviceHub))
{
    Log::debug(m_logger, QStringLiteral("SerialPortSettings: I'am created"));
}

SerialPortSettings::~SerialPortSettings()
{
    Log::debug(m_logger, QStringLiteral("SerialPortSettings: I'am deleted"));
}

QStringList SerialPortSettings::keys() const
{
    return {BaudRateKey, StopBitsKey, DataBitsKey, ParityKey, FlowKey, TimeoutKey};
}

// The time-out does not count: settings where only the time-out was changed are still empty, and
// the manager will not save them.
bool SerialPortSettings::isEmpty() const
{
    return m_baudRate == BaudUnset && m_dataBits == DataUnset && m_parity == ParityUnset
           && m_stopBits == StopUnset && m_flow == FlowUnset;
}

// The five line keys must all be present and at least one must have text; the time-out is
// optional. BaudRate "9600" with the other four present but blank is accepted, and those four
// become 0. The same map without Flow is refused.
bool SerialPortSettings::fromHash(QHash<QString, QString> settings)
{
    const QStringList lineKeys = {BaudRateKey, StopBitsKey, DataBitsKey, ParityKey, FlowKey};
    bool allKeys = true;
    bool allEmpty = true;
    for (const QString& key : lineKeys) {
        allKeys &= settings.contains(key);
        allEmpty &= settings.value(key).isEmpty();
    }
    // Checked before the first assignment, so a refused map leaves the old values whole.
    if (!allKeys || allEmpty) {
        Log::error(m_logger, QStringLiteral("SerialPortSettings: Fail load serial port settigns from hash.Incorrect hash data"));
        return false;
    }
    // Numbers are kept as read. The port sorts out unknown ones when it opens: a rate it does not
    // list becomes 19200, while an unknown parity leaves the device's parity as it was.
    m_baudRate = BaudRate(number(settings.value(BaudRateKey)));
    m_stopBits = StopBits(number(settings.value(StopBitsKey)));
    m_dataBits = DataBits(number(settings.value(DataBitsKey)));
    m_parity = Parity(number(settings.value(ParityKey)));
    m_flow = Flow(number(settings.value(FlowKey)));
    const QString timeout = settings.value(TimeoutKey);
    // A missing or blank time-out keeps the current one, but text that is no number sets 0.
    if (!timeout.isEmpty())
        m_timeout = number(timeout);
    return true;
}

// Writes all six keys with non-empty text, so fromHash() accepts the result and restores the same
// values.
QHash<QString, QString> SerialPortSettings::toHash() const
{
    QHash<QString, QString> settings;
    settings.insert(BaudRateKey, QString::number(m_baudRate));
    settings.insert(StopBitsKey, QString::number(m_stopBits));
    settings.insert(DataBitsKey, QString::number(m_dataBits));
    settings.insert(ParityKey, QString::number(m_parity));
    settings.insert(FlowKey, QString::number(m_flow));
    settings.insert(TimeoutKey, QString::number(m_timeout));
    return settings;
}

QString SerialPortSettings::toString() const
{
    return QStringLiteral("BaudRate: %1 StopBits: %2 DataBits: %3 Parity: %4 Flow: %5 Timeout: %6")
        .arg(m_baudRate)
        .arg(m_stopBits)
        .arg(m_dataBits)
        .arg(m_parity)
        .arg(m_flow)
        .arg(m_timeout);
}

void SerialPortSettings::setBaudRate(BaudRate rate) { m_baudRate = rate; }
void SerialPortSettings::setDataBits(DataBits bits) { m_dataBits = bits; }
void SerialPortSettings::setParity(Parity parity) { m_parity = parity; }
void SerialPortSettings::setStopBits(StopBits bits) { m_stopBits = bits; }
void SerialPortSettings::setFlowControl(Flow flow) { m_flow = flow; }
void SerialPortSettings::setTimeout(int msecs) { m_timeout = msecs; }

BaudRate SerialPortSettings::baudRate() const { return m_baudRate; }
DataBits SerialPortSettings::dataBits() const { return m_dataBits; }
Parity SerialPortSettings::parity() const { return m_parity; }
StopBits SerialPortSettings::stopBits() const { return m_stopBits; }
Flow SerialPortSettings::flowControl() const { return m_flow; }
int SerialPortSettings::timeout() const { return m_timeout; }

} // namespace PortSystem
