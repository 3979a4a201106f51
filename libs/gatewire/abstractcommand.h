// Base of every gateway command: its element in the request and its share of the signed text.
#pragma once

#include "gatewire_global.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

class GATEWIRE_EXPORT AbstractCommand
{
public:
    // Creates the command's element in doc without appending it anywhere.
    virtual QDomElement getXML(QDomDocument &doc) = 0;
    virtual QString getSign() = 0;
    virtual ~AbstractCommand() {}
};
