// The gateway handler: runs the store's command queue and the payment send loop against the
// gateway, signs every request per operator, turns replies into store updates and signals, and
// takes part in the one-time code hold with its request proxy. Lives on the GUI thread.
#pragma once

#include "abstracthandler.h"
#include "authinfo.h"
#include "command.h"
#include "commandtype.h"
#include "paymentstatecode.h"
#include "requestresultcode.h"
#include "userinfo.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class AbstractCommand;
class AbstractDb;
class AbstractSetting;
class PaymentExporter;
class PaymentStatus;
class Request;
class RequestResultProxy;
class Response;

class VeltoHandler : public AbstractHandler
{
    Q_OBJECT
public:
    explicit VeltoHandler(QObject *parent = nullptr);
    ~VeltoHandler() override;

    void setObjects() override;
    void checkWork() override;
    void checkBalance() override;
    void setActiveUser(UserInfo *user, bool fullMode) override;
    void doCommand(Command &command) override;
    bool sendCommand(Command &command) override;
    void verifyDisposableCode(QString code) override;
    void requestDisposableCode() override;
    void checkConfigTask() override;

    // The send loop: every due payment, one request per operator.
    void checkPayment();
    // The state a payment takes from the gateway's answer about it.
    PaymentStateCode::CodeId getPaymentState(PaymentStatus &status, CommandType::TypeId type);
    void processingPayment(PaymentStatus &status, CommandType::TypeId type, int userId);

public slots:
    void parseReply(Command &aCommand, QString aReply, qlonglong requestId, bool hasError) override;
    void timerMainFunc() override;
    void timerBalanceFunc() override;
    void onRequestError(RequestResultCode::CodeId code, bool fatal, QString message, Command &command);

signals:
    // The partner edition's form of askDisposableCode(code), emitted alongside every one of them:
    // that program always answers it with the code window.
    void askDisposableCode();

public:
    using AbstractHandler::askDisposableCode;

private:
    // Both forms of the one-time code signal.
    void emitAskDisposableCode(DisposableCodeResultCode::CodeId code);
    void initRequest(Command &command, Request &request);
    void checkCommand();
    void post(Command &command, Request &request);
    void sendOperatorPayments(const QList<Payment> &selection, const UserInfo &user);
    void keepUnderWay(AbstractDb &store, QList<Payment> &selection);
    // The state a payment waiting in the given state is in while its request is out; PsNone for
    // a state that is not sent.
    static PaymentStateCode::CodeId underWayState(PaymentStateCode::CodeId waiting);
    void processErrorResult(Command &command, RequestResultCode::CodeId code, QString text);
    void putPaymentBack(const Payment &payment, PaymentResultCode::CodeId result,
                        const QString &message, int userId);
    void paymentError(Command &command, RequestResultCode::CodeId code, const QString &message,
                      int &user);
    void batchError(Command &command, RequestResultCode::CodeId code, const QString &message,
                    int &user);
    bool holdForCode(Command &command);
    void noteFailure(Command &command, RequestResultCode::CodeId code);
    int activeUserId() const;

    void dispatch(Command &command, Response *response);
    void parsePaymentAnswer(Command &command, Response *response);
    void parseBatchAnswer(Command &command, Response *response);
    void parseBalanceAnswer(Command &command, Response *response);
    void parseProviderListAnswer(Command &command, Response *response);
    void parseComissionAnswer(Command &command, Response *response);
    void parseMaxIdAnswer(Command &command, Response *response);
    void parseInitAnswer(Command &command, Response *response);
    void parseRatesAnswer(Command &command, Response *response);
    void parseFindMoneyTransferAnswer(Command &command, Response *response);
    void parseMoneyTransferCodeRemindAnswer(Command &command, Response *response);
    void parseIdentification(Command &command, Response *response);
    void parseFindPerson(Command &command, Response *response);
    void parseGetVouchers(Command &command, Response *response);
    void parseDisposableCode(Command &command, Response *response);
    void finishStoreCommand(Command &command, Response *response, bool ok);
    void passOn(Command &command, Response *response);

    QSharedPointer<AbstractDb> db() const;
    QSharedPointer<AbstractSetting> settings() const;
    QString gateUrl() const;

    RequestResultProxy *proxy = nullptr;
    AuthInfo authInfo;
    UserInfo *activeUser = nullptr;
    PaymentExporter *exporter = nullptr;
    bool fullMode = false;
};
