/*
 * Tags the event with HelpEventType, by which a receiver can recognise it.
 */
#include "helpevent.h"

HelpEvent::HelpEvent(int helpId)
    : QEvent(HelpEventType)
    , helpId(helpId)
{
}

HelpEvent::~HelpEvent() = default;
