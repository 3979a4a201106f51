// The demo gateway: the loopback test gateway as a small program, so that a newcomer can try the
// client on this machine (scripts/run.sh). It knows one demo operator, whose key it makes with
// OpenSSL on its first run in the demo folder, serves a small catalogue and a version file naming
// the client's own version, runs the cash service and the logo server beside it, and writes the
// client's settings for all three into the demo's settings file through the settings class, with
// the folder "printed" of the demo folder as the system printer: every receipt and cash document
// becomes a PDF file there. A payment to one phone number is refused, so that a refund can be
// tried. Loopback only; it runs until it is stopped.
//
//   demogateway --folder <demo folder> --settings <client settings file> [--version <client version>]
#include "gatewaycrypto.h"
#include "inisetting.h"
#include "settingkey.h"
#include "testcashservice.h"
#include "testgateway.h"
#include "testlogoserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

const int DemoPoint = 1001;
const char DemoLogin[] = "demo";
const char DemoPassword[] = "demo1234";
// A phone number the gateway refuses to pay, so that a refund can be tried.
const char RefusedAccount[] = "9000000000";

const char Catalogue[] =
    "<provlist>"
    "<group id=\"1\" title=\"Мобильная связь\"/>"
    "<group id=\"2\" title=\"Коммунальные услуги\"/>"
    "<group id=\"3\" title=\"Интернет и ТВ\"/>"
    "<group id=\"4\" title=\"Электроэнергия\" group=\"2\"/>"
    "<provider id=\"101\" title=\"Мобильный оператор\" group=\"1\" currency=\"643\" min=\"10\" max=\"15000\" "
    "schema=\"default\"><number id=\"account\" title=\"Номер телефона\" min=\"10\" max=\"10\" "
    "regex=\"^9[0-9]{9}$\" format=\"(999) 999-99-99\"/></provider>"
    "<provider id=\"102\" title=\"Второй оператор\" group=\"1\" currency=\"643\" min=\"10\" max=\"5000\" "
    "schema=\"default\"><number id=\"account\" title=\"Номер телефона\" min=\"10\" max=\"10\"/></provider>"
    "<provider id=\"201\" title=\"Водоканал\" group=\"2\" currency=\"643\" min=\"1\" max=\"50000\" "
    "schema=\"default\"><text id=\"account\" title=\"Лицевой счёт\" min=\"6\" max=\"12\"/>"
    "<text id=\"period\" title=\"Дата показаний\" min=\"10\" max=\"10\" format=\"00.00.0000;1;_\" "
    "regex=\"^[0-9]{2}.((0[1-9])|(1[012])).\\d{4}$\"/></provider>"
    "<provider id=\"301\" title=\"Домашний интернет\" group=\"3\" currency=\"643\" min=\"100\" max=\"30000\" "
    "schema=\"default\"><number id=\"contract\" title=\"Номер договора\" min=\"5\" max=\"9\"/>"
    "<list id=\"tariff\" title=\"Тариф\"><item key=\"base\">Базовый</item><item key=\"fast\">Быстрый</item>"
    "</list></provider>"
    "<provider id=\"401\" title=\"Энергосбыт\" group=\"4\" currency=\"643\" min=\"1\" max=\"100000\" "
    "schema=\"default\"><text id=\"account\" title=\"Лицевой счёт\" min=\"8\" max=\"8\"/>"
    "<number id=\"reading\" title=\"Показания счётчика\" optional=\"true\" max=\"7\"/></provider>"
    "</provlist>";

const char Commissions[] =
    "<comissions>"
    "<commission provider=\"101\" percent=\"0\" min=\"0\" fix=\"0\"/>"
    "<commission provider=\"102\" percent=\"1\" min=\"5\" fix=\"0\"/>"
    "<commission provider=\"201\" percent=\"1.5\" min=\"10\" fix=\"0\"/>"
    "<commission provider=\"301\" percent=\"0\" min=\"0\" fix=\"15\"/>"
    "<commission provider=\"401\" percent=\"2\" min=\"0\" fix=\"0\"/>"
    "</comissions>";

