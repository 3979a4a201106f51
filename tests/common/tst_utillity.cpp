// The payment integrity hash as the store writes and checks it, the command builders, money and
// words, and the file helpers.
#include "paymenthashkey.h"
#include "utillity.h"

#include "filemode.h"

#include <QImage>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>
#include <QtTest>

// Tests the shared helpers: payment hashes, command builders, rounding and conversion of money,
// texts for amounts, dates and numbers, and work with files and pictures. The hash tests first fix
// the exact text and algorithm, then show that a stored row passes after its trips through the
// database and that a changed row or another key fails. The data folder is moved to a temporary
// directory before the first test, and the key file, the icon paths and the test's own files all
// depend on it. The command tests tie each builder to its number and receiver.
class TestUtillity : public QObject
{
    Q_OBJECT

private:
    // As a member it outlives the single tests, so the key created by the first hash stays the
    // same for the later ones.
    QTemporaryDir home;

    static Provider provider(const QString &id)
    {
        Provider result;
        result.providerId = id;
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // The writable folder, and with it the payment key, live in the temporary folder.
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        // If the environment variable had no effect, the tests would work in the real user's data
        // folder, so the run stops here in that case.
        QVERIFY(Utillity::getWritablePath().startsWith(home.path()));
    }

    void writablePath()
    {
        const QString path = Utillity::getWritablePath();
        // Callers append names directly, as in "logos/12.png" in icons(), so the closing slash is
        // part of the contract.
        QVERIFY(path.endsWith('/'));
        QVERIFY(QFileInfo(path).isDir());
    }

