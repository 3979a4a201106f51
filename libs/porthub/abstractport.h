// The byte stream every driver talks through. Input and output are synchronous on the caller's
// thread; a port holds no lock and serves one thread at a time. Drivers built apart rely on the
// order of the virtuals.
#pragma once

#include "porthub_global.h"

#include "abstractportsettings.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

namespace PortSystem {

class PORTHUB_EXPORT AbstractPort
{
public:
    // Settings: a fresh NullPortSettings.
    explicit AbstractPort(const QString& name);
    AbstractPort(const QString& name, const QSharedPointer<AbstractPortSettings>& settings);
    virtual ~AbstractPort();

    virtual void flush() = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Bytes written, -1 when the device refuses.
    virtual int write(const QByteArray& data) = 0;
    // maxSize 0: all bytes waiting at that moment.
    virtual QByteArray read(qint64 maxSize) = 0;
    virtual bool waitForReadyRead(int msecs) = 0;
    // One waiting byte, or empty at once.
    virtual QByteArray readByte() = 0;

    QString name() const;
    QSharedPointer<AbstractPortSettings> settings() const;
    // Takes effect at the next open().
    void setSettings(const QSharedPointer<AbstractPortSettings>& settings);
    // True when every byte of the command left (or the port is the null port, which takes none);
    // false when the device refused it or took only a part.
    bool sendCommand(const QByteArray& command);
    // What is waiting once something arrived within msecs; empty otherwise.
    QByteArray readCommand(int msecs);

protected:
    QString m_logger;

private:
    QSharedPointer<AbstractPortSettings> m_settings;
    QString m_name;
};

} // namespace PortSystem
