// The support bundle built from a private XDG_DATA_HOME laid out as the program's writable folder:
// unzipped and searched for the secrets planted in the configuration, the key files, an operator's
// private key and the payments database the store wrote (a pay-out's SMS code, a voucher's PIN);
// the bundled database read back with SQLite; the 7-day rule with file times set here; the
// database on request; the folder opening caught by a URL handler; a failed zip and a cancelled
// question.
#include "inisetting.h"
#include "instanceholder.h"
#include "paymentcase.h"
#include "savefilequestion.h"
#include "settingswidget.h"
#include "utillity.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDomDocument>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace {

// The order matters: init() plants entries 0 to 5 by index and storeSecretPayments() the last two.
// bundleCarriesNoSecret() searches each unzipped entry for all of them, so a value added here must
// also be planted somewhere to prove anything.
const QByteArray secrets[] = {"PROXY-SECRET-1", "KKM-SECRET-2", "OPKEY-SECRET-3", "LOGKEY-SECRET-4", "PAYKEY-SECRET-5",
                              "STOREKEY-SECRET-6", "907315", "PIN-SECRET-8"};
const QByteArray &payoutCode = secrets[6];
const QByteArray &voucherPin = secrets[7];

// An archive that cannot be opened gives an empty map and an entry that cannot be opened is left
// out, so both show up in the callers as missing names. The map keeps its keys sorted.
QMap<QString, QByteArray> unzipped(const QString &archive)
{
    QMap<QString, QByteArray> entries;
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly))
            entries.insert(zip.getCurrentFileName(), file.readAll());
    }
    return entries;
}

// The mode an entry's file had when it was packed, as the archive keeps it.
QFileDevice::Permissions packedMode(const QString &archive, const QString &entry)
{
    // A failure gives no permissions at all, which can never equal the owner's read and write the
    // caller expects.
    QuaZip zip(archive);
    QuaZipFileInfo64 info;
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(entry) || !zip.getCurrentFileInfo(&info))
        return QFileDevice::Permissions();
    return info.getPermissions();
}

// The file gets the date of daysOld days back: 0 is today, 7 a week ago, and -1 tomorrow. Missing
// parent folders are made first; false means that the bytes or the time could not be set.
bool write(const QString &path, const QByteArray &bytes, int daysOld = 0)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // Closing writes out the buffered bytes before the time is set; a later write would move the
    // modification time to now again.
    file.close();
    // Midday of that day, so that the day is the same in every time zone change of the day.
    const QDateTime when(QDate::currentDate().addDays(-daysOld), QTime(12, 0));
    // setFileTime() needs an open file, and ReadWrite opens it without emptying it as WriteOnly
    // alone would.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

// QDesktopServices calls the slot by its name, so "open" and its QUrl parameter must stay as
// initTestCase() registers them. Catching the URLs also keeps a real file manager from starting
// during the tests.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Qt Test runs initTestCase() once, then init() and cleanup() around each test and each data row,
// so every row gets a fresh folder, store and window. The tests drive the window through collect()
// and then look at the archive, the caught URLs and the window's text.
class TestSupportBundle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bundleCarriesNoSecret_data();
    void bundleCarriesNoSecret();
    void recentFilesBySevenDays();
    void unreadableLogLeftOut();
    void brokenDatabaseLeftOut();
    void failedZipTold();
    void cancelledQuestionWritesNothing();

private:
    void collect(const QString &archive, bool withDatabase);
    void storeSecretPayments();
    void checkBundledDatabase(const QByteArray &bytes, const QString &folder);

    QTemporaryDir home;
    // Paths are joined to it without a separator, so it has to end with a slash.
    QString root;
    // Owned here and deleted in cleanup(); the instance holder only gets a pointer that does not
    // delete.
    StoreFixture::StoreCase *store = nullptr;
    SettingsWidget *window = nullptr;
    UrlCatcher urls;
};

