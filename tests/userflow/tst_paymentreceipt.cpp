// The receipt from templates: which file serves a provider (and which provider ids may name one),
// the placeholders filled from the payment, the real store's records and the settings, and the
// receipt handed to the host.
#include "flowenvironment.h"
#include "memoryappender.h"
#include "paymenthashkey.h"
#include "testprocess.h"
#include "utillity.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using FlowEnvironment::Services;
using FlowEnvironment::texts;

namespace {

// Registered in init(). The receipts expect its number, its name "Operator 5" and its point 705,
// so changing it means changing those texts too.
const qint32 Operator = 5;

Field makeField(const QString &name, const QString &caption, const QString &type, const QString &value)
{
    Field field;
    field.name = name;
    field.caption = caption;
    field.type = type;
    field.value = value;
    return field;
}

// Four fields for four printing rules: the phone prints as it is, the image and the empty note are
// left out, and the list prints the name of its chosen variant, so value 2 appears as "Unlimited".
Provider mobileProvider()
{
    Provider provider;
    provider.providerId = QStringLiteral("1234");
    provider.name = QStringLiteral("Mobile");
    provider.appendField(makeField("phone", "Phone", "number", "9001234567"));
    provider.appendField(makeField("photo", "Photo", "image", "/tmp/photo.png"));
    provider.appendField(makeField("note", "Note", "text", QString()));
    Field tariff = makeField("tariff", "Tariff", "list", "2");
    tariff.variants << Attribute("1", "Basic") << Attribute("2", "Unlimited");
    provider.appendField(tariff);
    return provider;
}

// Serves as the template of one test and as the list of known placeholders in another, which
// expects 18 of them. No line break follows the field list because each printed field ends with
// its own.
const QByteArray AllPlaceholders =
    "logo=%%providerLogo%%\nname=%%providerName%%\nfields=\n%%fieldList%%amount=%%amount%%\n"
    "commission=%%commission%%\ntoPay=%%toPay%%\ntransaction=%%transactionID%%\nuser=%%userID%%\n"
    "date=%%dateTime%%\npoint=%%pointID%% %%pointName%%\noperator=%%userName%%\ndealer=%%dealerName%%\n"
    "inn=%%INN%%\noffice=%%officeAddress%%\nmail=%%supportEMail%%\nphone=%%supportPhone%%\n"
    "address=%%pointAddress%%\n";

} // namespace

class TestPaymentReceipt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templateChoice_data();
    void templateChoice();
    void noTemplate();
    void unreadableTemplate();
    void emptyTemplateFile();
    void templateIsUtf8();

    void storedPaymentFillsEveryPlaceholder();
    void shippedTemplates_data();
    void shippedTemplates();
    void unstoredPaymentTakesTheNextNumber();
    void missingOperatorLeavesDefaults();
    void replacementIsInPlaceAndExact();
    void moneyFormat_data();
    void moneyFormat();

    void receiptForTheHost_data();
    void receiptForTheHost();
    void overriddenTemplateIsUsed();

private:
    qlonglong storePayment(const Provider &provider, double sum, double commission);
    // A paid payment of the mobile provider with a printed attribute, the dealer data set, and the
    // process set up for it.
    bool prepareStoredPayment(TestProcess &process, qlonglong &id, QDateTime &postDate);

    Services *m_services = nullptr;
    // The template folder returned by enterProgramFolder(), kept for tests that create sub-folders
    // in it directly.
    QString m_templates;
};

void TestPaymentReceipt::initTestCase()
{
    // QSignalSpy stores signal arguments in QVariants, so the receipt type must be known to the
    // meta-type system before a spy records printReceipt.
    qRegisterMetaType<PrintablePaymentReceipt>();
    FlowEnvironment::useTemporaryWritableFolder();
    QVERIFY(!PaymentHashKey::key().isEmpty());
}

void TestPaymentReceipt::init()
{
    m_services = new Services;
    QString error;
    QVERIFY2(m_services->open(error), qPrintable(error));
    QVERIFY(m_services->addActiveOperator(Operator, 10000, 0));
    // Entered anew for each test, since the process looks for its templates by a relative path
    // such as ../templates/ru/check_payment.tmp.
    m_templates = m_services->enterProgramFolder(QStringLiteral("ru"));
}

