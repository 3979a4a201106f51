// The numbers of the code enumerations that the rest of the system relies on, their key names both
// ways, and the rule that a name that is no key reads as the enumeration's last key.
#include "commandstate.h"
#include "commandtype.h"
#include "disposablecoderesultcode.h"
#include "metaenumhelper.h"
#include "paymentresultcode.h"
#include "paymentstatecode.h"
#include "paymentstatetype.h"
#include "requestresultcode.h"

#include <QMetaEnum>
#include <QtTest>

// The enumerations are reached in two ways: generically, through the QMetaEnum that metaEnum()
// finds and MetaEnumHelper, and through each holder's own static functions. Adding, renaming or
// renumbering a key means changing the table, the counts and, for a last key, the expected
// fallbacks together.
class TestCodeEnumerations : public QObject
{
    Q_OBJECT

private:
    // Every holder, by name, with the enumerator the system names.
    static QMetaEnum metaEnum(const QString &holder)
    {
        const QMap<QString, QPair<const QMetaObject *, const char *>> holders = {
            {"RequestResultCode", {&RequestResultCode::staticMetaObject, "CodeId"}},
            {"PaymentResultCode", {&PaymentResultCode::staticMetaObject, "CodeId"}},
            {"PaymentStateCode", {&PaymentStateCode::staticMetaObject, "CodeId"}},
            {"DisposableCodeResultCode", {&DisposableCodeResultCode::staticMetaObject, "CodeId"}},
            {"PaymentStateType", {&PaymentStateType::staticMetaObject, "TypeId"}},
            {"CommandType", {&CommandType::staticMetaObject, "TypeId"}},
            {"CommandState", {&CommandState::staticMetaObject, "StateId"}},
        };
        // The holder has to be one of the names above; for any other, value() gives a pair of null
        // pointers.
        const auto entry = holders.value(holder);
        const QMetaObject *meta = entry.first;
        // If the class has no enumerator of that name the index is -1 and the result is an invalid
        // QMetaEnum, which keysAndNumbers() checks for before using it.
        return meta->enumerator(meta->indexOfEnumerator(entry.second));
    }

