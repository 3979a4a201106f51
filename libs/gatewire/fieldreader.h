// Reads one field element of a reply (missing fields of an identification answer).
#pragma once

#include "gatewire_global.h"
#include "field.h"

#include <QDomNode>

// Never fails: a node that is not an element gives an empty field.
GATEWIRE_EXPORT Field parseFieldFromXML(QDomNode const &node);