void TestSupportBundle::initTestCase()
{
    // The variable must be set before the writable path is asked for, because that path is derived
    // from it.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    root = Utillity::getWritablePath();
    // This guards the user's real data: init() removes root with everything in it, and Qt Test
    // runs no test function once initTestCase() has failed.
    QVERIFY(root.startsWith(home.path()));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
}

void TestSupportBundle::init()
{
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    auto *settings = new IniSetting(root + QStringLiteral("Config.conf"));
    QVERIFY(settings->setValue(SettingKey::info__dealerName, QStringLiteral("ООО Ромашка")));
    QVERIFY(settings->setValue(SettingKey::proxy__pwd, QString::fromLatin1(secrets[0])));
    QVERIFY(settings->setValue(SettingKey::printers__KKMPassword, QString::fromLatin1(secrets[1])));
    // The shared pointer takes over the settings object, so nothing here deletes it by hand.
    InstanceHolder::instance()->put(QStringLiteral("settings"), QSharedPointer<QObject>(settings));

    store = new StoreFixture::StoreCase;
    QString error;
    QVERIFY2(store->open(error), qPrintable(error));
    QVERIFY(PaymentCase::addUser(store->store(), 1));
    QVERIFY(store->store()->setActiveUser(1));
    // The operator's private key file lies below "logs" under a name no rule of names would catch.
    const QString privateKey = root + QStringLiteral("logs/keys/operator.bin");
    QVERIFY(write(privateKey, secrets[2]));
    store->store()->setUserPrivateKey(privateKey, 1);
    // The empty deleter leaves the store to its StoreCase; an ordinary shared pointer would delete
    // it a second time.
    InstanceHolder::instance()->put(QStringLiteral("database"), QSharedPointer<QObject>(store->store(), [](QObject *) {}));

    // Stored before the planted key files: the store makes its own payment key.
    storeSecretPayments();
    // These key files are dated today, so their age cannot be what keeps them out of the bundle.
    QVERIFY(write(root + QStringLiteral("logs/2026_12/op.key"), secrets[3]));
    QVERIFY(write(root + QStringLiteral("payment.key"), secrets[4]));
    QVERIFY(write(root + QStringLiteral("databases.key"), secrets[5]));
    QVERIFY(write(root + QStringLiteral("logs/2026_12/log_17.txt"), "today's line"));
    // The two sides of the limit: seven days old still goes in, eight days old stays out. The file
    // dated tomorrow below counts as recent.
    QVERIFY(write(root + QStringLiteral("logs/2026_12/gate/log_10.txt"), "seven days", 7));
    QVERIFY(write(root + QStringLiteral("logs/2026_12/sql/log_09.txt"), "eight days", 8));
    QVERIFY(write(root + QStringLiteral("logs/2026_12/device/log_18.txt"), "from the future", -1));

    // The window is made only after the settings and the database have been put in the instance
    // holder.
    window = new SettingsWidget(false);
    window->show();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("feedbackButton")), Qt::LeftButton);
    // Whatever was opened while the window was set up is dropped, so a test sees only the URLs of
    // its own collect().
    urls.urls.clear();
}

