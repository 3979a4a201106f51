// Documents written by the client's protocol library, read by the test gateway: every command the
// handler sends must parse, carry the header in order and verify in each signature mode.
#include "gatewaycrypto.h"
#include "gatewayrequest.h"
#include "testgateway.h"

#include "authinfo.h"
#include "balancecommand.h"
#include "batchcommand.h"
#include "cashincommand.h"
#include "checkcommand.h"
#include "commissioncommand.h"
#include "disposablecodecommand.h"
#include "findmoneytransfercommand.h"
#include "findpersoncommand.h"
#include "getvoucherscommand.h"
#include "identificationcommand.h"
#include "initcommand.h"
#include "maxidcommand.h"
#include "moneytransfercoderemindcommand.h"
#include "paycommand.h"
#include "providerlistcommand.h"
#include "ratescommand.h"
#include "request.h"
#include "response.h"
#include "statuscommand.h"
#include "userinfo.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using Factory = std::function<AbstractCommand *()>;

// Three fields: one required, one with the given note and one without a value. The expected shares
// in this file hold nothing of optional_empty, so a client that signed its name would break the
// comparison.
FieldList fields(const QString &account, const QString &note)
{
    FieldList list;
    Field a;
    a.name = QStringLiteral("account");
    a.required = true;
    a.value = account;
    list.addField(a);
    Field n;
    n.name = QStringLiteral("note");
    n.value = note;
    list.addField(n);
    Field empty;
    empty.name = QStringLiteral("optional_empty");
    list.addField(empty);
    return list;
}

// The two amounts are added up on the wire: 98.5 and 1.5 become amount 98.50 and user amount
// 100.00. With id 17 and provider 101 the share has 17, 101, 98.50 and 100.00 run together as
// 1710198.50100.00, then the receipt date.
PaymentInfo payment(qlonglong id, const QString &note = QStringLiteral("Привет"))
{
    return PaymentInfo(id, QStringLiteral("101"), 98.5, 1.5,
                       PaymentReceipt(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
                       fields(QStringLiteral("9001234567"), note));
}

} // namespace

// addColumn and QFETCH need the function type declared as a meta type, and the macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(Factory)

class TestGatewireDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCommandVerifies_data();
    void everyCommandVerifies();
    void carriageReturnSurvivesTheWire();
    void signatureAlwaysHasEndTag_data();
    void signatureAlwaysHasEndTag();

private:
    QByteArray post(const QString &body);
    static QString resultCode(const QByteArray &reply);
    UserInfo user(const QString &mode) const;

    TestGateway m_gateway;
    TestKeyPair m_keys;
    QTemporaryDir m_dir;
    QNetworkAccessManager m_net;
};

void TestGatewireDocuments::initTestCase()
{
    // 1024 bits give a 128-byte signature, which is 172 characters of base64; everyCommandVerifies
    // relies on that length.
    m_keys = GatewayCrypto::generateKeyPair(1024);
    QVERIFY(m_keys.isValid());
    QFile key(m_dir.filePath("operator.key"));
    QVERIFY(key.open(QIODevice::WriteOnly));
    QCOMPARE(key.write(m_keys.privateBlob), qint64(m_keys.privateBlob.size()));
    // Closed here so that the buffered bytes are in the file before a client reads the key by its
    // path.
    key.close();
    QVERIFY(m_gateway.listen());
    // One operator per mode, told apart by login (pwd-op, md5-op, capi-op) and sharing point,
    // password and key. What is set here must agree with user(), or the gateway turns the
    // documents away.
    for (const QString &mode : QStringList{"pwd", "md5", "capi"}) {
        GatewayOperator op;
        op.pointId = 12;
        op.login = mode + "-op";
        op.password = "pw";
        op.signType = mode;
        op.passPhrase = mode == QLatin1String("md5") ? "слово" : "";
        op.publicKeyPem = m_keys.publicPem;
        m_gateway.addOperator(op);
    }
}

UserInfo TestGatewireDocuments::user(const QString &mode) const
{
    UserInfo u;
    u.userId = 5;
    u.pointId = 12;
    u.login = mode + "-op";
    u.password = "pw";
    u.signType = mode;
    u.passPhrase = mode == QLatin1String("md5") ? "слово" : "";
    u.privateKey = m_dir.filePath("operator.key");
    return u;
}

QString TestGatewireDocuments::resultCode(const QByteArray &reply)
{
    // An unreadable or empty reply yields a null element and thus an empty code, so the comparison
    // with Success fails and nothing crashes.
    QDomDocument doc;
    doc.setContent(reply);
    return doc.documentElement().firstChildElement("result").attribute("code");
}