void TestPaymentReceipt::cleanup()
{
    delete m_services;
    m_services = nullptr;
}

// Returns the id of the new row. Callers treat zero or less as a failure to store.
qlonglong TestPaymentReceipt::storePayment(const Provider &provider, double sum, double commission)
{
    Payment payment;
    payment.provider = provider;
    payment.userId = Operator;
    payment.sum = sum;
    payment.commission = commission;
    return m_services->store()->addPayment(payment);
}

void TestPaymentReceipt::templateChoice_data()
{
    QTest::addColumn<QString>("providerId");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");
    QTest::newRow("own template") << "1234" << "own" << false;
    // Blanks at the ends are trimmed before the id is judged, while a blank inside makes it
    // unusable.
    QTest::newRow("blanks around the id") << " 1234 " << "own" << false;
    QTest::newRow("letters, digits, dash and underscore") << "ab-1_C" << "lettered" << false;
    // Having no template of its own is the normal case for a provider, so the common one is taken
    // without a warning.
    QTest::newRow("common when there is no own") << "55" << "common" << false;
    QTest::newRow("empty id") << "" << "common" << false;
    QTest::newRow("parent folder") << "../outside" << "common" << true;
    QTest::newRow("sub-folder") << "sub/1234" << "common" << true;
    QTest::newRow("absolute") << "/tmp/x" << "common" << true;
    QTest::newRow("dots") << ".." << "common" << true;
    QTest::newRow("backslash") << "a\\b" << "common" << true;
    QTest::newRow("blank inside") << "12 34" << "common" << true;
    // "%1" is the marker QString::arg() replaces. An id holding it could upset a file name or a
    // message built in several arg() steps.
    QTest::newRow("argument marker") << "%1" << "common" << true;
}

void TestPaymentReceipt::templateChoice()
{
    QFETCH(QString, providerId);
    QFETCH(QString, expected);
    QFETCH(bool, warned);
    QVERIFY(m_services->writeTemplate("1234_check_payment.tmp", "own"));
    QVERIFY(m_services->writeTemplate("ab-1_C_check_payment.tmp", "lettered"));
    QVERIFY(m_services->writeTemplate("check_payment.tmp", "common"));
    // Files that a gateway-supplied id could name if it were taken as it is.
    QVERIFY(m_services->writeTemplate("../outside_check_payment.tmp", "outside"));
    QVERIFY(QDir().mkpath(m_templates + "/sub"));
    QVERIFY(m_services->writeTemplate("sub/1234_check_payment.tmp", "sub"));
    // These files exist under the refused names, so getting "common" shows that the id was
    // rejected and not merely that no such file was found.
    QVERIFY(m_services->writeTemplate("12 34_check_payment.tmp", "blank"));
    QVERIFY(m_services->writeTemplate("%1_check_payment.tmp", "marker"));

    TestProcess process;
    Provider provider;
    provider.providerId = providerId;
    process.setProvider(provider);
    Log::MemoryAppender capture(Log::DefaultLogger);
    QCOMPARE(process.loadReceiptTempate(), expected);
    QCOMPARE(capture.levels().contains(Log::Level::Warn), warned);
    // The message quotes the id as it was given. Only the warned rows are compared in full.
    if (warned)
        QCOMPARE(texts(capture.messages()),
                 QStringList(QStringLiteral("Provider id '%1' cannot name a check template file: the common "
                                            "template is used").arg(providerId)));
}

void TestPaymentReceipt::noTemplate()
{
    TestProcess process;
    Provider provider;
    provider.providerId = QStringLiteral(" 77 ");
    process.setProvider(provider);
    QSignalSpy printed(&process, &AbstractPaymentProcess::printReceipt);
    Log::MemoryAppender capture(Log::DefaultLogger);
    process.createPaymentReceipt(true);
    // Handed over without a text, so that the host tells the operator.
    QCOMPARE(printed.count(), 1);
    QVERIFY(printed.at(0).at(0).value<PrintablePaymentReceipt>().text.isEmpty());
    // Two steps report in turn: the loader finds no file, then its caller sees an empty text. Both
    // quote the id with its blanks, although the file lookup trims them.
    QCOMPARE(texts(capture.messages()), QStringList({"Not found check template for provider ' 77 '",
                                                     "Check template for provider ' 77 ' is empty"}));
    QCOMPARE(capture.levels(), QList<Log::Level>({Log::Level::Error, Log::Level::Error}));
    // The raw message starts with the name of the logging function on a line of its own, which the
    // texts compared above do not have.
    QVERIFY(capture.messages().first().startsWith("[virtual QString AbstractPaymentProcess::loadReceiptTempate()]\n"));
}

