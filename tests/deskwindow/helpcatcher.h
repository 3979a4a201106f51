// Catches the help ids that windows post to the application as HelpEvents.
#pragma once

#include "helpevent.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

class HelpCatcher : public QObject
{
public:
    HelpCatcher() { QCoreApplication::instance()->installEventFilter(this); }
    ~HelpCatcher() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<int> ids;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees events for all objects of its thread, so the
        // watched check keeps ids sent to other receivers out of the list. The event itself is
        // passed on.
        if (watched == QCoreApplication::instance() && event->type() == HelpEvent::HelpEventType)
            ids << static_cast<HelpEvent *>(event)->helpId;
        return QObject::eventFilter(watched, event);
    }
};
