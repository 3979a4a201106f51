// Field and attribute texts of stored payments: exact layout, round trips, and what readers skip.
#include "paymentfieldconvertor.h"

#include <QDomDocument>
#include <QtTest>

// Checks how PaymentFieldConvertor turns payment fields and attributes into XML text and back.
// Expected texts written out by hand pin the layout, round trips pin what survives writing and
// reading, and damaged or foreign input pins what the readers leave out. The field reader is also
// compared with QDomDocument on the same text, through both its overloads, one for FieldList and
// one for FieldShortInfoList. Slots ending in _data fill the rows that Qt Test feeds one by one to
// the slot of the same name without the suffix, and no state is kept between slots.
class TestPaymentFieldConvertor : public QObject
{
    Q_OBJECT

private slots:
    void writesExactLayout_data();
    void writesExactLayout();
    void roundTripsFields();
    void fieldFromShortInfoLosesCaption();
    void readersSkipWhatIsNotTheirs_data();
    void readersSkipWhatIsNotTheirs();
    void readersAppend();
    void readsAsTheDocumentParser_data();
    void readsAsTheDocumentParser();
    void attributesAtAnyDepth_data();
    void attributesAtAnyDepth();
};

static Field makeField(const QString &name, const QString &type, const QString &value)
{
    Field field;
    field.name = name;
    field.type = type;
    field.value = value;
    // A marker that should not reach the XML: the exact layout has no caption on a field element,
    // and roundTripsFields expects an empty caption after reading.
    field.caption = QStringLiteral("never written");
    return field;
}

// Attribute order inside a start tag is not fixed by Qt; compare with it normalised.
static QString normalised(QString text)
{
    // Matches start tags and self-closing tags: the tag name, a run of attributes each led by one
    // space and held in double quotes, and an optional slash. End tags do not match, because a
    // slash follows their opening bracket, so they are copied as they stand.
    const QRegularExpression tag(QStringLiteral("<(\\w+)((?: \\w+=\"[^\"]*\")*)(/?)>"));
    QString out;
    int last = 0;
    auto it = tag.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // The split is at every space, including those inside a value: name="account" type="
        // number " falls into four pieces, which are then sorted. The result is no longer XML and
        // serves only for comparison with another text put through the same steps.
        QStringList attrs = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        attrs.sort();
        // Whatever lies between the previous tag and this one is copied unchanged, so line breaks,
        // indents and values still have to match exactly.
        out += text.mid(last, m.capturedStart() - last) + QLatin1Char('<') + m.captured(1)
            + (attrs.isEmpty() ? QString() : QLatin1Char(' ') + attrs.join(QLatin1Char(' ')))
            + m.captured(3) + QLatin1Char('>');
        last = m.capturedEnd();
    }
    // Adds what follows the last tag. With no tag found, last is still 0 and the text comes back
    // whole.
    return out + text.mid(last);
}

void TestPaymentFieldConvertor::writesExactLayout_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");

    FieldList fields;
    // Shows which parts are trimmed: the expected text has the name as "account" and the value as
    // "12 34", with its inner space kept, while the type keeps the spaces around " number ".
    fields << makeField(QStringLiteral(" account "), QStringLiteral(" number "), QStringLiteral(" 12 34 "));
    const FieldShortInfoList service{FieldShortInfo(QStringLiteral("providerTitle"),
                                                    QStringLiteral("A & B <Ltd>"),
                                                    QStringLiteral("text"),
                                                    QStringLiteral("Title"))};
    // In the value the ampersand and the opening bracket are escaped, but the closing bracket
    // stays as it is. Only the service field carries a caption.
    QTest::newRow("field and service field")
        << PaymentFieldConvertor::getPaymentFieldsXML(fields, service)
        << QStringLiteral("<data>\n <field name=\"account\" type=\" number \">12 34</field>\n"
                          " <service_field caption=\"Title\" name=\"providerTitle\" type=\"text\">"
                          "A &amp; B &lt;Ltd></service_field>\n</data>\n");
    // With nothing to write the root closes itself, still followed by a line feed.
    QTest::newRow("empty lists")
        << PaymentFieldConvertor::getPaymentFieldsXML(FieldList(), FieldShortInfoList())
        << QStringLiteral("<data/>\n");
    // Unlike the empty root, an element with an empty value is written as a start and end tag, and
    // an empty type still gives a type attribute.
    QTest::newRow("empty value")
        << PaymentFieldConvertor::getPaymentFieldsXML(
               FieldShortInfoList{FieldShortInfo(QStringLiteral("a"), QString())}, FieldShortInfoList())
        << QStringLiteral("<data>\n <field name=\"a\" type=\"\"></field>\n</data>\n");
    // Attributes follow the same trimming as fields: " receipt " and " 77 " are written as
    // "receipt" and "77".
    QTest::newRow("attributes")
        << PaymentFieldConvertor::getPaymentAttributesXML(
               {Attribute(QStringLiteral(" receipt "), QStringLiteral(" 77 ")), Attribute(QStringLiteral("x"), QString())})
        << QStringLiteral("<parameters>\n <parameter name=\"receipt\">77</parameter>\n"
                          " <parameter name=\"x\"></parameter>\n</parameters>\n");
    QTest::newRow("no attributes")
        << PaymentFieldConvertor::getPaymentAttributesXML({}) << QStringLiteral("<parameters/>\n");
}

