// Runs the application's own loop, as main does, until something quits it; 99 when nothing did
// within the limit. The application's loop, not a local one: a quit outside it would stop every
// later local loop of the test program.
#pragma once

#include <QApplication>
#include <QTimer>

inline int runApplication(int limitMs)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(limitMs);
    return QApplication::exec();
}
