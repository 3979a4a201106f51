// How a provider's input fields and amounts travel in a request: as "field" elements and as
// the matching share of the signed text. A field takes part when it is required or has a value.
#pragma once

#include "gatewire_global.h"
#include "fieldlist.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

GATEWIRE_EXPORT void addFieldsToXML(FieldList fields, QDomElement &parent, QDomDocument &doc);
GATEWIRE_EXPORT QString getStringFromFields(FieldList fields);

// Two decimals and a point, no grouping: 1234.5 -> "1234.50".
GATEWIRE_EXPORT QString amountText(double amount);
