// One person of a person search answer, taken from a person element's attributes.
#pragma once

#include "gatewire_global.h"

#include <QDomNode>
#include <QString>

class GATEWIRE_EXPORT PersonInfo
{
public:
    // A node that is not an element changes nothing.
    void parseXML(QDomNode const &node);

    QString id;
    QString firstname;
    QString middlename;
    QString lastname;
    QString phone;
    QString idenlevel;
};