void TestPaymentFieldConvertor::writesExactLayout()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(normalised(written), normalised(expected));
}

void TestPaymentFieldConvertor::roundTripsFields()
{
    FieldList fields;
    // The value goes in as " a<b&c " and is expected back as "a<b&c": the outer spaces are lost on
    // writing, the special characters survive escaping. The type " text " returns with its spaces.
    fields << makeField(QStringLiteral("account"), QStringLiteral(" text "), QStringLiteral(" a<b&c "))
           << makeField(QStringLiteral("sum"), QStringLiteral("number"), QString());
    const FieldShortInfoList service{FieldShortInfo(QStringLiteral("amount"), QStringLiteral("10.50"),
                                                    QStringLiteral("text"), QStringLiteral(" Cap "))};
    const QString xml = PaymentFieldConvertor::getPaymentFieldsXML(fields, service);

    FieldList readFields;
    FieldShortInfoList readService;
    PaymentFieldConvertor::getPaymentFieldsFromXML(xml, readFields, readService);
    QCOMPARE(readFields.size(), 2);
    QCOMPARE(readFields.at(0).name, QStringLiteral("account"));
    QCOMPARE(readFields.at(0).type, QStringLiteral(" text "));
    QCOMPARE(readFields.at(0).value, QStringLiteral("a<b&c"));
    QVERIFY(readFields.at(0).caption.isEmpty());
    // QString compares a null and an empty string as equal, so this does not tell which of the two
    // the reader gives.
    QCOMPARE(readFields.at(1).value, QString());
    QCOMPARE(readService, service);

    // The same text goes through the other overload, where fields arrive as FieldShortInfo and are
    // expected without a caption.
    FieldShortInfoList shortFields;
    FieldShortInfoList shortService;
    PaymentFieldConvertor::getPaymentFieldsFromXML(xml, shortFields, shortService);
    QCOMPARE(shortFields.size(), 2);
    QCOMPARE(shortFields.at(0), FieldShortInfo(QStringLiteral("account"), QStringLiteral("a<b&c"),
                                               QStringLiteral(" text ")));
    QCOMPARE(shortService, service);
}

void TestPaymentFieldConvertor::fieldFromShortInfoLosesCaption()
{
    const FieldShortInfo withCaption(QStringLiteral("n"), QStringLiteral("v"), QStringLiteral("t"),
                                     QStringLiteral("Caption"));
    // The same entry is written once as a field and once as a service field, so the difference
    // after reading comes from the element kind alone: the service field keeps its caption, the
    // field loses it.
    const QString xml = PaymentFieldConvertor::getPaymentFieldsXML(FieldShortInfoList{withCaption},
                                                                   FieldShortInfoList{withCaption});
    FieldShortInfoList fields;
    FieldShortInfoList service;
    PaymentFieldConvertor::getPaymentFieldsFromXML(xml, fields, service);
    QCOMPARE(fields.size(), 1);
    QVERIFY(fields.at(0).caption.isEmpty());
    // value(0) yields a default entry if the list is empty, so a missing service field shows up as
    // a failed comparison, where at(0) would be out of range.
    QCOMPARE(service.value(0), withCaption);
}

