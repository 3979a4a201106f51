// Interface of the gateway handler, reached through the registry under "handler". Its virtual
// operations keep a fixed order: the handler plug-in is built apart from its callers. Flows and
// the main program listen to its signals; a payment scheme's cash check emits paymentResultError.
#pragma once

#include "command.h"
#include "common_global.h"
#include "disposablecoderesultcode.h"
#include "paymentresultcode.h"
#include "requestresultcode.h"
#include "userinfo.h"

#include <QObject>
#include <QString>

// Parsed gateway reply of the gateway protocol library; receivers of getResponse release it.
class Response;

class COMMON_EXPORT AbstractHandler : public QObject
{
    Q_OBJECT
public:
    explicit AbstractHandler(QObject *parent = nullptr) : QObject(parent) {}
    ~AbstractHandler() override = default;

    virtual void setObjects() = 0;
    virtual void checkWork() = 0;
    virtual void checkBalance() = 0;
    // While set, timer ticks and replies are ignored.
    virtual void setDisable(bool value) { disable = value; }
    // The caller owns the record and keeps it alive while it is set.
    virtual void setActiveUser(UserInfo *user, bool fullMode) = 0;
    virtual void doCommand(Command &command) = 0;
    virtual bool sendCommand(Command &command) = 0;
    virtual void verifyDisposableCode(QString code) = 0;
    virtual void requestDisposableCode() = 0;

public slots:
    virtual void parseReply(Command &aCommand, QString aReply, qlonglong requestId, bool hasError) = 0;
    virtual void timerMainFunc() = 0;
    virtual void timerBalanceFunc() = 0;

public:
    virtual void checkConfigTask() = 0;

signals:
    // Null response: the answer is in the store; otherwise the flow that sent the command owns it.
    void getResponse(QString commandId, Response *response);
    void paymentResultError(PaymentResultCode::CodeId code, QString message);
    void requestResultError(RequestResultCode::CodeId code, QString message);
    void askDisposableCode(DisposableCodeResultCode::CodeId code);

protected:
    bool disable = false;
};