QByteArray TestGatewireDocuments::post(const QString &body)
{
    QNetworkRequest request(QUrl(m_gateway.url()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml; charset=utf-8");
    QNetworkReply *reply = m_net.post(request, body.toUtf8());
    QEventLoop loop;
    // Ends the wait after five seconds if no reply comes. The loop is the timer's context, so a
    // timer still pending when post returns is dropped with it. What arrived by then is returned,
    // perhaps nothing.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

void TestGatewireDocuments::everyCommandVerifies_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QString>("share");
    QTest::addColumn<int>("type");
    using C = CommandType;
    // Each row holds a factory, so a new command is built when the row runs. The share is the text
    // expected to be signed, without the guid: command name, then values with no separators, so
    // payment 17 with 900 gives Status17900.
    const QList<std::tuple<const char *, Factory, QString, int>> commands = {
        {"balance", [] { return new BalanceCommand; }, "Balance", C::Balance},
        {"max id", [] { return new MaxIdCommand; }, "GetMaxId", C::MaxId},
        {"commissions", [] { return new CommissionCommand; }, "Commissions", C::Commissions},
        {"code request", [] { return new DisposableCodeCommand; }, "Disposablecode", C::DisposableCode},
        {"init", [] { return new InitCommand; }, "Init", C::Init},
        {"rates", [] { return new RatesCommand; }, "Rates", C::Rates},
        {"provider list", [] { return new ProviderListCommand("big"); }, "Provlistbig", C::ProviderList},
        {"transfer search", [] { return new FindMoneyTransferCommand("T-1"); }, "MoneyTransfersT-1",
         C::FindMoneyTransfer},
        {"code reminder", [] { return new MoneyTransferCodeRemindCommand("77"); },
         "MoneyTransferCodeRemind77", C::MoneyTransferCodeRemind},
        {"person", [] { return new FindPersonCommand("+7900"); }, "FindPerson+7900", C::FindPerson},
        {"vouchers", [] { return new GetVouchersCommand("55"); }, "Vouchers55", C::GetVouchers},
        {"identification", [] { return new IdentificationCommand(fields("A1", "x")); },
         "IdentificationaccountA1notex", C::Identification},
        {"check", [] { return new CheckCommand(false, 15000, payment(17)); },
         "Check1710198.50100.002024-03-05T14:07:09account9001234567noteПривет", C::Check},
        {"cash-in", [] { return new CashinCommand(payment(18), 0); },
         "Cashin1810198.50100.002024-03-05T14:07:09account9001234567noteПривет", C::Cashin},
        {"pay", [] { return new PayCommand(false, 15000, RegisteredPaymentInfo(17, 900)); },
         "Pay17900", C::Pay},
        {"status", [] { return new StatusCommand(RegisteredPaymentInfo(17, 900)); }, "Status17900",
         C::Status},
        {"batch",
         [] {
             // The second list leads in the expected share: payment 2 comes before payment 1, then
             // 3 with 30 and 4 with 40. Distinct ids make a change of order visible.
             return new BatchCommand({payment(1)}, {payment(2)}, {RegisteredPaymentInfo(3, 30)},
                                     {RegisteredPaymentInfo(4, 40)});
         },
         "Batch" "210198.50100.002024-03-05T14:07:09account9001234567noteПривет"
         "110198.50100.002024-03-05T14:07:09account9001234567noteПривет" "330" "440",
         C::Batch},
    };
    for (const QString &mode : QStringList{"pwd", "md5", "capi"}) {
        for (const auto &[name, factory, share, type] : commands)
            QTest::newRow(qPrintable(mode + ": " + name)) << mode << factory << share << type;
    }
}

// Reads one rendered document twice: GatewayRequest::parse shows that its structure and share are
// right, then the gateway judges the same text. The parse comes first because its problem text
// tells more than a result code.
void TestGatewireDocuments::everyCommandVerifies()
{
    QFETCH(QString, mode);
    QFETCH(Factory, factory);
    QFETCH(QString, share);
    QFETCH(int, type);
    Request request{AuthInfo(user(mode))};
    request.setCommand(factory());
    const QString xml = request.getXML();
    const GatewayRequest parsed = GatewayRequest::parse("POST", xml.toUtf8());
    QVERIFY2(parsed.isOk(), qPrintable(parsed.problemText + "\n" + xml));
    QCOMPARE(parsed.commandShare, share);
    QCOMPARE(parsed.guid, request.guid);
    QCOMPARE(parsed.signType, mode);
    if (mode == QLatin1String("capi"))
        QCOMPARE(parsed.signature.size(), 172);
    const QByteArray answer = post(xml);
    QCOMPARE(resultCode(answer), QStringLiteral("Success"));
    // The answer is read by the client's own reply reader.
    Response response;
    QVERIFY2(response.init(CommandType::TypeId(type), QString::fromUtf8(answer)),
             qPrintable(response.errorString() + "\n" + answer));
    QCOMPARE(response.Result.code, RequestResultCode::Success);
    QCOMPARE(response.Guid, request.guid);
    QVERIFY(response.CommandResult);
}

// An XML parser turns a raw CR or CR LF into LF, while the signature covers the note as it was
// given. Success therefore shows that the carriage returns reached the gateway, both the one
// before a line feed and the one at the end.
void TestGatewireDocuments::carriageReturnSurvivesTheWire()
{
    for (const QString &mode : QStringList{"md5", "capi"}) {
        Request request{AuthInfo(user(mode))};
        request.setCommand(new CheckCommand(false, 15000, payment(40, "line one\r\nline two\r")));
        QCOMPARE(resultCode(post(request.getXML())), QStringLiteral("Success"));
    }
}

void TestGatewireDocuments::signatureAlwaysHasEndTag_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("unreadableKey");
    QTest::newRow("pwd") << "pwd" << false;
    QTest::newRow("capi without a readable key") << "capi" << true;
    // No operator has this mode; the document is not posted, so that doesn't matter.
    QTest::newRow("unknown mode") << "plain" << false;
}

void TestGatewireDocuments::signatureAlwaysHasEndTag()
{
    QFETCH(QString, mode);
    QFETCH(bool, unreadableKey);
    UserInfo u = user(mode);
    // Nothing creates this file, so the client has no key to sign with and must still write the
    // element.
    if (unreadableKey)
        u.privateKey = m_dir.filePath("missing.key");
    // The braces matter: with parentheses this would declare a function taking an AuthInfo named
    // u.
    Request request{AuthInfo(u)};
    request.setCommand(new BalanceCommand);
    const QString xml = request.getXML();
    // Looks for the end tag in the text itself, because a parser would treat a self-closed element
    // as equal to an empty one.
    QVERIFY2(xml.contains("</signature>\n"), qPrintable(xml));
}

QTEST_MAIN(TestGatewireDocuments)
#include "tst_gatewiredocuments.moc"
