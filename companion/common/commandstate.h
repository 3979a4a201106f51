// States of a queued command, stored as numbers. A number that is no state reads as the last key,
// an error, so that nobody waits for a command whose row holds nonsense.
#pragma once

#include "common_global.h"

#include <QList>
#include <QObject>
#include <QString>

class COMMON_EXPORT CommandState
{
    Q_GADGET
public:
    enum StateId {
        Created = 0, // new, not yet offered to the queue
        New = 1,     // new; every queued command starts here
        Taken = 2,   // the request went out
        Done = 3,    // the answer was processed
        Error = 4    // last key: not sent, failed answer, or left in flight
    };
    Q_ENUM(StateId)

    static QString getStateName(StateId state);
    static StateId getStateId(const QString &key);
    static StateId fromNumber(int number);
    static StateId lastState();
    static QList<StateId> states();
};
