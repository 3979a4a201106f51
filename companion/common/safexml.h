// Parsing of replies (gateway, cash service) into a DOM, refusing input that could exhaust the process:
// oversized texts, document type declarations (entity expansion) and deep nesting.
#pragma once

#include "common_global.h"

#include <QDomDocument>
#include <QString>

class COMMON_EXPORT SafeXml
{
public:
    static const int MaxCharacters = 32 * 1024 * 1024;
    static const int MaxDepth = 256;

    // Fills doc (no namespace processing, white-space-only text dropped). On false the
    // document is left empty and reason says why.
    static bool parse(const QString &xml, QDomDocument &doc, QString *reason = nullptr);

    // The checks alone, without building the DOM.
    static bool isAcceptable(const QString &xml, QString *reason = nullptr);
};