void TestPaymentReceipt::unreadableTemplate()
{
    // A folder in place of the common template cannot be opened as a file.
    QVERIFY(QDir().mkpath(m_templates + "/check_payment.tmp"));
    TestProcess process;
    process.setProvider(mobileProvider());
    Log::MemoryAppender capture(Log::DefaultLogger);
    QVERIFY(process.getReceiptText().isEmpty());
    // The failure to open is logged with the relative path, then the empty result is logged as for
    // a missing template. No receipt text comes back.
    QCOMPARE(texts(capture.messages()), QStringList({"Can't open check template file: ../templates/ru/check_payment.tmp",
                                                     "Check template for provider '1234' is empty"}));
}

// The provider's own file wins because it exists, whatever it holds. An empty one does not fall
// back to the common template, and the receipt goes out without a text.
void TestPaymentReceipt::emptyTemplateFile()
{
    QVERIFY(m_services->writeTemplate("1234_check_payment.tmp", ""));
    QVERIFY(m_services->writeTemplate("check_payment.tmp", "common"));
    TestProcess process;
    process.setProvider(mobileProvider());
    QSignalSpy printed(&process, &AbstractPaymentProcess::printReceipt);
    Log::MemoryAppender capture(Log::DefaultLogger);
    process.createPaymentReceipt(false);
    QCOMPARE(printed.count(), 1);
    QVERIFY(printed.at(0).at(0).value<PrintablePaymentReceipt>().text.isEmpty());
    // One message only: the file was found and opened, so just the empty text is reported.
    QCOMPARE(texts(capture.messages()), QStringList("Check template for provider '1234' is empty"));
}

// Cyrillic letters in both the template and the value: read in another encoding, the template's
// part would come out garbled while the provider's name stayed right.
void TestPaymentReceipt::templateIsUtf8()
{
    QVERIFY(m_services->writeTemplate("check_payment.tmp", QStringLiteral("Квитанция: %%providerName%%\n").toUtf8()));
    TestProcess process;
    Provider provider = mobileProvider();
    provider.name = QStringLiteral("Связь");
    process.setProvider(provider);
    QCOMPARE(process.getReceiptText(), QStringLiteral("Квитанция: Связь\n"));
}

void TestPaymentReceipt::storedPaymentFillsEveryPlaceholder()
{
    QVERIFY(m_services->writeTemplate("1234_check_payment.tmp", AllPlaceholders));
    TestProcess process;
    qlonglong id = 0;
    QDateTime postDate;
    QVERIFY(prepareStoredPayment(process, id, postDate));
    // Written out by hand from the data of prepareStoredPayment(): to pay is 1500.00 - 25.50 =
    // 1474.50. The photo, the empty note and the "_service" attribute are missing on purpose.
    const QString expected =
        "logo=" + Utillity::getProviderIcon("1234") + "\nname=Mobile\nfields=\n"
        "Phone: 9001234567\nTariff: Unlimited\nreceiptNo: A-17\n"
        "amount=1500.00 ₽\ncommission=25.50 ₽\ntoPay=1474.50 ₽\n"
        "transaction=" + QString::number(id) + "\nuser=5\ndate=" + postDate.toString("dd.MM.yyyy hh:mm") + "\n"
        "point=705 Point 5\noperator=Operator 5\ndealer=Dealer Ltd\ninn=7700000000\noffice=Office street 1\n"
        "mail=help@example.org\nphone=+7 800 000\naddress=Point street 2\n";
    QCOMPARE(process.getReceiptText(), expected);
}

