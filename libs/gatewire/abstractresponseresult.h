// Base of every reply result object; always deleted through a base pointer.
#pragma once

#include "gatewire_global.h"

#include <QDomNode>
#include <QString>

class GATEWIRE_EXPORT AbstractResponseResult
{
public:
    virtual ~AbstractResponseResult() {}
    virtual bool init(QDomNode const &node) = 0;
    virtual QString print(QString prefix) = 0;
};