void TestPaymentFieldConvertor::readersSkipWhatIsNotTheirs_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("service");

    // The root's name does not matter to the reader; its child elements do.
    QTest::newRow("other root name")
        << "<root><field name=\"a\">1</field><service_field name=\"b\">2</service_field></root>" << 1 << 1;
    // Tag names are compared with case, so neither Field nor SERVICE_FIELD is counted.
    QTest::newRow("case differs") << "<data><Field name=\"a\">1</Field><SERVICE_FIELD/></data>" << 0 << 0;
    // Only direct children of the root count: the field inside x is passed over, which leaves one.
    QTest::newRow("comments, text, nested")
        << "<data><!-- c -->text<x><field name=\"deep\"/></x><field name=\"a\"/></data>" << 1 << 0;
    QTest::newRow("empty") << QString() << 0 << 0;
    QTest::newRow("not xml") << "field name=a" << 0 << 0;
    // The text breaks off inside the end tag after the value 1 has been seen, and still no field
    // may be returned.
    QTest::newRow("truncated") << "<data><field name=\"a\">1</fie" << 0 << 0;
}

void TestPaymentFieldConvertor::readersSkipWhatIsNotTheirs()
{
    QFETCH(QString, xml);
    QFETCH(int, fields);
    QFETCH(int, service);

    FieldList fieldList;
    FieldShortInfoList serviceList;
    PaymentFieldConvertor::getPaymentFieldsFromXML(xml, fieldList, serviceList);
    QCOMPARE(fieldList.size(), fields);
    QCOMPARE(serviceList.size(), service);
    // None of the rows holds a parameter element, so the attribute reader has to come back empty
    // from all of them, well formed or not.
    QVERIFY(PaymentFieldConvertor::getPaymentAttributesFromXML(xml).isEmpty());
}

void TestPaymentFieldConvertor::readersAppend()
{
    // Filled beforehand to show that the reader adds to the caller's list and does not clear it:
    // one entry here and one read make two.
    FieldShortInfoList fields{FieldShortInfo(QStringLiteral("kept"), QStringLiteral("1"))};
    FieldShortInfoList service;
    PaymentFieldConvertor::getPaymentFieldsFromXML(QStringLiteral("<data><field name=\"n\"/></data>"),
                                                   fields, service);
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields.at(0).name, QStringLiteral("kept"));
    // Text that cannot be parsed leaves the lists as they were, so the count stays at 2 and
    // earlier entries are not lost.
    PaymentFieldConvertor::getPaymentFieldsFromXML(QStringLiteral("<data"), fields, service);
    QCOMPARE(fields.size(), 2);
}

