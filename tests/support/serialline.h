// Line settings for tests and benchmarks that put a driver on a pty pair: 8 data bits, no parity,
// one stop bit at the given rate.
#pragma once

#include "serialportsettings.h"

#include <QSharedPointer>

inline QSharedPointer<PortSystem::SerialPortSettings> serialLine(int rate, PortSystem::Flow flow = PortSystem::FlowOff)
{
    QSharedPointer<PortSystem::SerialPortSettings> settings(new PortSystem::SerialPortSettings());
    settings->setBaudRate(PortSystem::BaudRate(rate));
    settings->setDataBits(PortSystem::Data8);
    settings->setParity(PortSystem::ParityNone);
    settings->setStopBits(PortSystem::StopOne);
    settings->setFlowControl(flow);
    return settings;
}
