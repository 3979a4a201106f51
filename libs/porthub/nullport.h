// The port of a device that is bound to no line: always closed, swallows writes, never has input.
#pragma once

#include "porthub_global.h"

#include "abstractport.h"

#include <QObject>

namespace PortSystem {

class PORTHUB_EXPORT NullPort : public QObject, public AbstractPort
{
    Q_OBJECT

public:
    static const QString Name;

    explicit NullPort(QObject* parent = nullptr);

    void flush() override;
    bool open() override;
    void close() override;
    bool isOpen() const override;
    int write(const QByteArray& data) override;
    QByteArray read(qint64 maxSize) override;
    // True for any wait but 0, at once: nothing will ever arrive, and nobody waits for it.
    bool waitForReadyRead(int msecs) override;
    QByteArray readByte() override;
};

} // namespace PortSystem