void TestPaymentFieldConvertor::readsAsTheDocumentParser_data()
{
    // Rows carry only the input. The expected fields are worked out in the test itself by
    // QDomDocument, so a new row needs no hand-written result.
    QTest::addColumn<QString>("xml");
    QTest::newRow("written") << PaymentFieldConvertor::getPaymentFieldsXML(
        FieldShortInfoList{FieldShortInfo(QStringLiteral("a"), QStringLiteral("1 & <2>"), QStringLiteral("text"))},
        FieldShortInfoList{FieldShortInfo(QStringLiteral("s"), QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("C"))});
    QTest::newRow("white space only") << "<data>\n <field name=\"a\">  \n </field>\n</data>";
    QTest::newRow("white space around text") << "<data><field name=\"a\">  v \n</field></data>";
    QTest::newRow("cdata") << "<data><field name=\"a\"><![CDATA[ <x> ]]></field><field name=\"b\"><![CDATA[  ]]></field></data>";
    // QDomElement::text() also gathers the text of nested elements, so the 2 inside b belongs to
    // the field's value and the reader has to descend for it.
    QTest::newRow("nested text") << "<data><field name=\"a\">1<b>2</b> <c> </c>3</field></data>";
    QTest::newRow("references") << "<data><field name=\"a&amp;b\">&#x41;&lt;&#10;</field></data>";
    // setContent is called without namespace processing, so x:field keeps its prefix and is not
    // taken for a field. The second element is one, but its x:name is not the name attribute, so
    // its name is empty.
    QTest::newRow("prefixed names") << "<x:data xmlns:x=\"u\"><x:field name=\"a\">1</x:field><field x:name=\"b\">2</field></x:data>";
    QTest::newRow("declared entity") << "<!DOCTYPE data [<!ENTITY e \"val\">]><data><field name=\"a\">&e;</field></data>";
    QTest::newRow("missing attributes") << "<data><service_field>v</service_field><field/></data>";
    QTest::newRow("second root element") << "<data><field name=\"a\">1</field></data><data/>";
    // The store's own layout, read by hand, at its edges.
    QTest::newRow("attributes in any order") << "<data>\n <service_field type=\"t\" caption=\"C\" name=\"s\">v</service_field>\n</data>\n";
    QTest::newRow("empty and self-closing") << "<data><field name=\"a\" type=\"t\"></field><field name=\"b\"/><field/></data>";
    QTest::newRow("references in both") << "<data><field name=\"&lt;&amp;&quot;&apos;&gt;\">  &amp; x &lt;&gt;'\"</field></data>";
    QTest::newRow("space before reference") << "<data><field name=\"a\">  &amp;</field><field name=\"b\"> &lt; </field></data>";
    // XML has parsers turn a carriage return with line feed into a single line feed, so copying
    // the characters straight from the text would not be enough here.
    QTest::newRow("carriage return") << "<data><field name=\"a\">1\r\n2</field></data>";
    QTest::newRow("tab and line feed in attribute") << "<data><field name=\"a\tb\" type=\"x\ny\">1</field></data>";
    QTest::newRow("cdata end in text") << "<data><field name=\"a\">x]]>y</field></data>";
    QTest::newRow("control character") << QStringLiteral("<data><field name=\"a\">x") + QChar(0x01) + "y</field></data>";
    // The four bytes are one character in UTF-8, which QString holds as two code units, a
    // surrogate pair that has to stay together.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("<data><field name=\"a\">\xF0\x9F\x98\x80</field></data>");
    QTest::newRow("text between fields") << "<data>x<field name=\"a\">1</field></data>";
    QTest::newRow("after the end") << "<data><field name=\"a\">1</field></data>\n<!-- c -->";
    QTest::newRow("other attribute, single quotes") << "<data><field id=\"9\" name='a'>1</field></data>";
    // XML does not allow an attribute to appear twice in one tag, so taking the first or the last
    // name is no answer here. The next rows likewise break its rules: no space between attributes,
    // a wrong end tag, and an entity known from HTML but not declared in XML.
    QTest::newRow("attribute twice") << "<data><field name=\"a\" name=\"b\">1</field></data>";
    QTest::newRow("attributes not parted") << "<data><field name=\"a\"type=\"b\">1</field></data>";
    QTest::newRow("end tag of another field") << "<data><field name=\"a\">1</service_field></data>";
    QTest::newRow("unknown reference") << "<data><field name=\"a\">&nbsp;</field></data>";
    QTest::newRow("character reference") << "<data><field name=\"a\">&#65;&#x20;</field></data>";
}

