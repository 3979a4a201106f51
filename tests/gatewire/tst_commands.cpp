// The catalogue, account and service commands: element, attributes and signed share of each.
#include "balancecommand.h"
#include "commandxml.h"
#include "commissioncommand.h"
#include "disposablecodecommand.h"
#include "findmoneytransfercommand.h"
#include "findpersoncommand.h"
#include "getpaymentscommand.h"
#include "getvoucherscommand.h"
#include "identificationcommand.h"
#include "initcommand.h"
#include "maxidcommand.h"
#include "moneytransfercoderemindcommand.h"
#include "nodescommand.h"
#include "paymentreportcommand.h"
#include "providerlistcommand.h"
#include "providerscommand.h"
#include "ratescommand.h"
#include "utillity.h"

#include <QtTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(AttributeMap)

namespace {

typedef std::function<AbstractCommand *()> Factory;

struct Case
{
    const char *row;
    Factory make;
    QString element;
    AttributeMap attributes;
    QString share;
};

QList<Case> cases()
{
    return {
        { "balance", [] { return new BalanceCommand; }, "balance", {}, "Balance" },
        { "max id", [] { return new MaxIdCommand; }, "getMaxId", {}, "GetMaxId" },
        { "commissions", [] { return new CommissionCommand; }, "commissions", {}, "Commissions" },
        { "one-time code", [] { return new DisposableCodeCommand; }, "disposablecode", {}, "Disposablecode" },
        { "init", [] { return new InitCommand; }, "init", {}, "Init" },
        { "rates", [] { return new RatesCommand; }, "rates", {}, "Rates" },
        { "nodes", [] { return new NodesCommand; }, "nodes", {}, "Nodes" },
        { "providers bare", [] { return new ProvidersCommand(false, false, false, QString()); },
          "providers", { { "img_type", "0" } }, "Providers" },
        { "providers full", [] { return new ProvidersCommand(true, true, true, QStringLiteral("RU")); },
          "providers", { { "need_range", "true" }, { "need_commission", "true" }, { "img_type", "1" }, { "country", "RU" } },
          "Providers" },
        { "provider list", [] { return new ProviderListCommand(QStringLiteral("big")); },
          "provlist", { { "logos", "big" } }, "Provlistbig" },
        { "provider list without logos", [] { return new ProviderListCommand(QString()); },
          "provlist", { { "logos", "" } }, "Provlist" },
        { "money transfer", [] { return new FindMoneyTransferCommand(QStringLiteral("MT-42")); },
          "moneyTransfers", { { "search", "MT-42" } }, "MoneyTransfersMT-42" },
        { "code remind", [] { return new MoneyTransferCodeRemindCommand(QStringLiteral("9001")); },
          "moneyTransferCodeRemind", { { "id", "9001" } }, "MoneyTransferCodeRemind9001" },
        { "find person", [] { return new FindPersonCommand(QStringLiteral("79001234567")); },
          "findperson", { { "phone", "79001234567" } }, "FindPerson79001234567" },
        { "vouchers", [] { return new GetVouchersCommand(QStringLiteral("p17")); },
          "vouchers", { { "provider", "p17" } }, "Vouchersp17" },
        { "payments bare", [] { return new GetPaymentsCommand(QString(), QDate(1000, 1, 1), -1, -1); },
          "payments", {}, "Payments" },
        { "payments null date", [] { return new GetPaymentsCommand(QString(), QDate(), -1, -1); },
          "payments", { { "date", "" } }, "Payments" },
        { "payments full", [] { return new GetPaymentsCommand(QStringLiteral("acc"), QDate(2026, 2, 3), 0, 20); },
          "payments", { { "field", "acc" }, { "date", "2026-02-03" }, { "from", "0" }, { "limit", "20" } },
          "Paymentsacc2026-02-03020" },
        { "report", [] { return new PaymentReportCommand(QDate(2014, 3, 5)); },
          "report", { { "date", "2014-03-05" + Utillity::getTimeZone() }, { "details", "provider" } },
          "Report2014-03-05" + Utillity::getTimeZone() + "provider" },
    };
}

Field field(const QString &name, const QString &value, bool required, const QString &type = QStringLiteral("text"))
{
    Field result;
    result.name = name;
    result.value = value;
    result.required = required;
    result.type = type;
    return result;
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void elementAndShare_data();
    void elementAndShare();
    void identificationWritesTakingPartFields();
    void identificationWithoutValues();
};

void TestCommands::elementAndShare_data()
{
    QTest::addColumn<int>("index");
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].row) << i;
}

void TestCommands::elementAndShare()
{
    QFETCH(int, index);
    const Case c = cases().at(index);
    std::unique_ptr<AbstractCommand> command(c.make());
    QDomDocument doc;
    const QDomElement element = commandElement(*command, doc);
    QCOMPARE(element.tagName(), c.element);
    QCOMPARE(attributesOf(element), c.attributes);
    QVERIFY(!element.hasChildNodes());
    QCOMPARE(command->getSign(), c.share);
}

void TestCommands::identificationWritesTakingPartFields()
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xff\xd8\xff\xe0 jpeg", 9));
    file.close();
    const QString base64 = QString::fromLatin1(QByteArray("\xff\xd8\xff\xe0 jpeg", 9).toBase64());

    IdentificationCommand command(FieldList(QList<Field>{
        field("surname", "Петров", true),
        field("middle", "", false),
        field("inn", "", true),
        field("passport", photo, false, "image"),
        field("other", "x.png", false, "Image"),
    }));
    QDomDocument doc;
    const QDomElement element = commandElement(command, doc);
    QCOMPARE(element.tagName(), QStringLiteral("identification"));
    QCOMPARE(childTags(element), QStringList({ "person" }));
    const QDomElement person = element.firstChildElement();
    QCOMPARE(childTags(person), QStringList({ "field", "field", "field", "field" }));
    QStringList written;
    for (QDomElement f = person.firstChildElement(); !f.isNull(); f = f.nextSiblingElement())
        written << f.attribute(QStringLiteral("name")) + '=' + f.text();
    QCOMPARE(written, QStringList({ "surname=Петров", "inn=", "passport=" + base64, "other=x.png" }));
    QCOMPARE(command.getSign(), "IdentificationsurnameПетровinnpassport" + base64 + "otherx.png");
}

void TestCommands::identificationWithoutValues()
{
    IdentificationCommand command(FieldList(QList<Field>{ field("a", "", false), field("b", "", false) }));
    QDomDocument doc;
    const QDomElement element = commandElement(command, doc);
    QCOMPARE(childTags(element), QStringList({ "person" }));
    QVERIFY(!element.firstChildElement().hasChildNodes());
    QCOMPARE(command.getSign(), QStringLiteral("Identification"));
}

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
