// One request document as the test gateway reads it: the envelope, the credentials header,
// the command with its payments, and the signed text rebuilt from what was parsed.
// Written apart from the client's protocol library so that it catches that library's faults.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

using GatewayFieldList = QList<QPair<QString, QString>>;

struct GatewayPayment
{
    qlonglong ptId = 0;
    qlonglong serverPtId = 0;  // pay and status only
    QString provider;
    QString amount;            // as written, e.g. "98.50"
    QString userAmount;
    QString receiptDate;
    QString receiptNumber;
    GatewayFieldList fields;
};

class GatewayRequest
{
public:
    enum class Problem { None, NotPost, ParseError, SchemaError };

    static GatewayRequest parse(const QByteArray &method, const QByteArray &body);

    Problem problem = Problem::None;
    QString problemText;       // why the document was refused, for test messages

    QByteArray method;
    QByteArray body;

    QString xmlns;
    QString guid;
    int pointId = 0;
    QString serial;
    QString login;
    QString password;
    QString signType;
    QString signature;
    QString client;
    bool hasTimeZone = false;
    QString timeZone;
    bool hasOneTimeCode = false;
    QString oneTimeCode;

    QString command;           // the command element's name, e.g. "balance", "batch"
    QMap<QString, QString> attributes;  // the command element's attributes
    bool async = false;
    int timeout = -1;          // -1 when not written
    QList<GatewayPayment> checks;
    QList<GatewayPayment> cashins;
    QList<GatewayPayment> pays;
    QList<GatewayPayment> statuses;
    GatewayFieldList fields;   // identification

    QString commandShare;      // the command's part of the signed text
    QString signedText() const { return commandShare + guid; }
    bool isOk() const { return problem == Problem::None; }
};