// The send selection reads stored fields with a stream reader; what it reads is what the
// document parser reads from the same text.
void TestPaymentFieldConvertor::readsAsTheDocumentParser()
{
    QFETCH(QString, xml);
    FieldList expectedFields;
    FieldShortInfoList expectedService;
    QDomDocument document;
    // If the document parser refuses the text, the expected lists stay empty, and the reader then
    // has to return nothing too, not the fields it met before the error.
    if (document.setContent(xml)) {
        for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() == QLatin1String("field")) {
                Field field;
                field.name = e.attribute(QStringLiteral("name"));
                field.type = e.attribute(QStringLiteral("type"));
                // Taken as the parser gives it, with no trimming added. Spaces around a value are
                // removed by the writer, so text from elsewhere keeps them when read.
                field.value = e.text();
                expectedFields << field;
            } else if (e.tagName() == QLatin1String("service_field")) {
                expectedService << FieldShortInfo(e.attribute(QStringLiteral("name")), e.text(),
                                                  e.attribute(QStringLiteral("type")), e.attribute(QStringLiteral("caption")));
            }
        }
    }
    FieldList fields;
    FieldShortInfoList service;
    PaymentFieldConvertor::getPaymentFieldsFromXML(xml, fields, service);
    // Sizes are compared first because a failed QCOMPARE leaves the function, which keeps the
    // at(i) calls in the loop within both lists.
    QCOMPARE(fields.size(), expectedFields.size());
    for (int i = 0; i < fields.size(); ++i) {
        QCOMPARE(fields.at(i).name, expectedFields.at(i).name);
        QCOMPARE(fields.at(i).type, expectedFields.at(i).type);
        QCOMPARE(fields.at(i).value, expectedFields.at(i).value);
    }
    QCOMPARE(service, expectedService);
    FieldShortInfoList shortFields;
    FieldShortInfoList shortService;
    PaymentFieldConvertor::getPaymentFieldsFromXML(xml, shortFields, shortService);
    QCOMPARE(shortFields.size(), expectedFields.size());
    for (int i = 0; i < shortFields.size(); ++i)
        QCOMPARE(shortFields.at(i).value, expectedFields.at(i).value);
    QCOMPARE(shortService, expectedService);
}

void TestPaymentFieldConvertor::attributesAtAnyDepth_data()
{
    QTest::addColumn<QString>("xml");
    // Each attribute is given as name=value in one string, so that a whole result can be compared
    // as a list.
    QTest::addColumn<QStringList>("pairs");

    // Here the reader itself trims: " a " and " 1 " are expected as a=1, although the text was not
    // made by the writer.
    QTest::newRow("flat") << "<parameters><parameter name=\" a \"> 1 </parameter></parameters>"
                          << QStringList{QStringLiteral("a=1")};
    // Parameters are found at any depth, unlike fields, which must sit directly under the root.
    // One without a name is still returned, with the name empty, hence "=3".
    QTest::newRow("nested and other root")
        << "<p><g><parameter name=\"x\">2</parameter></g><parameter>3</parameter></p>"
        << QStringList{QStringLiteral("x=2"), QStringLiteral("=3")};
    QTest::newRow("special characters")
        << PaymentFieldConvertor::getPaymentAttributesXML({Attribute(QStringLiteral("k"), QStringLiteral("<&>\""))})
        << QStringList{QStringLiteral("k=<&>\"")};
    QTest::newRow("written, an empty value among them")
        << PaymentFieldConvertor::getPaymentAttributesXML(
               {Attribute(QStringLiteral("receipt"), QStringLiteral("1")), Attribute(QStringLiteral("e"), QString())})
        << QStringList{QStringLiteral("receipt=1"), QStringLiteral("e=")};
    QTest::newRow("written, none") << PaymentFieldConvertor::getPaymentAttributesXML({}) << QStringList();
    QTest::newRow("nested below the written root")
        << "<parameters>\n <parameter name=\"a\">1</parameter>\n <g><parameter name=\"b\">2</parameter></g>\n</parameters>\n"
        << QStringList{QStringLiteral("a=1"), QStringLiteral("b=2")};
    // The tag parameters2 begins with the same letters as parameter, so matching only the start of
    // a tag would wrongly return z=9.
    QTest::newRow("a longer tag is another element")
        << "<parameters><parameters2 name=\"z\">9</parameters2><parameter name=\"a\">1</parameter></parameters>"
        << QStringList{QStringLiteral("a=1")};
    QTest::newRow("self-closing element") << "<parameters><parameter name=\"a\"/></parameters>"
                                          << QStringList{QStringLiteral("a=")};
}

void TestPaymentFieldConvertor::attributesAtAnyDepth()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, pairs);
    QStringList read;
    for (const Attribute &attribute : PaymentFieldConvertor::getPaymentAttributesFromXML(xml))
        read << attribute.name + QLatin1Char('=') + attribute.value;
    // Comparing whole lists also fixes the order: attributes have to come back as they stand in
    // the text, with none extra.
    QCOMPARE(read, pairs);
}

QTEST_GUILESS_MAIN(TestPaymentFieldConvertor)
#include "tst_paymentfieldconvertor.moc"