// A pay-out with its SMS code and a voucher with its PIN, stored by the store, then its payments
// database taken as the program's live one.
void TestSupportBundle::storeSecretPayments()
{
    PaymentCase::addProvider(*store, QStringLiteral("0901"), 643, QStringLiteral("grantmoneytransfer"));
    PaymentCase::addProvider(*store, QStringLiteral("0902"), 643, QStringLiteral("pin"));
    // Cash of 100 is registered before the pay-out of 50.00 and the voucher of 10 are stored.
    QCOMPARE(store->store()->registerCashIn(100.0, QStringLiteral("inspector"), 0, 1), 1);
    Payment payout = PaymentCase::payment(QStringLiteral("0901"), 1, 0, 0);
    Field code;
    code.name = QStringLiteral("code");
    code.type = QStringLiteral("number");
    code.value = QString::fromLatin1(payoutCode);
    // The code goes in as a field of the provider and the amount as a short field of the payment.
    // They come back from the stored data under different tags, as field/code and
    // service_field/amount, which checkBundledDatabase() relies on.
    payout.provider.appendField(code);
    payout.fields = {FieldShortInfo(QStringLiteral("amount"), QStringLiteral("50.00"))};
    QVERIFY(store->store()->addPayment(payout) > 0);
    Payment voucher = PaymentCase::payment(QStringLiteral("0902"), 1, 10, 0);
    const qlonglong voucherId = store->store()->addPayment(voucher);
    QVERIFY(voucherId > 0);
    // The PIN sits inside a JSON text, not in an attribute of its own. The receipt beside it is
    // harmless and shows later that only the voucher's value was blanked.
    AttributeList attributes{Attribute(QStringLiteral("Voucher"),
                                       QStringLiteral("{\"pin\":\"%1\",\"face\":\"10\"}").arg(QString::fromLatin1(voucherPin))),
                             Attribute(QStringLiteral("receipt"), QStringLiteral("77"))};
    QVERIFY(store->store()->changePaymentState(voucherId, 5001, attributes, PaymentResultCode::Success,
                                               PaymentStateCode::PsOk, QString(), false, 1));
    QDir().mkpath(root + QStringLiteral("databases"));
    // Copied only after both payments are written, so the copy holds both secrets. QFile::copy()
    // does not overwrite, which works because init() has emptied the folder.
    QVERIFY(QFile::copy(store->file(QStringLiteral("base")), root + QStringLiteral("databases/base.dat")));
}

// The bundled database: every payment there, the pay-out's code and the voucher's PIN blank,
// everything else as stored.
void TestSupportBundle::checkBundledDatabase(const QByteArray &bytes, const QString &folder)
{
    // SQLite reads from a file, so the unzipped bytes are written out first.
    const QString path = folder + QStringLiteral("/bundled.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    // Ordering by ptId puts the pay-out, stored first, in row 0 and the voucher in row 1; the
    // checks below count on that.
    const QList<QVariantList> rows = StoreFixture::rows(path, QStringLiteral("SELECT providerId, data, attributes, toPay "
                                                                            "FROM payTransaction ORDER BY ptId"));
    QCOMPARE(rows.size(), 2);
    QDomDocument payout;
    QVERIFY(payout.setContent(rows.at(0).at(1).toString()));
    QMap<QString, QString> values;
    // Each key joins the tag and the name, so an element "field" named "code" becomes field/code.
    // Comparing the whole map also catches a field that was dropped or added, not just a wrong
    // value.
    for (QDomElement field = payout.documentElement().firstChildElement(); !field.isNull(); field = field.nextSiblingElement())
        values.insert(field.tagName() + QLatin1Char('/') + field.attribute(QStringLiteral("name")), field.text());
    QCOMPARE(values, (QMap<QString, QString>{{"field/account", "12345"}, {"field/code", ""}, {"service_field/amount", "50.00"}}));
    QDomDocument voucher;
    QVERIFY(voucher.setContent(rows.at(1).at(2).toString()));
    const QDomNodeList parameters = voucher.elementsByTagName(QStringLiteral("parameter"));
    QCOMPARE(parameters.size(), 2);
    QCOMPARE(parameters.at(0).toElement().attribute(QStringLiteral("name")), QString("Voucher"));
    // The parameter itself must survive with its name; only its text is emptied, the whole JSON
    // and not just the PIN in it.
    QCOMPARE(parameters.at(0).toElement().text(), QString());
    QCOMPARE(parameters.at(1).toElement().text(), QString("77"));
    QCOMPARE(rows.at(1).at(3).toDouble(), 10.0);
}

void TestSupportBundle::cleanup()
{
    // The answerer is static and would otherwise carry over into the next test.
    SaveFileQuestion::setAnswerer({});
    // The order is the reverse of init(): the window goes first, then the holder's pointers, and
    // the store last, because the holder's database pointer does not keep it alive.
    delete window;
    InstanceHolder::instance()->clear();
    delete store;
}

void TestSupportBundle::collect(const QString &archive, bool withDatabase)
{
    auto *flag = window->findChild<QCheckBox *>(QStringLiteral("appendDbFlag"));
    // A click toggles the box, so it is made only when the state differs. It lands 5 pixels from
    // the left edge, on the box itself, since the middle of a wide widget may lie beyond its text.
    if (flag->isChecked() != withDatabase)
        QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(5, flag->height() / 2));
    QCOMPARE(flag->isChecked(), withDatabase);
    // Another caption or filter gets an empty answer, the same as a cancelled question, so a
    // changed dialog shows up as a missing archive. The path is captured by value because the
    // answerer outlives this call.
    SaveFileQuestion::setAnswerer([archive](QWidget *, const QString &caption, const QString &filter) {
        return caption == QStringLiteral("Save to") && filter == QStringLiteral("Archive (*.zip)") ? archive : QString();
    });
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("collectButton")), Qt::LeftButton);
}

