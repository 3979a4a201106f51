// One gateway request: a guid, the operator's credentials and one command, written as the
// signed XML document the gateway expects. Owns its command.
#pragma once

#include "gatewire_global.h"
#include "abstractcommand.h"
#include "authinfo.h"

#include <QString>

class GATEWIRE_EXPORT Request
{
public:
    explicit Request(AuthInfo authInfo);
    ~Request();

    // The request owns the command from now on.
    void setCommand(AbstractCommand *command);
    bool isCorrect();
    void genGUID();
    // The command's share followed by the guid; empty without a command.
    QString getSign();
    // The whole signed document; empty without a command.
    QString getXML();

    // "http://<host>/Request.xsd"; the host is the setting "uri__schemaHost", else the host of
    // the gateway URL.
    static QString schemaUri();

    QString guid;
    AuthInfo authInfo;
    AbstractCommand *command;

private:
    Q_DISABLE_COPY(Request)
};
