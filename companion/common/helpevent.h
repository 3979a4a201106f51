// The application event that carries a help id to the context help.
#pragma once

#include "common_global.h"

#include <QEvent>

class COMMON_EXPORT HelpEvent : public QEvent
{
public:
    static constexpr QEvent::Type HelpEventType = static_cast<QEvent::Type>(QEvent::User + 1);

    explicit HelpEvent(int helpId);
    ~HelpEvent() override;

    int helpId;
};