void TestSupportBundle::bundleCarriesNoSecret_data()
{
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<QString>("name");
    QTest::newRow("without the database") << false << "bundle.zip";
    // The name has no .zip ending, and the archive must appear under exactly that name.
    QTest::newRow("with the database, name as typed") << true << "bundle";
}

void TestSupportBundle::bundleCarriesNoSecret()
{
    QFETCH(bool, withDatabase);
    QFETCH(QString, name);
    QTemporaryDir out;
    const QString archive = out.filePath(name);
    collect(archive, withDatabase);
    QVERIFY(QFileInfo::exists(archive));
    const QMap<QString, QByteArray> entries = unzipped(archive);
    // Absent on purpose are the eight-day-old log, the operator's private key and the three key
    // files. userInfo.txt is not planted by init(); the bundling adds it.
    QStringList expected{"Config.conf", "logs/2026_12/device/log_18.txt", "logs/2026_12/gate/log_10.txt",
                         "logs/2026_12/log_17.txt", "userInfo.txt"};
    if (withDatabase)
        expected << QStringLiteral("databases/base.dat");
    // The map's keys come sorted, so the database moves from the end to second place, after
    // Config.conf.
    expected.sort();
    QCOMPARE(entries.keys(), expected);
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        // The raw unpacked bytes are searched, so a secret left in a database page that no query
        // returns would be found too.
        for (const QByteArray &secret : secrets)
            QVERIFY2(!entry.value().contains(secret), qPrintable(entry.key() + QStringLiteral(" holds ") + secret));
    }
    // The staged configuration keeps everything but the passwords; the live file is untouched.
    QFile copy(out.filePath(QStringLiteral("check.conf")));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(entries.value(QStringLiteral("Config.conf")));
    copy.close();
    QSettings bundled(copy.fileName(), QSettings::IniFormat);
    // The codec has to be set before the first value is read, or the Cyrillic dealer name would be
    // decoded wrongly.
    bundled.setIniCodec("UTF-8");
    QCOMPARE(bundled.value(QStringLiteral("info/dealerName")).toString(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(bundled.value(QStringLiteral("proxy/pwd")).toString(), QString());
    QCOMPARE(bundled.value(QStringLiteral("printers/KKMPassword")).toString(), QString());
    IniSetting live(root + QStringLiteral("Config.conf"));
    QCOMPARE(live.value(SettingKey::proxy__pwd), QString::fromLatin1(secrets[0]));
    QVERIFY(entries.value(QStringLiteral("userInfo.txt")).contains("Operator 1"));
    // The account text was the operator's alone while it was staged, and is not left behind in the
    // data folder; the archive itself is the operator's alone too.
    QCOMPARE(packedMode(archive, QStringLiteral("userInfo.txt")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("userInfo.txt")));
    // Only the group and other bits are compared; the owner's own bits may be anything.
    QCOMPARE(QFile::permissions(archive) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    // Exactly one URL is expected, and it is the archive's folder, not the archive.
    QCOMPARE(urls.urls, QList<QUrl>{QUrl::fromLocalFile(out.path())});
    if (withDatabase)
        checkBundledDatabase(entries.value(QStringLiteral("databases/base.dat")), out.path());
    // The live database keeps what the store wrote.
    const QString database = root + QStringLiteral("databases/base.dat");
    // This also proves that the secrets really were in the source database, without which their
    // absence from the bundle would mean nothing.
    QVERIFY(StoreFixture::value(database, QStringLiteral("SELECT data FROM payTransaction WHERE providerId = '0901'"))
                .toString().contains(QString::fromLatin1(payoutCode)));
    QVERIFY(StoreFixture::value(database, QStringLiteral("SELECT attributes FROM payTransaction WHERE providerId = '0902'"))
                .toString().contains(QString::fromLatin1(voucherPin)));
}

void TestSupportBundle::recentFilesBySevenDays()
{
    // The key files are in this result although the bundle lacks them: the search goes by age
    // alone, and keys are sorted out elsewhere.
    QStringList found = window->findRecentFiles(root + QStringLiteral("logs"), true);
    for (QString &path : found)
        path = QDir(root).relativeFilePath(path);
    found.sort();
    QCOMPARE(found, (QStringList{"logs/2026_12/device/log_18.txt", "logs/2026_12/gate/log_10.txt",
                                 "logs/2026_12/log_17.txt", "logs/2026_12/op.key", "logs/keys/operator.bin"}));
    // The folder "logs" holds only subfolders, so without descending into them there is nothing to
    // find.
    QCOMPARE(window->findRecentFiles(root + QStringLiteral("logs"), false), QStringList());
    QCOMPARE(window->findRecentFiles(root + QStringLiteral("missing"), true), QStringList());
}

void TestSupportBundle::unreadableLogLeftOut()
{
    // Dated today, so only its permissions can keep it out.
    const QString locked = root + QStringLiteral("logs/2026_12/log_16.txt");
    QVERIFY(write(locked, "locked"));
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Root can read a file without any permission bits, and then the test could not show anything.
    if (QFile(locked).open(QIODevice::ReadOnly))
        QSKIP("File permissions do not bind here (root)");
    QTemporaryDir out;
    collect(out.filePath(QStringLiteral("b.zip")), false);
    const QMap<QString, QByteArray> entries = unzipped(out.filePath(QStringLiteral("b.zip")));
    QVERIFY(!entries.contains(QStringLiteral("logs/2026_12/log_16.txt")));
    QVERIFY(entries.contains(QStringLiteral("logs/2026_12/log_17.txt")));
}

// A payments database that is no database cannot be blanked: it stays out, the rest goes in.
void TestSupportBundle::brokenDatabaseLeftOut()
{
    // Replaces the good database from init(). The PIN in the text stands for what would leak if
    // the file were packed as it is.
    QVERIFY(write(root + QStringLiteral("databases/base.dat"), "BASE-DATA " + voucherPin));
    QTemporaryDir out;
    collect(out.filePath(QStringLiteral("b.zip")), true);
    const QMap<QString, QByteArray> entries = unzipped(out.filePath(QStringLiteral("b.zip")));
    QVERIFY(!entries.contains(QStringLiteral("databases/base.dat")));
    QVERIFY(entries.contains(QStringLiteral("Config.conf")));
    QVERIFY(entries.contains(QStringLiteral("logs/2026_12/log_17.txt")));
}

void TestSupportBundle::failedZipTold()
{
    // The archive's folder is a file: the zip cannot be made.
    const QString archive = root + QStringLiteral("Config.conf/bundle.zip");
    collect(archive, false);
    QVERIFY(!QFileInfo::exists(archive));
    QVERIFY(window->getTextLabel()->text().contains(archive));
    QVERIFY(urls.urls.isEmpty());
}

void TestSupportBundle::cancelledQuestionWritesNothing()
{
    // The empty path is how a cancelled question answers. Cancelling is no failure, so the
    // window's text stays empty too.
    collect(QString(), false);
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("userInfo.txt")));
    QVERIFY(urls.urls.isEmpty());
    QVERIFY(window->getTextLabel()->text().isEmpty());
}

QTEST_MAIN(TestSupportBundle)
#include "tst_supportbundle.moc"
