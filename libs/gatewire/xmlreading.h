// Small DOM helpers shared by the reply readers.
#pragma once

#include "gatewire_global.h"

#include <QDomElement>
#include <QString>
#include <QVector>

// The attribute's value (exact name); a null text for a null element or a missing attribute.
GATEWIRE_EXPORT QString getAttributeValue(const QDomElement &element, QString name);

// Every element below root (root itself excluded) whose name is exactly name, in document
// order. Walks without recursion and without the DOM's live node lists, which are rebuilt
// whenever any document changes.
GATEWIRE_EXPORT QVector<QDomElement> descendantElements(const QDomNode &root, const QString &name);

// True for an element whose name, lowered to small letters, is lowerName.
GATEWIRE_EXPORT bool isElementNamed(const QDomNode &node, QLatin1String lowerName);

// One look-up instead of hasAttribute() and attribute(): false when the attribute is missing.
GATEWIRE_EXPORT bool readAttribute(const QDomElement &element, const QString &name, QString &value);
