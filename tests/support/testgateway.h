// A payment gateway on the loopback interface for tests: parses every request document, checks
// the credentials header and the signature in the operator's mode, answers with scripted
// response documents, keeps a ledger of payments and misbehaves when told to.
#pragma once

#include "gatewayledger.h"
#include "attribute.h"
#include "gatewayrequest.h"
#include "minihttpconnection.h"

#include "disposablecoderesultcode.h"
#include "paymentresultcode.h"
#include "paymentstatecode.h"
#include "paymentstatetype.h"
#include "requestresultcode.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>

struct GatewayOperator
{
    int pointId = 0;
    QString login;
    // As every request's "password" element carries it: for an operator registered at a desk, the
    // digest of what the operator types (GatewayCrypto::passwordDigest).
    QString password;
    QString signType = QStringLiteral("md5");  // "pwd", "md5" or "capi", any letter case
    QString passPhrase;
    QByteArray publicKeyPem;
    // What the init answer tells about the operator.
    int userId = 0;
    QString userName = QStringLiteral("Operator");
    QString pointName = QStringLiteral("Point");
    QString dealerName = QStringLiteral("Dealer");
};

// How the gateway answers one payment operation. A state of PsNone picks the usual state.
struct PaymentOutcome
{
    PaymentResultCode::CodeId result = PaymentResultCode::Success;
    bool fatal = false;
    QString text;
    PaymentStateCode::CodeId state = PaymentStateCode::PsNone;
    PaymentStateType::TypeId type = PaymentStateType::Final;
};

enum class GatewayFault {
    None,
    Delay,         // answer after the delay; the request is carried out at once
    NeverAnswer,   // carried out, the connection stays open without a byte of answer
    DropMidReply,  // carried out, half the answer, then the connection is closed
    Http500,       // not carried out, HTTP 500
    MalformedXml,  // carried out, an answer that is no XML document
    TruncatedXml   // carried out, a complete HTTP answer holding half the document
};

struct GatewayExchange
{
    MiniHttpRequest http;
    GatewayRequest request;
    RequestResultCode::CodeId result = RequestResultCode::Success;
    GatewayFault fault = GatewayFault::None;
    QByteArray reply;
};

class TestGateway : public QObject
{
    Q_OBJECT
public:
    explicit TestGateway(QObject *parent = nullptr);
    ~TestGateway() override;

    bool listen();
    // TLS with the given certificate and key (PEM); clients that do not trust it must fail.
    bool listenTls(const QByteArray &certificatePem, const QByteArray &keyPem);
    quint16 port() const;
    QString url(const QString &path = QStringLiteral("/xml")) const;

    void addOperator(const GatewayOperator &op);
    void setBalance(double balance, double over, int currencyId);
    void setMaxId(qlonglong maxId);
    // The reply element for a command, e.g. "provlist", "commissions", "rates", "vouchers".
    void setOperationXml(const QString &command, const QString &xml);
    // Answers the next requests of the command with these reply elements, one each, in order; once
    // they are used up the command's reply element (setOperationXml) answers again.
    void setOperationScript(const QString &command, const QStringList &elements);
    // Answers requests of the command (or "*" for any) with this request result: the next
    // `times` ones, or all of them when times is -1.
    void setRequestResult(const QString &command, RequestResultCode::CodeId code, bool fatal,
                          const QString &text = QString(), int times = -1);
    // Answers every request of one operator with this request result (a locked operator, say).
    void setOperatorResult(const QString &login, RequestResultCode::CodeId code, bool fatal);
    void clearRequestResults();
    // operation: "check", "cashin", "pay" or "status"; ptId 0 means every payment.
    void setPaymentOutcome(const QString &operation, qlonglong ptId, const PaymentOutcome &outcome);
    // The outcome of a payment one of whose fields holds this value (an account the gateway
    // refuses), where none is set for its id.
    void setAccountOutcome(const QString &operation, const QString &value, const PaymentOutcome &outcome);
    void clearPaymentOutcomes();
    // Payment parameters the answers of the operation carry ("parameters"), which the handler
    // stores as the payment's attributes; ptId 0 means every payment.
    void setPaymentParameters(const QString &operation, qlonglong ptId, const QList<Attribute> &parameters);
    void requireOneTimeCode(const QString &login, const QString &code);
    bool needsOneTimeCode(const QString &login) const;
    void setDisposableCodeAnswer(DisposableCodeResultCode::CodeId code);
    // A raw answer for a path, whatever the method: for GET and binary transfers.
    void setRawReply(const QString &path, const QByteArray &contentType, const QByteArray &body);