QString rates()
{
    QString xml = QStringLiteral("<rates>");
    for (const char *id : {"101", "102", "201", "301", "401"}) {
        xml += QStringLiteral("<provider id=\"%1\" currency_id=\"643\"><provider_rate currency_id=\"643\">1.0"
                              "</provider_rate><dealer_rate currency_id=\"643\">1.0</dealer_rate></provider>")
                   .arg(QLatin1String(id));
    }
    return xml + QStringLiteral("</rates>");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

// The operator's key pair: made once, kept in the demo folder, so the key file the operator
// registers with stays valid across runs. Named as the sign-in form's key dialog first looks for.
bool demoKey(const QString &folder, QString &keyFile, QByteArray &publicPem, QString &error)
{
    keyFile = folder + QStringLiteral("/demo_private.key");
    const QString publicFile = folder + QStringLiteral("/demo_public.pem");
    QFile key(keyFile);
    QFile pub(publicFile);
    if (key.exists() && pub.open(QIODevice::ReadOnly)) {
        publicPem = pub.readAll();
        if (!publicPem.isEmpty())
            return true;
    }
    const TestKeyPair pair = GatewayCrypto::generateKeyPair(1024);
    if (!pair.isValid()) {
        error = QStringLiteral("OpenSSL could not make the demo key");
        return false;
    }
    if (!writeFile(keyFile, pair.privateBlob) || !writeFile(publicFile, pair.publicPem)
        || !QFile::setPermissions(keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        error = QStringLiteral("cannot write the demo key into ") + folder;
        return false;
    }
    publicPem = pair.publicPem;
    return true;
}

bool writeClientSettings(const QString &settingsFile, const TestGateway &gateway, const TestCashService &cash,
                         const TestLogoServer &logos, const QString &printedFolder)
{
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    IniSetting settings(settingsFile);
    bool ok = true;
    ok &= settings.setValueByName(QStringLiteral("uri__gateUrl"), gateway.url());
    ok &= settings.setValueByName(QStringLiteral("uri__updateUrl"), gateway.url(QStringLiteral("/update/")));
    ok &= settings.setValueByName(QStringLiteral("uri__cashServer"), cash.server());
    ok &= settings.setValueByName(QStringLiteral("uri__logoServer"), logos.baseUrl());
    ok &= settings.setValueByName(QStringLiteral("main__timerInterval"), QStringLiteral("1000"));
    // The language and the skin are the operator's once chosen: a restart of the demo keeps them.
    for (const auto &setting : {qMakePair(QStringLiteral("main__language"), QStringLiteral("ru")),
                                qMakePair(QStringLiteral("main__skin"), QStringLiteral(":/skins/win8.qs"))}) {
        if (settings.valueByName(setting.first).isEmpty())
            ok &= settings.setValueByName(setting.first, setting.second);
    }
    ok &= settings.setValueByName(QStringLiteral("main__updateProviders"), QStringLiteral("0"));
    ok &= settings.setValueByName(QStringLiteral("proxy__useProxy"), QStringLiteral("0"));
    // No printer on a demo machine: the system printer is a folder of PDF files, and receipts go to
    // it as there is no receipt printer.
    ok &= settings.setValueByName(QStringLiteral("printers__defaultPrinter"), printedFolder);
    ok &= settings.setValueByName(QStringLiteral("printers__useDefaultAsCheck"), QStringLiteral("1"));
    ok &= settings.setValueByName(QStringLiteral("info__dealerName"), QStringLiteral("Демо-агент"));
    ok &= settings.setValueByName(QStringLiteral("info__inn"), QStringLiteral("7700000000"));
    ok &= settings.setValueByName(QStringLiteral("info__officeAddress"), QStringLiteral("Москва, Демо-улица, 1"));
    ok &= settings.setValueByName(QStringLiteral("info__pointAddress"), QStringLiteral("Москва, Демо-улица, 2"));
    ok &= settings.setValueByName(QStringLiteral("info__supportEMail"), QStringLiteral("support@demo.invalid"));
    ok &= settings.setValueByName(QStringLiteral("info__supportPhone"), QStringLiteral("8 800 000-00-00"));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demogateway"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Demo folder (key, state)."), QStringLiteral("path")});
    parser.addOption({QStringLiteral("settings"), QStringLiteral("The client's settings file to write."),
                      QStringLiteral("path")});
    parser.addOption({QStringLiteral("version"), QStringLiteral("Version the version file names."),
                      QStringLiteral("version"), QStringLiteral("3.2.1")});
    parser.process(application);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString folder = parser.value(QStringLiteral("folder"));
    const QString settingsFile = parser.value(QStringLiteral("settings"));
    if (folder.isEmpty() || settingsFile.isEmpty()) {
        err << "demogateway: --folder and --settings are required\n";
        return 2;
    }
    QDir().mkpath(folder);

    QString keyFile;
    QByteArray publicPem;
    QString error;
    if (!demoKey(folder, keyFile, publicPem, error)) {
        err << "demogateway: " << error << '\n';
        return 1;
    }

    TestGateway gateway;
    GatewayOperator demo;
    demo.pointId = DemoPoint;
    demo.login = QLatin1String(DemoLogin);
    // What the desk sends for an operator it registered: the digest of the password typed.
    const QString password = GatewayCrypto::passwordDigest(QLatin1String(DemoPassword));
    demo.password = password;
    demo.signType = QStringLiteral("capi");
    demo.publicKeyPem = publicPem;
    demo.userId = 501;
    demo.userName = QStringLiteral("Демо Оператор");
    demo.pointName = QStringLiteral("Демо-точка");
    demo.dealerName = QStringLiteral("Демо-агент");
    gateway.addOperator(demo);
    gateway.setBalance(25000.0, 5000.0, 643);
    gateway.setOperationXml(QStringLiteral("provlist"), QString::fromUtf8(Catalogue));
    gateway.setOperationXml(QStringLiteral("commissions"), QString::fromLatin1(Commissions));
    gateway.setOperationXml(QStringLiteral("rates"), rates());
    const PaymentOutcome refused{PaymentResultCode::InternalError, true,
                                 QStringLiteral("The demo gateway refuses payments to this number"),
                                 PaymentStateCode::PsPayError, PaymentStateType::Final};
    for (const QString &operation : {QStringLiteral("cashin"), QStringLiteral("pay")})
        gateway.setAccountOutcome(operation, QLatin1String(RefusedAccount), refused);
    TestCashService cash;
    cash.setAccount(DemoPoint, QLatin1String(DemoLogin), password);
    TestLogoServer logos;
    if (!gateway.listen() || !cash.listen() || !logos.listen()) {
        err << "demogateway: cannot listen on the loopback interface\n";
        return 1;
    }
    // Named by the address the gateway got.
    const QString version = parser.value(QStringLiteral("version"));
    gateway.setRawReply(QStringLiteral("/update/versions.xml"), "text/xml",
                        QStringLiteral("<versions><version version=\"%1\"><required>0</required>"
                                       "<link os=\"linux\" arch=\"32\">%2</link></version></versions>")
                            .arg(version, gateway.url(QStringLiteral("/update/deskclient.tar.gz")))
                            .toUtf8());
    gateway.setRawReply(QStringLiteral("/update/changelog.txt"), "text/plain",
                        QStringLiteral("%1: demo version\n").arg(version).toUtf8());
    const QString printedFolder = QDir(folder).absoluteFilePath(QStringLiteral("printed"));
    if (!writeClientSettings(settingsFile, gateway, cash, logos, printedFolder)) {
        err << "demogateway: cannot write the client's settings into " << settingsFile << '\n';
        return 1;
    }
    out << "Demo gateway at " << gateway.url() << '\n'
        << "  point number: " << DemoPoint << '\n'
        << "  login:        " << DemoLogin << '\n'
        << "  password:     " << DemoPassword << '\n'
        << "  key file:     " << QFileInfo(keyFile).absoluteFilePath() << '\n'
        << "A payment to the phone number " << RefusedAccount << " is refused, to try a refund.\n"
        << "Receipts and cash documents: " << printedFolder << " (a PDF file each)\n";
    out.flush();
    return application.exec();
}
