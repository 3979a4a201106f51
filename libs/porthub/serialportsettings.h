// The line parameters of a serial port. Every line field may be unset (-1); values are stored as
// they come and mapped only when the port opens, so a stored value the port does not know survives.
#pragma once

#include "porthub_global.h"

#include "abstractportsettings.h"

namespace PortSystem {

// Bits per second.
enum BaudRate : int {
    BaudUnset = -1,
    Baud1200 = 1200,
    Baud1800 = 1800,
    Baud2400 = 2400,
    Baud4800 = 4800,
    Baud9600 = 9600,
    Baud14400 = 14400,
    Baud19200 = 19200,
    Baud38400 = 38400,
    Baud56000 = 56000,
    Baud57600 = 57600,
    Baud76800 = 76800,
    Baud115200 = 115200,
    Baud128000 = 128000,
    Baud256000 = 256000
};

enum DataBits : int { DataUnset = -1, Data5 = 5, Data6 = 6, Data7 = 7, Data8 = 8 };

enum Parity : int { ParityUnset = -1, ParityNone = 0, ParityOdd = 1, ParityEven = 2, ParityMark = 3, ParitySpace = 4 };

// 15 is one and a half stop bits.
enum StopBits : int { StopUnset = -1, StopOne = 1, StopOneAndHalf = 15, StopTwo = 2 };

enum Flow : int { FlowUnset = -1, FlowOff = 0, FlowHardware = 1, FlowXonXoff = 2 };

class PORTHUB_EXPORT SerialPortSettings : public AbstractPortSettings
{
public:
    static const QString BaudRateKey;
    static const QString StopBitsKey;
    static const QString DataBitsKey;
    static const QString ParityKey;
    static const QString FlowKey;
    static const QString TimeoutKey;

    SerialPortSettings();
    ~SerialPortSettings() override;

    QStringList keys() const override;
    // True while all five line fields are unset; the time-out does not count.
    bool isEmpty() const override;
    bool fromHash(QHash<QString, QString> settings) override;
    QHash<QString, QString> toHash() const override;
    QString toString() const override;

    void setBaudRate(BaudRate rate);
    void setDataBits(DataBits bits);
    void setParity(Parity parity);
    void setStopBits(StopBits bits);
    void setFlowControl(Flow flow);
    void setTimeout(int msecs);

    BaudRate baudRate() const;
    DataBits dataBits() const;
    Parity parity() const;
    StopBits stopBits() const;
    Flow flowControl() const;
    int timeout() const;

private:
    QString m_logger;
    BaudRate m_baudRate = BaudUnset;
    DataBits m_dataBits = DataUnset;
    Parity m_parity = ParityUnset;
    StopBits m_stopBits = StopUnset;
    Flow m_flow = FlowUnset;
    int m_timeout = 100;
};

} // namespace PortSystem
