// Runs the application's own loop, as main does, until something quits it; 99 when nothing did
// within the limit. The application's loop, not a local one: a quit outside it would stop every
// later local loop of the test program. And the end of a started client through its main window.
#pragma once

#include "deskwindow.h"
#include "starter.h"

#include <QApplication>
#include <QPointer>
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
// step, then the Starter goes, and the main window, which it owns, with it. True when the program
// ended with success and the window is gone.
inline bool endThroughMainWindow(std::unique_ptr<Starter> &starter, DeskWindow *window, int limitMs)
{
    const QPointer<DeskWindow> owned(window);
    QTimer::singleShot(0, window, &DeskWindow::closeWindow);
    const int result = runApplication(limitMs);
    starter.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result == 0 && !owned;
}