void TestPaymentReceipt::shippedTemplates_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("ru") << "ru";
    QTest::newRow("en") << "en";
}

// The common template of each language holds every placeholder the fill knows and leaves none,
// but the logo: a text receipt cannot draw it, and its file path means nothing to the customer.
void TestPaymentReceipt::shippedTemplates()
{
    QFETCH(QString, language);
    // Reads the template from the source tree, whose path the build passes in as a string literal,
    // so the test checks the file itself and not a copy.
    QFile shipped(QStringLiteral(VELTO_SOURCE_DIR "/templates/%1/check_payment.tmp").arg(language));
    QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
    const QByteArray content = shipped.readAll();
    // \w does not match a percent sign, so two placeholders standing side by side are found as
    // two.
    const QRegularExpression placeholder(QStringLiteral("%%\\w+%%"));
    QRegularExpressionMatchIterator known = placeholder.globalMatch(QString::fromUtf8(AllPlaceholders));
    int count = 0;
    while (known.hasNext()) {
        const QString name = known.next().captured();
        if (name == QLatin1String("%%providerLogo%%"))
            QVERIFY2(!content.contains(name.toUtf8()), qPrintable(name));
        else
            QVERIFY2(content.contains(name.toUtf8()), qPrintable(name));
        ++count;
    }
    // Guards the loop: if the expression matched nothing, the checks above would pass without
    // having looked at anything. It must change along with the placeholder list.
    QCOMPARE(count, 18);

    // init() has entered the "ru" folder; this moves to the folder of the language under test
    // before the template is written there.
    m_services->enterProgramFolder(language);
    QVERIFY(m_services->writeTemplate("check_payment.tmp", content));
    TestProcess process;
    qlonglong id = 0;
    QDateTime postDate;
    QVERIFY(prepareStoredPayment(process, id, postDate));
    const QString text = process.getReceiptText();
    // A leftover pair of percent signs means the template holds a placeholder that the fill does
    // not know, for instance a misspelt one.
    QVERIFY2(!text.contains(QLatin1String("%%")), qPrintable(text));
    for (const QString &value : {QStringLiteral("Dealer Ltd"), QStringLiteral("7700000000"),
                                 QStringLiteral("Office street 1"), QStringLiteral("705 Point 5"),
                                 QStringLiteral("Point street 2"), QString::number(id),
                                 postDate.toString("dd.MM.yyyy hh:mm"), QStringLiteral("Operator 5 (5)"),
                                 QStringLiteral("Mobile\nPhone: 9001234567\nTariff: Unlimited\nreceiptNo: A-17\n"),
                                 QStringLiteral("1500.00 ₽"), QStringLiteral("25.50 ₽"), QStringLiteral("1474.50 ₽"),
                                 QStringLiteral("+7 800 000, help@example.org")})
        QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" in\n") + text));
    // None of the values set up for this receipt holds a slash, so one found here would come from
    // a file path, such as the logo's or the photo field's.
    QVERIFY2(!text.contains(QLatin1Char('/')), qPrintable(text));
}

// Must run after the template folder and the store are ready and before the text is asked for. It
// returns false as soon as the setup fails, so the caller stops there and not at a confusing text
// difference.
bool TestPaymentReceipt::prepareStoredPayment(TestProcess &process, qlonglong &id, QDateTime &postDate)
{
    AbstractSetting *settings = m_services->settings();
    settings->setValue(SettingKey::info__dealerName, "Dealer Ltd");
    settings->setValue(SettingKey::info__inn, "7700000000");
    settings->setValue(SettingKey::info__officeAddress, "Office street 1");
    settings->setValue(SettingKey::info__supportEMail, "help@example.org");
    settings->setValue(SettingKey::info__supportPhone, "+7 800 000");
    settings->setValue(SettingKey::info__pointAddress, "Point street 2");
    const Provider provider = mobileProvider();
    // A payment stored ahead of the one under test, so that a receipt which took the wrong row
    // would show another number and other data.
    if (storePayment(provider, 10, 0) <= 0)
        return false;
    id = storePayment(provider, 1500, 25.5);
    // The attribute whose name starts with an underscore is for internal use and must not be
    // printed; the other one appears after the provider's fields.
    AttributeList attributes{Attribute("receiptNo", "A-17"), Attribute("_service", "hidden")};
    if (!m_services->store()->changePaymentState(id, 9000, attributes, PaymentResultCode::Success,
                                                 PaymentStateCode::PsOk, QString(), false, Operator))
        return false;
    // Read back after the state change, because the receipt is expected to show the date the store
    // holds and not the time of printing.
    postDate = m_services->store()->findPaymentById(id, Operator).postDate;
    process.setProvider(provider);
    process.setUserCurrencyId(643);
    process.currentPayment().ptId = id;
    process.currentPayment().userId = Operator;
    process.currentPayment().sum = 1500;
    process.currentPayment().commission = 25.5;
    // An invalid date would turn into an empty text and still match an empty date on the receipt,
    // so it counts as a failed setup.
    return postDate.isValid();
}