    void injectFault(GatewayFault fault, int count = 1);
    void setFaultShare(const QList<GatewayFault> &faults, int percent, quint32 seed = 1);
    void setDelay(int milliseconds);
    // Closes the connections kept open by NeverAnswer.
    void releaseHeld();
    int heldCount() const { return m_held.size(); }

    // Money transfers. The find answers per searched number are whole "moneytransfers" elements, so
    // that hostile answers go out as written; without one the answer is an empty list. A payable
    // transfer is checked and paid through the payments that carry its "number" and "code": a wrong
    // code or a transfer already paid is a check error with its text; a pay marks it paid.
    struct Transfer
    {
        QString code;
        bool paid = false;
        qlonglong paidBy = 0;  // the payment that paid it
        int timesPaid = 0;
    };
    void setTransferAnswer(const QString &number, const QString &element);
    void addPayableTransfer(const QString &id, const QString &code);
    Transfer transfer(const QString &id) const { return m_transfers.value(id); }
    // Every code reminder asked for, by transfer id, in order; the next ones fail when told.
    QStringList codeReminders() const { return m_reminders; }
    void failCodeReminders(int times) { m_failReminders = times; }
    // Find-person answers: the "person" elements kept for a phone.
    void addPerson(const QString &phone, const QString &personElement);

    const QList<GatewayExchange> &exchanges() const { return m_exchanges; }
    int count(const QString &command) const;
    GatewayLedger &ledger() { return m_ledger; }
    void clearExchanges() { m_exchanges.clear(); }

signals:
    void exchanged(int index);

private slots:
    void onNewConnection();
    void onRequest(const MiniHttpRequest &http);

private:
    struct Operation
    {
        RequestResultCode::CodeId result = RequestResultCode::Success;
        bool fatal = false;
        QString text;
        QString element;  // the operation's reply element, only with Success
        int times = -1;   // scripted results: how many more requests get it; -1 all
    };

    bool scriptedResult(const QString &key, Operation &op);

    GatewayFault nextFault();
    Operation handle(const GatewayRequest &req);
    bool checkCredentials(const GatewayRequest &req, Operation &op);
    QString operationXml(const GatewayRequest &req);
    QString paymentsXml(const GatewayRequest &req);
    QString paymentXml(const QString &operation, const GatewayPayment &p, const QString &login);
    // A pay-out's own check of its transfer; false when it must fail (out then says why).
    bool payoutRefused(const QString &operation, const GatewayPayment &p, const GatewayFieldList &fields,
                       PaymentOutcome &out);
    int answerPayment(const QString &operation, LedgerEntry &entry, PaymentOutcome &out,
                      bool isScripted);
    QString initXml(const GatewayOperator &op) const;
    QString balanceXml() const;
    QByteArray document(const QString &guid, const Operation &op) const;
    void deliver(MiniHttpConnection *conn, const QByteArray &body, GatewayFault fault);

    QTcpServer *m_server = nullptr;
    QHash<QString, GatewayOperator> m_operators;
    QHash<QString, QString> m_codes;  // login -> one-time code still required
    DisposableCodeResultCode::CodeId m_codeAnswer = DisposableCodeResultCode::Success;
    double m_balance = 1000.0;
    double m_over = 0.0;
    int m_currency = 643;
    qlonglong m_maxId = 0;
    QHash<QString, QString> m_operationXml;
    QHash<QString, QStringList> m_operationScripts;
    QHash<QString, Operation> m_requestResults;
    QHash<QString, Operation> m_operatorResults;
    QMap<QString, QMap<qlonglong, PaymentOutcome>> m_outcomes;
    QMap<QString, QMap<QString, PaymentOutcome>> m_accountOutcomes;
    QMap<QString, QMap<qlonglong, QList<Attribute>>> m_parameters;
    QHash<QString, QPair<QByteArray, QByteArray>> m_raw;
    QList<GatewayFault> m_faultQueue;
    QList<GatewayFault> m_shareFaults;
    int m_sharePercent = 0;
    QRandomGenerator m_random;
    int m_delay = 3000;
    QList<MiniHttpConnection *> m_held;
    QList<GatewayExchange> m_exchanges;
    GatewayLedger m_ledger;
    QHash<QString, QString> m_transferAnswers;
    QHash<QString, Transfer> m_transfers;
    QStringList m_reminders;
    int m_failReminders = 0;
    QMultiHash<QString, QString> m_persons;
};
