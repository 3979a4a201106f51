// A parsed gateway reply: its guid and signature text, the request result and the result
// object of the operation, chosen by the command type. Owns its result object.
#pragma once

#include "gatewire_global.h"
#include "abstractresponseresult.h"
#include "command.h"
#include "commandtype.h"
#include "requestresult.h"

#include <QObject>
#include <QString>

class GATEWIRE_EXPORT Response : public QObject
{
    Q_OBJECT

public:
    Response();
    ~Response() override;

    // False for text that is not a readable "response" document, a result element without
    // "code" or "fatal", a result object that was not understood, or an operation element
    // for a command type without a result class; errorString() then says why.
    bool init(CommandType::TypeId type, QString xml);
    QString print(QString prefix);

    // Why the last init returned false; empty after a successful one.
    QString errorString() const;

    // The result class that answers a command type; null for a type without one.
    static AbstractResponseResult *createResult(CommandType::TypeId type);

    QString Guid;
    RequestResult Result;
    AbstractResponseResult *CommandResult;
    QString Signature;

signals:
    void complete(Command command, QString reply);

private:
    bool readOperation(CommandType::TypeId type, const QDomElement &element, bool &stop);

    QString error;
};
