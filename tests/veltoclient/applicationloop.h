// Runs the application's own loop, as main does, until something quits it; 99 when nothing did
// within the limit. The application's loop, not a local one: a quit outside it would stop every
// later local loop of the test program. And the end of a started client through its main window.
#pragma once

#include "deskwindow.h"
#include "starter.h"

#include <QApplication>
#include <QTimer>

#include <memory>

inline int runApplication(int limitMs)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(limitMs);
    return QApplication::exec();
}

// Ends a started client as its main window's exit does: the application's loop runs to the quit
// step, then the Starter goes, and the main window, which lives as long as the program, with it.
// True when the program ended with success.
inline bool endThroughMainWindow(std::unique_ptr<Starter> &starter, DeskWindow *window, int limitMs)
{
    QTimer::singleShot(0, window, &DeskWindow::closeWindow);
    const int result = runApplication(limitMs);
    starter.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete window;
    return result == 0;
}
