// The result of a whole gateway request: the reply's "result" element.
#pragma once

#include "gatewire_global.h"
#include "requestresultcode.h"

#include <QDomNode>
#include <QString>

class GATEWIRE_EXPORT RequestResult
{
public:
    RequestResult();

    // True only for a "result" element (any case) carrying both "code" and "fatal";
    // what was read stays in the members either way.
    bool initFromNode(QDomNode node);
    // Reads the "result" element of a whole reply text.
    bool initFromReply(QString xml);
    QString print(QString prefix);

    QString description;
    RequestResultCode::CodeId code;
    bool fatal;
};
