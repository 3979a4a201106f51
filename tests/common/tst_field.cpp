// Field rules as the forms check them, and lookups by name in field lists.
#include "fieldlist.h"

#include <QtTest>

// Tests how a field judges its own value and how a field list finds fields by name. The check
// table pairs a set of rules with a value; the test puts the value into the field, runs check and
// looks at both the verdict and the error text. The other tests cover the caption shown for a
// chosen variant and the lookups that report a missing name through their result.
class TestField : public QObject
{
    Q_OBJECT

private:
    // Name and caption are the same for each field built here, so check() can look for "Account"
    // in an error text, and listByName() has to rename its copies.
    static Field field(const QString &type, bool required, int minLength, int maxLength, const QString &regExp)
    {
        Field result;
        result.name = "account";
        result.caption = "Account";
        result.type = type;
        result.required = required;
        result.minLength = minLength;
        result.maxLength = maxLength;
        result.regExp = regExp;
        return result;
    }

private slots:
    void check_data()
    {
        QTest::addColumn<Field>("rules");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        // Zero lengths set no limit: the one-character "x" passes with a maximum of 0.
        const Field plain = field("text", true, 0, 0, QString());
        const Field lengths = field("number", true, 3, 5, QString());
        // The pattern carries no anchors of its own, yet "123" is expected to fail: it has to
        // cover the whole value, not just a part of it.
        const Field pattern = field("text", false, 0, 0, "[0-9]{2}");
        const Field date = field("date", true, 0, 0, "^[0-9]{2}.((0[1-9])|(1[012])).\\d{4}$");
        Field list = field("list", true, 0, 0, QString());
        // The first part of a variant is the stored value and the second its caption, so "2" is
        // accepted and currentVariantCaption() reads "Two" for it.
        list.variants << Attribute("1", "One") << Attribute("2", "Two");
        QTest::newRow("required empty") << plain << "" << false;
        QTest::newRow("required filled") << plain << "x" << true;
        // An empty value in an optional field passes although it does not match the two-digit
        // pattern; the pattern is applied to filled values.
        QTest::newRow("optional empty") << pattern << "" << true;
        QTest::newRow("too short") << lengths << "12" << false;
        QTest::newRow("shortest") << lengths << "123" << true;
        QTest::newRow("longest") << lengths << "12345" << true;
        QTest::newRow("too long") << lengths << "123456" << false;
        QTest::newRow("pattern whole value") << pattern << "12" << true;
        QTest::newRow("pattern part of value") << pattern << "123" << false;
        QTest::newRow("date") << date << "17.12.2026" << true;
        QTest::newRow("bad month") << date << "17.13.2026" << false;
        QTest::newRow("list variant") << list << "2" << true;
        QTest::newRow("list foreign") << list << "3" << false;
        // "([" is not a valid regular expression. It is expected to be ignored, so that a faulty
        // rule does not block the field.
        QTest::newRow("broken pattern is not a rule") << field("text", true, 0, 0, "([") << "x" << true;
    }

    void check()
    {
        QFETCH(Field, rules);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        // QFETCH gives a local copy of the row's field, so setting the value leaves the table as
        // it was.
        rules.value = value;
        // Starting with text in it shows that check() clears the error on success and does not
        // merely leave it alone.
        QString error = "stale";
        QCOMPARE(rules.check(error), valid);
        QCOMPARE(error.isEmpty(), valid);
        // On failure the message has to name the field by its caption.
        if (!valid)
            QVERIFY(error.contains("Account"));
    }

    void currentVariantCaption()
    {
        Field list = field("list", true, 0, 0, QString());
        list.variants << Attribute("1", "One") << Attribute("2", "Two");
        list.value = "2";
        QCOMPARE(list.getCurrentAttributeName(), QString("Two"));
        list.value = "7";
        // A value that matches no variant is shown as it is rather than as an empty caption.
        QCOMPARE(list.getCurrentAttributeName(), QString("7"));
    }

    void listByName()
    {
        FieldList fields;
        Field first = field("text", true, 0, 0, QString());
        first.name = "phone";
        Field second = first;
        second.name = "sum";
        fields.addField(first);
        fields.addField(second);
        QVERIFY(fields.haveField("sum"));
        // Names are matched with regard to letter case.
        QVERIFY(!fields.haveField("Sum"));
        QVERIFY(fields.setFieldValue("sum", "10"));
        // Setting an unknown name reports false, and the lookup two lines further still finds no
        // value under it.
        QVERIFY(!fields.setFieldValue("missing", "10"));
        QCOMPARE(fields.fieldValue("sum"), QString("10"));
        QCOMPARE(fields.fieldValue("missing"), QString());
        Field found;
        found.name = "untouched";
        // A failed lookup returns false and leaves the caller's field as it was, so the result has
        // to be looked at before the field is used.
        QVERIFY(!fields.getFieldByName("missing", found));
        QCOMPARE(found.name, QString("untouched"));
        QVERIFY(fields.getFieldByName("phone", found));
        QCOMPARE(found.name, QString("phone"));
    }
};

QTEST_GUILESS_MAIN(TestField)
#include "tst_field.moc"