    // The keyed hash over "payment-v1|id|user|provider|date", computed here with Qt's own HMAC
    // and date formatter, for dates of every kind the stores may hold.
    void hashText_data()
    {
        QTest::addColumn<QDateTime>("postDate");
        QTest::addColumn<QString>("providerId");
        QTest::newRow("local time") << QDateTime(QDate(2026, 12, 17), QTime(11, 5, 42)) << "1234";
        // The spaces around the provider id are trimmed before hashing, but its leading zeros are
        // kept: " 0001 " goes in as "0001".
        QTest::newRow("midnight, padded provider") << QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0)) << " 0001 ";
        // The date format has no milliseconds, so 23:59:59.999 is hashed as 23:59:59 and not
        // rounded up to the next day.
        QTest::newRow("milliseconds") << QDateTime(QDate(2026, 3, 4), QTime(23, 59, 59, 999)) << "7";
        // UTC and offset times are written with their own clock reading, without conversion to
        // local time, so this row and the next both hash 05:06:07.
        QTest::newRow("utc") << QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC) << "7";
        QTest::newRow("offset") << QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::OffsetFromUTC, 10800) << "7";
        // For years that do not have four digits, Qt's own formatter sets the expected text.
        QTest::newRow("three-digit year") << QDateTime(QDate(999, 3, 4), QTime(5, 6, 7)) << "7";
        QTest::newRow("five-digit year") << QDateTime(QDate(12345, 3, 4), QTime(5, 6, 7)) << "7";
        QTest::newRow("invalid date") << QDateTime() << "7";
    }

    void hashText()
    {
        QFETCH(QDateTime, postDate);
        QFETCH(QString, providerId);
        // An invalid date becomes an empty text, and the hashed string then ends with the last
        // bar.
        const QString date = postDate.isValid() ? postDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
        // The first row gives "payment-v1|42|5|1234|2026-12-17 11:05:42". Provider and date go
        // into one arg() call, so a percent sign with a digit in the provider id is not taken for
        // a place to fill.
        const QByteArray text = QStringLiteral("payment-v1|%1|%2|%3|%4").arg(42).arg(5).arg(providerId.trimmed(), date).toUtf8();
        // Only the first 20 of the 32 bytes of SHA-256 are kept, which makes 40 hexadecimal
        // characters.
        const QString expected = QString::fromLatin1(
            QMessageAuthenticationCode::hash(text, PaymentHashKey::key(), QCryptographicHash::Sha256).left(20).toHex());
        // The two numbers after the provider are amounts; they have no place in the expected text.
        QCOMPARE(Utillity::getPaymentHash(42, provider(providerId), 1, 0, 5, postDate), expected);
    }

    // What the store writes when it adds a payment, read back in each form the store uses.
    void hashRoundTrip_data()
    {
        QTest::addColumn<double>("sentSum");
        QTest::addColumn<double>("sentCommission");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("provider currency") << 101.0 << 1.0 << 0;
        QTest::newRow("dealer currency") << 1.37 << 0.02 << 0;
        QTest::newRow("read back with milliseconds") << 101.0 << 1.0 << 999;
    }

    void hashRoundTrip()
    {
        QFETCH(double, sentSum);
        QFETCH(double, sentCommission);
        QFETCH(int, milliseconds);
        const QDateTime now(QDate(2026, 12, 17), QTime(11, 5, 42));
        // Made once with fixed amounts; the row's own sums are used only in the payment that is
        // checked against it.
        const QString hash = Utillity::getPaymentHash(7, provider("1234"), 101.0, 1.0, 3, now);
        QCOMPARE(hash.size(), 40);

        // The send selection: amounts of either currency, the post date parsed from its text.
        Payment payment;
        payment.ptId = 7;
        payment.userId = 3;
        payment.provider.providerId = "1234";
        payment.sum = sentSum;
        payment.commission = sentCommission;
        payment.hash = hash;
        // Going through text drops anything below a second, as the send selection does. Adding up
        // to 999 milliseconds afterwards stays within the same second, so the hash still matches.
        const QDateTime stored = QDateTime::fromString(now.toString("yyyy-MM-dd hh:mm:ss"), "yyyy-MM-dd hh:mm:ss");
        QVERIFY(Utillity::paymentHashIsTrue(payment, stored.addMSecs(milliseconds)));

        // The search: a row read back with its provider id padded by the fixed-width column.
        FindedPayment found;
        found.ptId = 7;
        found.userId = 3;
        // The trailing space stands for the column's padding and has to be trimmed in checking
        // just as in writing.
        found.providerId = "1234 ";
        found.toPay = 100.0;
        found.commission = 1.0;
        found.postDate = now.addMSecs(milliseconds);
        found.hash = hash;
        QVERIFY(Utillity::paymentHashIsTrue(found));
    }

    void importedRowPasses()
    {
        FindedPayment imported;
        imported.ptId = 55;
        imported.userId = 2;
        imported.providerId = "77";
        imported.toPay = 10.5;
        imported.commission = 0.25;
        imported.dealerToPay = 0.14;
        imported.postDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678));
        imported.hash = Utillity::getPaymentHash(imported);
        // Stored with milliseconds, read back by the search and by the send selection (seconds only).
        QVERIFY(Utillity::paymentHashIsTrue(imported));
        Payment sent;
        sent.ptId = 55;
        sent.userId = 2;
        sent.provider.providerId = "77";
        sent.sum = 0.15;
        // Hexadecimal digits are compared without regard to letter case, so an upper-case copy of
        // the hash still passes.
        sent.hash = imported.hash.toUpper();
        QVERIFY(Utillity::paymentHashIsTrue(sent, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))));
    }

    void gatewayDateWithOffset()
    {
        // A found payment's date arrives with the gateway's offset; the store writes its text as is
        // and reads it back as local time.
        FindedPayment imported;
        imported.ptId = 8;
        imported.userId = 1;
        imported.providerId = "5";
        // The parsed time keeps its offset of +05:00 and its clock reading of 03:04:05.
        imported.postDate = QDateTime::fromString("2026-01-02T03:04:05.678+05:00", Qt::ISODateWithMs);
        QVERIFY(imported.postDate.isValid());
        imported.hash = Utillity::getPaymentHash(imported);
        // toString() writes the clock reading without the offset, so reading it back gives local
        // time, in general another moment. The hash still agrees because it is built from the same
        // date text.
        const QString stored = imported.postDate.toString("yyyy-MM-dd hh:mm:ss.zzz");
        FindedPayment readBack = imported;
        readBack.postDate = QDateTime::fromString(stored, "yyyy-MM-dd hh:mm:ss.zzz");
        QVERIFY(Utillity::paymentHashIsTrue(readBack));
    }

    void changedRowFails_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("payment id") << "ptId";
        QTest::newRow("user") << "userId";
        QTest::newRow("provider") << "providerId";
        QTest::newRow("post date") << "postDate";
        QTest::newRow("hash") << "hash";
        QTest::newRow("no hash") << "noHash";
        QTest::newRow("no date") << "noDate";
    }

    void changedRowFails()
    {
        QFETCH(QString, change);
        FindedPayment row;
        row.ptId = 9;
        row.userId = 4;
        row.providerId = "300";
        row.postDate = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
        row.hash = Utillity::getPaymentHash(row);
        // The untouched row has to pass first; otherwise the refusal at the end could have another
        // cause than the change.
        QVERIFY(Utillity::paymentHashIsTrue(row));
        // One thing is changed per row. A single second is the smallest step the date text can
        // show, and the first digit of the hash is swapped for one that surely differs: "0"
        // becomes "1", anything else "0".
        if (change == "ptId")
            row.ptId = 10;
        else if (change == "userId")
            row.userId = 5;
        else if (change == "providerId")
            row.providerId = "301";
        else if (change == "postDate")
            row.postDate = row.postDate.addSecs(1);
        else if (change == "hash")
            row.hash.replace(0, 1, row.hash.startsWith('0') ? "1" : "0");
        else if (change == "noHash")
            row.hash.clear();
        else if (change == "noDate")
            row.postDate = QDateTime();
        QVERIFY(!Utillity::paymentHashIsTrue(row));
    }

    void hashIsKeyed()
    {
        // Another installation (another key file) does not accept this one's rows.
        FindedPayment row;
        row.ptId = 1;
        row.userId = 1;
        row.providerId = "1";
        row.postDate = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
        row.hash = Utillity::getPaymentHash(row);
        QTemporaryDir other;
        // The new folder has no key file, so the next call creates another key there.
        qputenv("XDG_DATA_HOME", other.path().toUtf8());
        const bool acceptedElsewhere = Utillity::paymentHashIsTrue(row);
        const QString otherHash = Utillity::getPaymentHash(row);
        // The folder is restored before the checks, because a failing QVERIFY leaves the function
        // at once and the later tests would run with the wrong key.
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        QVERIFY(!acceptedElsewhere);
        QVERIFY(otherHash != row.hash);
        // Back in the home folder the first key has to be in use again, not the one remembered
        // from the other folder.
        QVERIFY(Utillity::paymentHashIsTrue(row));
    }

    void builders_data()
    {
        QTest::addColumn<int>("builder");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("whom");
        QTest::addColumn<QString>("params");
        const QString handler = "vevuvoridi";
        // The first number is the position in the command list in builders(), so a new row or
        // builder has to keep the two in step. The second is the numeric command type, pinned so
        // that reordering the enumeration is noticed.
        QTest::newRow("init") << 0 << 11 << handler << "";
        QTest::newRow("max id") << 1 << 3 << handler << "";
        QTest::newRow("provider list") << 2 << 1 << handler << "big";
        QTest::newRow("commissions") << 3 << 2 << handler << "";
        QTest::newRow("rates") << 4 << 12 << handler << "";
        // Logos are the exception among these commands: they go to "httpmanager" and not to the
        // handler.
        QTest::newRow("logos") << 5 << 4 << "httpmanager" << "";
        QTest::newRow("balance") << 6 << 5 << handler << "";
        QTest::newRow("one-time code") << 7 << 16 << handler << "";
        QTest::newRow("find transfer") << 8 << 17 << handler << "A-100";
        QTest::newRow("code remind") << 9 << 18 << handler << "T-7";
        QTest::newRow("find person") << 10 << 21 << handler << "9161234567";
        QTest::newRow("vouchers") << 11 << 27 << handler << "4711";
    }

    void builders()
    {
        QFETCH(int, builder);
        QFETCH(int, type);
        QFETCH(QString, whom);
        QFETCH(QString, params);
        const QString who = "caller";
        // The whole list is built for each row and one command picked from it, since a builder
        // cannot be passed as a table column here.
        const QList<Command> commands = {
            Utillity::comUpdInit(who),
            Utillity::comUpdMaxId(who),
            Utillity::comUpdProviderList(who, "big"),
            Utillity::comUpdComission(who),
            Utillity::comUpdRates(who),
            Utillity::comUpdLogos(who),
            Utillity::comUpdBallance(who),
            Utillity::comDisposableCodeRequest(who),
            Utillity::comFindMoneyTransferQuestion(who, "A-100"),
            Utillity::comMoneyTransferCodeRemindQuestion(who, "T-7"),
            Utillity::comFindPerson(who, "9161234567"),
            Utillity::comGetVouchers(who, "4711"),
        };
        const Command command = commands.at(builder);
        QCOMPARE(int(command.type), type);
        QCOMPARE(command.who, who);
        QCOMPARE(command.whom, whom);
        QCOMPARE(command.params, params);
        QCOMPARE(command.runOrder, 1);
        QCOMPARE(command.state, 0);
        // The id has to be readable as a UUID; fromString() gives a null one for other text.
        QVERIFY(!QUuid::fromString(command.id).isNull());
        // These commands carry only text parameters, so none of the three attachments may be set.
        QVERIFY(!command.payment() && !command.payments() && !command.fieldList());
    }

    void buildersMakeFreshIds()
    {
        // Equal arguments must still give different ids, so that two requests can be told apart.
        QVERIFY(Utillity::comFindPerson("a", "1").id != Utillity::comFindPerson("a", "1").id);
    }

    void paymentBuildersAttachData()
    {
        Payment payment;
        payment.ptId = 12;
        // Each command is paired with its expected type number; the loop then checks that the
        // payment is attached and still has its id.
        const QList<QPair<Command, int>> singles = {{Utillity::comCheckPayment("vevuvoridi", payment), 9},
                                                   {Utillity::comCashin("vevuvoridi", payment), 6},
                                                   {Utillity::comPayPayment("vevuvoridi", payment), 7},
                                                   {Utillity::comStatusPayment("vevuvoridi", payment), 8}};
        for (const auto &single : singles) {
            QCOMPARE(int(single.first.type), single.second);
            QCOMPARE(single.first.whom, QString("vevuvoridi"));
            QVERIFY(single.first.payment());
            // The LL suffix matters because QCOMPARE wants both sides to be of the same type.
            QCOMPARE(single.first.payment()->ptId, 12LL);
        }
        const Command batch = Utillity::comBatch("vevuvoridi", {payment, payment});
        QCOMPARE(int(batch.type), 10);
        QVERIFY(batch.payments());
        QCOMPARE(batch.payments()->size(), 2);
        // Copies share the attached data.
        const Command copy = batch;
        // The pointers are compared, not the contents: a copied command refers to the same
        // payments.
        QCOMPARE(copy.payments(), batch.payments());

        FieldList fields;
        Field phone;
        phone.name = "phone";
        fields.addField(phone);
        const Command identification = Utillity::comIdentification("caller", fields);
        QCOMPARE(int(identification.type), 20);
        QCOMPARE(identification.whom, QString("vevuvoridi"));
        // The caller's list is emptied after the command is built; the one field still found below
        // shows that the command took its own copy.
        fields.clear();
        QVERIFY(identification.fieldList());
        QCOMPARE(identification.fieldList()->size(), 1);
    }

    void defaultCommand()
    {
        const Command command;
        // A command made without a builder has type 28 and empty names and, unlike the built ones,
        // no id yet.
        QCOMPARE(int(command.type), 28);
        QCOMPARE(command.runOrder, 1);
        QCOMPARE(command.state, 0);
        QVERIFY(command.id.isEmpty() && command.who.isEmpty() && command.whom.isEmpty());
    }

    void roundOur_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("expected");
        QTest::newRow("down") << 100.004 << 2 << 100.0;
        // As a double, 2.675 lies slightly below its decimal value, and plain rounding of 267.5
        // cents could end at 2.67. The helper has to give 2.68.
        QTest::newRow("half up") << 2.675 << 2 << 2.68;
        // Halves go away from zero, so a negative amount mirrors the positive one.
        QTest::newRow("negative half") << -2.675 << 2 << -2.68;
        QTest::newRow("whole") << 1.5 << 0 << 2.0;
        QTest::newRow("exact") << 0.1 << 2 << 0.1;
    }

    void roundOur()
    {
        QFETCH(double, value);
        QFETCH(int, precision);
        QFETCH(double, expected);
        QCOMPARE(Utillity::roundOur(value, precision), expected);
    }

    void convertValue()
    {
        Rate rate;
        rate.provRate = 90.0;
        rate.dealerRate = 1.0;
        // From currency 840 to 643 the value is multiplied by the provider's rate and divided by
        // the dealer's: 10 * 90 / 1 = 900.
        QCOMPARE(Utillity::convertValue(10.0, 840, 643, rate), 900.0);
        // Within one currency the rates are not applied.
        QCOMPARE(Utillity::convertValue(10.0, 643, 643, rate), 10.0);
        rate.dealerRate = 0.0;
        // A dealer rate of zero cannot be divided by, so the value comes back unchanged.
        QCOMPARE(Utillity::convertValue(10.0, 840, 643, rate), 10.0);
    }

    void currency_data()
    {
        QTest::addColumn<int>("currency");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("known");
        QTest::newRow("rouble") << 643 << QString::fromUtf8("₽") << false << true;
        QTest::newRow("old rouble code") << 810 << QString::fromUtf8("₽") << false << true;
        QTest::newRow("dollar") << 840 << QString("$") << true << true;
        QTest::newRow("somoni") << 972 << QString::fromUtf8("смн") << false << true;
        // For an unknown code the function reports false but still fills in a usable text, the
        // number itself, placed after the amount.
        QTest::newRow("unknown") << 999 << QString("999") << false << false;
    }

    // The sign is one whatever the caller asks for, and never ends a sentence with a second point.
    void currency()
    {
        QFETCH(int, currency);
        for (bool symbol : {false, true}) {
            QString text;
            QString name;
            // Starts as true so that the rows expecting false show that the function writes the
            // flag, also for an unknown currency.
            bool before = true;
            QTEST(Utillity::currencyInfo(currency, text, name, before, symbol), "known");
            QTEST(text, "sign");
            QTEST(before, "before");
            QVERIFY(!text.endsWith(QLatin1Char('.')));
        }
    }

    void money_data()
    {
        QTest::addColumn<int>("currency");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        const QString nbsp(QChar(0x00A0));
        QTest::newRow("roubles") << 643 << 1500.0 << "1500.00" + nbsp + QString::fromUtf8("₽");
        QTest::newRow("kopecks rounded half up") << 643 << 1500.505 << "1500.51" + nbsp + QString::fromUtf8("₽");
        QTest::newRow("large, no group separators") << 643 << 1234567.8 << "1234567.80" + nbsp + QString::fromUtf8("₽");
        QTest::newRow("zero") << 643 << 0.0 << "0.00" + nbsp + QString::fromUtf8("₽");
        QTest::newRow("negative") << 643 << -25.5 << "-25.50" + nbsp + QString::fromUtf8("₽");
        QTest::newRow("sign before") << 840 << 2.5 << "$" + nbsp + "2.50";
        QTest::newRow("unknown currency") << 999 << 7.0 << "7.00" + nbsp + "999";
    }

    // One form for every caller and both languages: the flag changes nothing, the amount never
    // breaks from its sign, and the text does not depend on the installed translation.
    void money()
    {
        QFETCH(int, currency);
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(Utillity::currencyToString(currency, amount, false), text);
        QCOMPARE(Utillity::currencyToString(currency, amount, true), text);
        // An ordinary space would allow a line break between amount and sign; only the no-break
        // space may be there.
        QVERIFY(!text.contains(QLatin1Char(' ')));
    }

    void dates_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        QTest::newRow("evening") << QDateTime(QDate(2026, 12, 17), QTime(22, 8, 41)) << "17.12.2026"
                                 << "17.12.2026, 22:08";
        QTest::newRow("morning, single digits") << QDateTime(QDate(2027, 1, 2), QTime(3, 4)) << "02.01.2027"
                                             << "02.01.2027, 03:04";
        QTest::newRow("midnight") << QDateTime(QDate(2026, 2, 28), QTime(0, 0)) << "28.02.2026"
                                  << "28.02.2026, 00:00";
        QTest::newRow("noon, 24-hour clock") << QDateTime(QDate(2026, 6, 30), QTime(12, 30)) << "30.06.2026"
                                             << "30.06.2026, 12:30";
        QTest::newRow("afternoon, 24-hour clock") << QDateTime(QDate(2026, 6, 30), QTime(13, 5)) << "30.06.2026"
                                                  << "30.06.2026, 13:05";
        // An invalid date gives empty texts, so a form shows nothing instead of a made-up day.
        QTest::newRow("none") << QDateTime() << QString() << QString();
    }

    void dates()
    {
        QFETCH(QDateTime, moment);
        QTEST(Utillity::dateToString(moment.date()), "date");
        QTEST(Utillity::dateTimeToString(moment), "dateTime");
    }

    void words_data()
    {
        QTest::addColumn<qlonglong>("number");
        QTest::addColumn<QString>("words");
        // QTest checks the type of each value against its column, so the numbers need the LL
        // suffix to match qlonglong.
        QTest::newRow("0") << 0LL << QString::fromUtf8("ноль");
        QTest::newRow("1") << 1LL << QString::fromUtf8("один");
        QTest::newRow("12") << 12LL << QString::fromUtf8("двенадцать");
        // The Russian word for thousand is feminine, hence "одна" here and "две" at 2022, while
        // the million takes the masculine "один".
        QTest::newRow("1500") << 1500LL << QString::fromUtf8("одна тысяча пятьсот");
        QTest::newRow("2022") << 2022LL << QString::fromUtf8("две тысячи двадцать два");
        // Eleven takes the plural "тысяч"; going by the last digit 1 alone would wrongly give
        // "тысяча".
        QTest::newRow("11000") << 11000LL << QString::fromUtf8("одиннадцать тысяч");
        // The thousands group is zero and has to be left out altogether.
        QTest::newRow("1000001") << 1000001LL << QString::fromUtf8("один миллион один");
        QTest::newRow("-5") << -5LL << QString::fromUtf8("минус пять");
    }

    void words()
    {
        QFETCH(qlonglong, number);
        QFETCH(QString, words);
        QCOMPARE(Utillity::intToWords(number), words);
    }

    void extremeNumbersInWords()
    {
        // The smallest qlonglong has no positive counterpart in the same type, so simply negating
        // it would overflow.
        QVERIFY(Utillity::intToWords(std::numeric_limits<qlonglong>::min()).startsWith(QString::fromUtf8("минус")));
        QVERIFY(!Utillity::intToWords(std::numeric_limits<qlonglong>::max()).isEmpty());
    }

    void months()
    {
        // The month names are in the genitive, as they stand after a day number in a date.
        QCOMPARE(Utillity::monthToWords(1), QString::fromUtf8("января"));
        QCOMPARE(Utillity::monthToWords(12), QString::fromUtf8("декабря"));
        // Numbers outside 1 to 12 give an empty text.
        QCOMPARE(Utillity::monthToWords(0), QString());
        QCOMPARE(Utillity::monthToWords(13), QString());
    }

    void timeZone()
    {
        // The offset has a sign and two digits each for hours and minutes, as in +03:00.
        QVERIFY(QRegularExpression("^[+-]\\d\\d:\\d\\d$").match(Utillity::getTimeZone()).hasMatch());
        QVERIFY(!Utillity::getMachineKey().isEmpty());
        // The key has to stay the same from one call to the next.
        QCOMPARE(Utillity::getMachineKey(), Utillity::getMachineKey());
    }

    void files()
    {
        const QString folder = home.path() + "/a/b/c";
        QVERIFY(Utillity::createDir(folder));
        // A folder that already exists counts as success, so callers need not look first.
        QVERIFY(Utillity::createDir(folder));
        QFile file(folder + "/data.bin");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The escape \x02 ends before "h", which is not a hexadecimal digit, so seven bytes are
        // written. Base64 turns them into two full groups and one single byte, hence the "==" at
        // the end.
        file.write("\x01\x02hello");
        file.close();
        QCOMPARE(Utillity::getBase64FromFile(file.fileName()), QByteArray("AQJoZWxsbw=="));
        // A file that cannot be read gives an empty result, with no separate error to look at.
        QVERIFY(Utillity::getBase64FromFile(folder + "/missing").isEmpty());
        // Made owner-only, with every missing parent.
        for (const QString &made : {home.path() + "/a", home.path() + "/a/b", folder})
            QCOMPARE(modeOf(made), 0700);
        // Shared for reading, never for writing: another account could swap the picture.
        QVERIFY(Utillity::shareFile(file.fileName()));
        // The owner may read and write, the group and others only read.
        QCOMPARE(modeOf(file.fileName()), 0644);
        QVERIFY(Utillity::removeDirRecursively(home.path() + "/a"));
        QVERIFY(!QFileInfo::exists(home.path() + "/a"));
        // Removing a folder that is already gone is a success too, so clean-up can be repeated.
        QVERIFY(Utillity::removeDirRecursively(home.path() + "/a"));
    }

    void icons()
    {
        // No picture is written first: the helpers build the path from the id, and having a path
        // does not mean that the file exists.
        QCOMPARE(Utillity::getProviderIcon("12"), Utillity::getWritablePath() + "logos/12.png");
        QCOMPARE(Utillity::getGroupIcon(-1), Utillity::getWritablePath() + "logos/-1.png");
    }

    void imagesToPdf()
    {
        QStringList images;
        for (int i = 0; i < 2; ++i) {
            // The two pictures differ in width and colour, 40 and 60 pixels, so the pages do not
            // come from one repeated size.
            QImage image(40 + i * 20, 30, QImage::Format_RGB32);
            image.fill(i ? Qt::red : Qt::blue);
            images << home.path() + QString("/scan%1.png").arg(i);
            QVERIFY(image.save(images.last()));
        }
        const QString pdf = home.path() + "/scans.pdf";
        QVERIFY(Utillity::convertImagesToPDF(images, pdf));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith("%PDF"));
        // A page object is "/Type /Page" followed by a line end or a space. Counting without that
        // next character would also catch the "/Type /Pages" node of the page tree.
        QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page\r") + content.count("/Type /Page "), 2);

        // A missing picture makes the whole conversion fail, and so does an empty list in the next
        // check.
        QVERIFY(!Utillity::convertImagesToPDF({home.path() + "/missing.png"}, home.path() + "/none.pdf"));
        QVERIFY(!Utillity::convertImagesToPDF({}, home.path() + "/none.pdf"));
    }
};

// QTEST_MAIN creates a GUI application instead of the bare QCoreApplication of QTEST_GUILESS_MAIN,
// which suits the picture and PDF work above. The .moc file has to be included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUtillity)
#include "tst_utillity.moc"