void TestPaymentReceipt::unstoredPaymentTakesTheNextNumber()
{
    QVERIFY(m_services->writeTemplate("check_payment.tmp", "%%transactionID%% %%dateTime%% %%fieldList%%"));
    const Provider provider = mobileProvider();
    QVERIFY(storePayment(provider, 10, 0) > 0);
    // Ids grow by one, so the number expected for a payment without a row is this one plus 1.
    const qlonglong last = storePayment(provider, 20, 0);
    TestProcess process;
    process.setProvider(provider);
    process.currentPayment().userId = Operator;
    // Not stored at all, then an id the store does not have: both take the next number.
    for (const qlonglong id : {qlonglong(0), qlonglong(999)}) {
        process.currentPayment().ptId = id;
        // The receipt shows no seconds, so the date read back may lie almost a minute in the past:
        // printed at 12:30:45 it comes back as 12:30:00. Going back 60 seconds allows for that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
        // The template puts the number, the day and the time first, so they are parts 0, 1 and 2.
        // The blanks inside the field list come later and do not shift them.
        const QStringList parts = process.getReceiptText().split(' ');
        QCOMPARE(parts.value(0), QString::number(last + 1));
        const QDateTime date = QDateTime::fromString(parts.value(1) + ' ' + parts.value(2), "dd.MM.yyyy hh:mm");
        QVERIFY(date >= before && date <= QDateTime::currentDateTime());
        QVERIFY(!process.getReceiptText().contains("receiptNo"));
    }
}

void TestPaymentReceipt::missingOperatorLeavesDefaults()
{
    QVERIFY(m_services->writeTemplate("check_payment.tmp", "[%%pointID%%|%%pointName%%|%%userName%%|%%userID%%]"));
    TestProcess process;
    process.setProvider(mobileProvider());
    process.currentPayment().userId = 99;
    // With no such operator in the store the point number is 0 and both names are empty. The user
    // id still prints, as it comes from the payment itself.
    QCOMPARE(process.getReceiptText(), QStringLiteral("[0|||99]"));
}

void TestPaymentReceipt::replacementIsInPlaceAndExact()
{
    // Covers a placeholder directly followed by another one, an unknown name, a known name in the
    // wrong case and one that is never closed. Only the first may be replaced.
    QVERIFY(m_services->writeTemplate("check_payment.tmp", "%%fieldList%%%%unknown%% %%AMOUNT%% %%amount"));
    m_services->settings()->setValue(SettingKey::info__dealerName, "Dealer Ltd");
    Provider provider;
    provider.providerId = QStringLiteral("9");
    // Placeholders are filled in one pass: a value holding one prints as it stands.
    provider.appendField(makeField("ref", "Ref", "text", "%%dealerName%%"));
    TestProcess process;
    process.setProvider(provider);
    QCOMPARE(process.getReceiptText(), QStringLiteral("Ref: %%dealerName%%\n%%unknown%% %%AMOUNT%% %%amount"));
}