    // Call it after the three columns are added, as each row fills holder, number and key in that
    // order. The row names join holder and number, for example "PaymentStateCode -1", so a failure
    // names its key.
    static void addRows(const char *holder, const QList<QPair<int, const char *>> &rows)
    {
        for (const auto &row : rows)
            QTest::addRow("%s %d", holder, row.first) << QString(holder) << row.first << QString(row.second);
    }

private slots:
    // Numbers are written out instead of being taken from the enumerations, so a key inserted in
    // the middle that shifts the later ones is caught.
    void keysAndNumbers_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("key");
        addRows("RequestResultCode", {{0, "Success"}, {1, "NotPostRequest"}, {2, "XmlParseError"},
                                      {3, "XmlSchemaError"}, {4, "ManyRequest"}, {5, "AuthError"},
                                      {6, "DealerLock"}, {7, "DisposableCodeRequired"}, {8, "NoResponse"},
                                      {9, "InternalError"}, {10, "XmlLock"}, {11, "UserLock"},
                                      {12, "SignTypeError"}, {13, "OpenKeyError"}, {14, "EdsError"},
                                      {15, "IPError"}, {16, "CertificationError"},
                                      {17, "CertificationRequired"}, {18, "UnknownError"}});
        addRows("PaymentResultCode", {{0, "Success"}, {1, "ProviderNotExistsOrLock"}, {2, "ProviderNotActive"},
                                      {3, "AmountMinError"}, {4, "DealerBalanceLimit"}, {5, "FieldsError"},
                                      {6, "RequiredFieldsError"}, {7, "PaymentNotFound"},
                                      {8, "PaymentNotCheck"}, {9, "InternalError"}, {10, "RequestError"},
                                      {11, "UnknownError"}});
        // The only enumeration here with a negative number: it starts at -1, so its 15 keys end at
        // 13.
        addRows("PaymentStateCode", {{-1, "PsInputData"}, {0, "PsPrepared"}, {1, "PsPayLater"},
                                     {2, "PsChecking"}, {3, "PsCheckError"}, {4, "PsChecked"}, {5, "PsPaying"},
                                     {6, "PsPayError"}, {7, "PsOk"}, {8, "PsStatus"}, {9, "PsStatusChecking"},
                                     {10, "PsCanceled"}, {11, "PsDeleted"}, {12, "PsRefunded"}, {13, "PsNone"}});
        addRows("DisposableCodeResultCode", {{0, "Success"}, {1, "SendError"}, {2, "LimitExceeded"},
                                             {3, "NoAnswer"}, {4, "UnknownError"}});
        addRows("PaymentStateType", {{1, "Final"}, {2, "Intermediate"}, {3, "Unknown"}});
        // The numbers have gaps: 13 to 15, 19 and 26 are not used, so a position in the list is
        // not the number of the key.
        addRows("CommandType", {{1, "ProviderList"}, {2, "Commissions"}, {3, "MaxId"}, {4, "Logos"},
                                {5, "Balance"}, {6, "Cashin"}, {7, "Pay"}, {8, "Status"}, {9, "Check"},
                                {10, "Batch"}, {11, "Init"}, {12, "Rates"}, {16, "DisposableCode"},
                                {17, "FindMoneyTransfer"}, {18, "MoneyTransferCodeRemind"},
                                {20, "Identification"}, {21, "FindPerson"}, {22, "LastEncashment"},
                                {23, "LastCashin"}, {24, "CashinReport"}, {25, "EncashmentReport"},
                                {27, "GetVouchers"}, {28, "NoCommand"}});
        addRows("CommandState", {{0, "Created"}, {1, "New"}, {2, "Taken"}, {3, "Done"}, {4, "Error"}});
    }

    // Each row is looked up both ways, so two keys sharing one number would fail when the number
    // is turned back into a name.
    void keysAndNumbers()
    {
        QFETCH(QString, holder);
        QFETCH(int, number);
        QFETCH(QString, key);
        const QMetaEnum meta = metaEnum(holder);
        QVERIFY(meta.isValid());
        QCOMPARE(MetaEnumHelper::keyName(meta, number), key);
        QCOMPARE(MetaEnumHelper::keyValue(meta, key), number);
    }

    // keysAndNumbers() proves that the listed keys exist, and equal counts then prove that there
    // are no others.
    void everyKeyIsListed()
    {
        // The table above is complete: a key added later must get its row and a fixed number.
        const QMap<QString, int> counts = {{"RequestResultCode", 19}, {"PaymentResultCode", 12},
                                           {"PaymentStateCode", 15},  {"DisposableCodeResultCode", 5},
                                           {"PaymentStateType", 3},   {"CommandType", 23},
                                           {"CommandState", 5}};
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            QCOMPARE(metaEnum(it.key()).keyCount(), it.value());
    }

    // The expected value is the number of the last key, not the count less one: CommandType has 23
    // keys and ends at 28.
    void unknownNameReadsAsLastKey_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        const QList<QPair<QString, int>> lasts = {{"RequestResultCode", 18},  {"PaymentResultCode", 11},
                                                  {"PaymentStateCode", 13},   {"DisposableCodeResultCode", 4},
                                                  {"PaymentStateType", 3},    {"CommandType", 28},
                                                  {"CommandState", 4}};
        for (const auto &last : lasts) {
            QTest::addRow("%s empty", qPrintable(last.first)) << last.first << QString() << last.second;
            QTest::addRow("%s foreign", qPrintable(last.first)) << last.first << "NoSuchKey" << last.second;
            // Keys are matched exactly. In the holders that do have a Success key, neither this
            // spelling nor the scoped one below may be read as Success.
            QTest::addRow("%s lower case", qPrintable(last.first)) << last.first << "success" << last.second;
            QTest::addRow("%s scoped", qPrintable(last.first))
                << last.first << last.first + "::Success" << last.second;
        }
    }

    // An unreadable name does not come back as an error but as an ordinary code, so callers cannot
    // tell it from the last key sent on purpose.
    void unknownNameReadsAsLastKey()
    {
        QFETCH(QString, holder);
        QFETCH(QString, name);
        QFETCH(int, expected);
        QCOMPARE(MetaEnumHelper::keyValue(metaEnum(holder), name), expected);
    }

    // Unknown names fall back to the last key, so a key appended after these would silently become
    // the new fallback. For a result code, that must not be one that reads as success.
    void lastKeyIsNoSuccess()
    {
        QCOMPARE(RequestResultCode::lastCode(), RequestResultCode::UnknownError);
        QCOMPARE(PaymentResultCode::lastCode(), PaymentResultCode::UnknownError);
        QCOMPARE(PaymentStateCode::lastCode(), PaymentStateCode::PsNone);
        QCOMPARE(DisposableCodeResultCode::lastCode(), DisposableCodeResultCode::UnknownError);
        // NoAnswer is 3, right before UnknownError at 4, and must not take the place of the
        // fallback.
        QVERIFY(DisposableCodeResultCode::lastCode() != DisposableCodeResultCode::NoAnswer);
        QCOMPARE(PaymentStateType::lastType(), PaymentStateType::Unknown);
        QCOMPARE(CommandType::lastType(), CommandType::NoCommand);
        QCOMPARE(CommandState::lastState(), CommandState::Error);
    }

    void holderFunctions()
    {
        QCOMPARE(PaymentStateCode::getCodeName(PaymentStateCode::PsRefunded), QString("PsRefunded"));
        QCOMPARE(PaymentStateCode::getCodeId("PsStatusChecking"), PaymentStateCode::PsStatusChecking);
        // 42 lies outside -1 to 13. Turning an unknown number into a name gives an empty string,
        // with no fallback to the last key.
        QCOMPARE(PaymentStateCode::getCodeName(static_cast<PaymentStateCode::CodeId>(42)), QString());
        // Zero is no command, since the numbers start at 1.
        QCOMPARE(CommandType::getTypeName(static_cast<CommandType::TypeId>(0)), QString());
        QCOMPARE(CommandState::fromNumber(2), CommandState::Taken);
        // In contrast to the name functions, fromNumber() turns a number without a key into the
        // last code; the line below shows the same for a negative one.
        QCOMPARE(CommandState::fromNumber(17), CommandState::Error);
        QCOMPARE(RequestResultCode::fromNumber(-5), RequestResultCode::UnknownError);
        QCOMPARE(RequestResultCode::getCodeId("DisposableCodeRequired"), RequestResultCode::CodeId(7));
    }

    // Goes through codes(), so a code added to that list without its texts fails here.
    void everyCodeHasTexts()
    {
        for (RequestResultCode::CodeId code : RequestResultCode::codes()) {
            // The loop has no data rows, so the message carries the number of the code that lacks
            // a description.
            QVERIFY2(!RequestResultCode::getCodeDescription(code).isEmpty(), qPrintable(QString::number(code)));
            QVERIFY(!RequestResultCode::getCodeText(code, "ru").isEmpty());
            // The language is accepted in capitals too; below, the same function is asked with
            // "en".
            QVERIFY(!RequestResultCode::getCodeText(code, "EN").isEmpty());
        }
        for (PaymentResultCode::CodeId code : PaymentResultCode::codes())
            QVERIFY(!PaymentResultCode::getCodeDescription(code).isEmpty());
        for (PaymentStateCode::CodeId code : PaymentStateCode::codes())
            QVERIFY(!PaymentStateCode::getCodeDescription(code).isEmpty());
        for (DisposableCodeResultCode::CodeId code : DisposableCodeResultCode::codes())
            QVERIFY(!DisposableCodeResultCode::getCodeDescription(code).isEmpty());
        QCOMPARE(RequestResultCode::getCodeText(RequestResultCode::AuthError, "en"),
                 QString("Authentication failed operator"));
        // A language without texts gives an empty string instead of falling back to another
        // language.
        QCOMPARE(RequestResultCode::getCodeText(RequestResultCode::AuthError, "de"), QString());
        QCOMPARE(PaymentStateCode::getCodeText(PaymentStateCode::PsNone, "ru"),
                 QString::fromUtf8("Неизвестное состояние платежа"));
    }

    void metaTypesCarryCodes()
    {
        // Signals carry these codes by value; queued connections need them as meta-types.
        const QVariant value = QVariant::fromValue(PaymentResultCode::DealerBalanceLimit);
        // value() gives a default-made code, 0, when the variant holds another type;
        // DealerBalanceLimit is 4, so such a loss would show.
        QCOMPARE(value.value<PaymentResultCode::CodeId>(), PaymentResultCode::DealerBalanceLimit);
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCodeEnumerations)
#include "tst_codeenumerations.moc"