void TestPaymentReceipt::moneyFormat_data()
{
    QTest::addColumn<int>("currency");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("commission");
    QTest::addColumn<QString>("expected");
    QTest::newRow("roubles after") << 643 << 1500.0 << 25.5 << "1500.00 ₽|25.50 ₽|1474.50 ₽";
    QTest::newRow("dollars before") << 840 << 1500.0 << 25.5 << "$ 1500.00|$ 25.50|$ 1474.50";
    // 1234567.891 is cut to two decimals by rounding and printed without group separators,
    // whatever the locale of the machine would do.
    QTest::newRow("no group separators") << 978 << 1234567.891 << 0.0 << "€ 1234567.89|€ 0.00|€ 1234567.89";
    // A currency code without a known sign is printed as the number itself, after the amount.
    QTest::newRow("unknown currency") << 999 << 5.0 << 1.0 << "5.00 999|1.00 999|4.00 999";
}

void TestPaymentReceipt::moneyFormat()
{
    QFETCH(int, currency);
    QFETCH(double, sum);
    QFETCH(double, commission);
    QFETCH(QString, expected);
    QVERIFY(m_services->writeTemplate("check_payment.tmp", "%%amount%%|%%commission%%|%%toPay%%"));
    TestProcess process;
    process.setProvider(mobileProvider());
    process.setUserCurrencyId(currency);
    process.currentPayment().sum = sum;
    process.currentPayment().commission = commission;
    QCOMPARE(process.getReceiptText(), expected);
}

void TestPaymentReceipt::receiptForTheHost_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fiscal");
    QTest::addColumn<QString>("title");
    QTest::newRow("named provider, fiscal") << "Mobile" << true << "Mobile";
    // Without a name the provider id becomes the title, so the host has something to show for the
    // payment.
    QTest::newRow("nameless provider, not fiscal") << "" << false << "1234";
}

void TestPaymentReceipt::receiptForTheHost()
{
    QFETCH(QString, name);
    QFETCH(bool, fiscal);
    QFETCH(QString, title);
    QVERIFY(m_services->writeTemplate("check_payment.tmp", "Receipt %%amount%%"));
    Provider provider = mobileProvider();
    provider.name = name;
    TestProcess process;
    process.setProvider(provider);
    process.setUserCurrencyId(643);
    // Not stored: the receipt object has to carry 0 as the payment id, although a transaction
    // number in the text would show the next free one.
    process.currentPayment().ptId = 0;
    process.currentPayment().userId = Operator;
    process.currentPayment().sum = 1500;
    QSignalSpy printed(&process, &AbstractPaymentProcess::printReceipt);
    process.createPaymentReceipt(fiscal);
    QCOMPARE(printed.count(), 1);
    const auto receipt = printed.at(0).at(0).value<PrintablePaymentReceipt>();
    QCOMPARE(receipt.providerName, title);
    // The bare amount for the host has no currency sign, while the same figure inside the text
    // does.
    QCOMPARE(receipt.amount, QStringLiteral("1500.00"));
    QCOMPARE(receipt.text, QStringLiteral("Receipt 1500.00 ₽"));
    // Follows the argument of createPaymentReceipt(). The three flags after it are the same for
    // both rows.
    QCOMPARE(receipt.needRegister, fiscal);
    QVERIFY(receipt.printOnDevice);
    QVERIFY(!receipt.isHtml);
    QVERIFY(receipt.isSale);
    QCOMPARE(receipt.paymentId, 0);
    QCOMPARE(receipt.userId, Operator);
}

namespace {

// Replaces only the loading step. As the class has Q_OBJECT in a source file, its meta-object code
// comes from the .moc file included at the end.
class OwnTemplateProcess : public TestProcess
{
    Q_OBJECT
public:
    QString loadReceiptTempate() override { return QStringLiteral("own %%providerName%%"); }
};

} // namespace

// No template file is written here, so the text can only come from the override. It still goes
// through the placeholder fill, which turns the name into "Mobile".
void TestPaymentReceipt::overriddenTemplateIsUsed()
{
    OwnTemplateProcess process;
    process.setProvider(mobileProvider());
    QSignalSpy printed(&process, &AbstractPaymentProcess::printReceipt);
    process.createPaymentReceipt(false);
    QCOMPARE(printed.count(), 1);
    QCOMPARE(printed.at(0).at(0).value<PrintablePaymentReceipt>().text, QStringLiteral("own Mobile"));
}

QTEST_MAIN(TestPaymentReceipt)
#include "tst_paymentreceipt.moc"
