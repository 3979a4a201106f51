// The field editors: one table of field/value cases typed by the operator, the list editor's
// captions and names, image fields, fields() and the edit signal, and the switches the forms use.
#include "abstractpaymentfieldview.h"
#include "comboboxfieldview.h"
#include "customcombobox.h"
#include "labelfieldview.h"
#include "lineeditfieldview.h"
#include "paymentfieldlistview.h"
#include "smartlayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Only the month is checked for range: 01 to 12 pass and 13 does not, while the day may be any two
// digits. The separators are unescaped dots, so they match any character.
const QString DateExpression = "^[0-9]{2}.((0[1-9])|(1[012])).\\d{4}$";

// The defaults describe an unrestricted optional field: the plain "text" row shows that zero
// lengths and an empty expression set no limit. Tests therefore pass only the rule they are about.
Field makeField(const QString &name, const QString &type, const QString &format = QString(), int minLength = 0,
                int maxLength = 0, const QString &regExp = QString(), bool required = false)
{
    Field field;
    field.name = name;
    field.caption = name + " caption";
    field.type = type;
    field.format = format;
    field.minLength = minLength;
    field.maxLength = maxLength;
    field.regExp = regExp;
    field.required = required;
    return field;
}

// Required and without a value, so a view holding this field starts out invalid until a variant is
// picked or the requirement is lifted. Each variant pairs the name that is reported with the
// caption that is shown.
Field listField()
{
    Field field = makeField("nomination", "list", QString(), 0, 0, QString(), true);
    field.variants << Attribute("100", "Voucher 100") << Attribute("500", "Voucher 500");
    return field;
}

} // namespace

// Each test builds its own views and drives them either with key events, as an operator would, or
// through setters, as the forms do. The difference matters throughout: typed changes must emit
// paymentFieldChanged, values set from code must not.
class TestPaymentFieldListView : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the keys pressed, the value the field must end up with, whether the view
    // accepts it and how many change signals arrive. The last number counts accepted keys, not
    // pressed ones.
    void typedValues_data()
    {
        // Column names and types must match the QFETCH lines in typedValues(). A custom type such
        // as Field can be a column only if Qt's meta-type system knows it.
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("edits");

        QTest::newRow("text") << makeField("fio", "text") << "Ivanov" << "Ivanov" << true << 6;
        // Nothing is typed, so there is no signal, yet the view must already be invalid: validity
        // cannot wait for the first edit.
        QTest::newRow("text, required, left empty") << makeField("fio", "text", "", 0, 0, "", true) << "" << "" << false << 0;
        QTest::newRow("text below its minimum length") << makeField("fio", "text", "", 3) << "ab" << "ab" << false << 2;
        // The limit is enforced while typing: seven keys are pressed, "f" and "g" are dropped
        // without a signal, and the remaining five characters are valid.
        QTest::newRow("text cut at its maximum length") << makeField("fio", "text", "", 0, 5) << "abcdefg" << "abcde" << true << 5;
        // The expression wants two digits after the hyphen and gets one. The value is reported on
        // every key even though it is invalid.
        QTest::newRow("text against its expression") << makeField("inn", "text", "", 0, 0, "\\d{3}-\\d{2}") << "123-4"
                                                    << "123-4" << false << 5;
        // The letters are swallowed by the editor and emit nothing, so five keys give three
        // signals.
        QTest::newRow("number takes digits only") << makeField("phone", "number") << "12a3b" << "123" << true << 3;
        // Nine digits, one short of the minimum of ten; staying below the maximum is not enough.
        QTest::newRow("number, lengths 10 to 15") << makeField("phone", "number", "", 10, 15) << "916123456" << "916123456"
                                                << false << 9;
        // The 1 after the first semicolon is the keep flag, so the mask's dots belong to the
        // value: eight typed digits become the ten characters 01.02.2020. The dots are not typed
        // and add no signals.
        QTest::newRow("date, catalogue mask") << makeField("birth", "date", "00.00.0000;1;_", 0, 0, DateExpression)
                                            << "01022020" << "01.02.2020" << true << 8;
        QTest::newRow("date without format gets the date mask") << makeField("birth", "date") << "15052021"
                                                              << "15.05.2021" << true << 8;
        // Unfilled positions disappear from the value but the separators stay, which leaves
        // "01.02.". The expression then fails for want of a year.
        QTest::newRow("date, half typed") << makeField("birth", "date", "00.00.0000;1;_", 0, 0, DateExpression) << "0102"
                                        << "01.02." << false << 4;
        // The mask is completely filled, so only the month part of the expression can refuse this
        // value.
        QTest::newRow("date, month 13") << makeField("birth", "date", "00.00.0000;1;_", 0, 0, DateExpression)
                                      << "01132020" << "01.13.2020" << false << 8;
        // The blank character equals the separator here. Removing blanks must not take the real
        // dots with them, or the value would be 15052021.
        QTest::newRow("date, dot as blank") << makeField("docIssueDate", "date", "00.00.0000;1;.", 1, 128, DateExpression)
                                          << "15052021" << "15.05.2021" << true << 8;
        // An untouched mask still displays its separators, but the value must count as empty. An
        // optional empty field is then valid although its minimum length is 1 and its expression
        // would not match.
        QTest::newRow("date, optional, left empty") << makeField("docIssueDate", "date", "00.00.0000;1;.", 1, 128,
                                                                DateExpression)
                                                  << "" << "" << true << 0;
        // Both lengths are 6, so this is the only size that passes; the two rows after it stop at
        // three and four digits.
        QTest::newRow("code mask, complete") << makeField("code", "number", "000000;0;*", 6, 6, "", true) << "123456"
                                           << "123456" << true << 6;
        QTest::newRow("code mask, short") << makeField("code", "number", "000000;0;*", 6, 6, "", true) << "123" << "123"
                                        << false << 3;
        QTest::newRow("code mask refuses letters") << makeField("code", "number", "000000;0;*", 6, 6, "", true)
                                                 << "12ab34" << "1234" << false << 4;
        // No lengths and no expression are set, so the two unfilled positions of the mask are what
        // make this invalid. In a Qt mask 9 stands for a digit that must be entered.
        QTest::newRow("required mask, half typed") << makeField("code", "text", "9999;0;_") << "12" << "12" << false << 2;
        // A mask without the keep flag: the value is what the field's length and expression describe.
        const QString phoneMask = "(999) 999-99-99";
        // Ten digits starting with 9, with no room for brackets, spaces or hyphens. The editor
        // shows (912) 345-67-89, which is 15 characters, so the value has to be the bare digits to
        // match.
        const QString phoneExpression = "^9[0-9]{9}$";
        QTest::newRow("phone mask, length and expression of the digits")
            << makeField("account", "number", phoneMask, 10, 10, phoneExpression, true) << "9123456789"
            << "9123456789" << true << 10;
        // Without lengths, the expression alone has to settle that the literals are left out of
        // the value.
        QTest::newRow("phone mask, expression only") << makeField("account", "text", phoneMask, 0, 0, phoneExpression)
                                                   << "9123456789" << "9123456789" << true << 10;
        // Here the length alone settles it: the 15 displayed characters cannot fit a maximum of
        // 10, the ten digits can. The part after the semicolon is just the blank character, not a
        // keep flag.
        QTest::newRow("phone mask, length only") << makeField("account", "text", phoneMask + ";_", 10, 10)
                                               << "9123456789" << "9123456789" << true << 10;
        QTest::newRow("phone mask, half typed") << makeField("account", "number", phoneMask, 10, 10, phoneExpression, true)
                                              << "912" << "912" << false << 3;
        // The counterpart of the phone rows: "12-34" is five characters and fits the maximum of 5,
        // so the hyphen stays in the value even though the mask has no keep flag.
        QTest::newRow("bare mask whose literals fit the field") << makeField("code", "text", "99-99", 0, 5) << "1234"
                                                              << "12-34" << true << 4;
        // A mask works for a plain text field too. Both lengths are 10, which holds only if the
        // two dots are counted.
        QTest::newRow("text field with the catalogue's date format")
            << makeField("period", "text", "00.00.0000;1;_", 10, 10, DateExpression) << "01022020" << "01.02.2020"
            << true << 8;
    }
    // Types one row's keys into a real editor, then compares what the editor, the view's fields()
    // and the change signal say about the result, since all three must agree.
    void typedValues()
    {
        QFETCH(Field, field);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QFETCH(int, edits);

        PaymentFieldListView view;
        FieldList list;
        list << field;
        view.addPaymentFieldList(list);
        view.show();
        // The window has to be on screen first: isVisible() on the error label, checked at the
        // end, is true only when all its parents are shown too.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        AbstractPaymentFieldView *editor = view.getPaymentFieldViewByName(field.name);
        QVERIFY(editor);
        // Every type in the table must get a line editor. This check also makes the static_cast
        // below legitimate.
        QVERIFY(qobject_cast<LineEditFieldView *>(editor));
        // The spy starts after the field was added, so it counts typing alone.
        QSignalSpy changed(&view, &PaymentFieldListView::paymentFieldChanged);
        QLineEdit *edit = static_cast<LineEditFieldView *>(editor)->lineEdit();
        QCOMPARE(edit->objectName(), QString("input"));
        edit->setFocus();
        // With a mask the cursor position decides which slot a key fills, so typing has to begin
        // at the first one.
        edit->home(false);
        QTest::keyClicks(edit, typed);

        QCOMPARE(editor->paymentField().value, value);
        QCOMPARE(view.fields().fieldValue(field.name), value);
        QCOMPARE(view.isValid(), valid);
        QCOMPARE(changed.count(), edits);
        // The list of signals is empty in rows without edits, and last() must not be called on an
        // empty list.
        if (edits > 0)
            QCOMPARE(changed.last(), QVariantList({field.name, value}));
        // An invalid value that is not empty says why under the editor.
        QCOMPARE(editor->findChild<QLabel *>("labelError")->isVisible(), !valid && !value.isEmpty());
    }

    // Validity is read inside the signal's handler, as a form would do to enable its button. The
    // view must therefore have updated its state before it emits.
    void validityFollowsEveryEdit()
    {
        PaymentFieldListView view;
        FieldList list;
        list << makeField("code", "number", "", 1, 30, "", true) << makeField("comment", "text");
        view.addPaymentFieldList(list);
        view.show();
        QLineEdit *code = static_cast<LineEditFieldView *>(view.getPaymentFieldViewByName("code"))->lineEdit();
        QList<bool> seen;
        connect(&view, &PaymentFieldListView::paymentFieldChanged, &view, [&] { seen << view.isValid(); });
        QVERIFY(!view.isValid());
        QTest::keyClicks(code, "7");
        QTest::keyClick(code, Qt::Key_Backspace);
        QTest::keyClicks(code, "42");
        // "7" makes the required field valid, Backspace empties it again, then "4" and "2" are
        // each valid. The optional comment field stays empty throughout and does not interfere.
        QCOMPARE(seen, QList<bool>({true, false, true, true}));
    }

    // The operator sees captions while the program receives names: choosing "Voucher 500" must
    // report "500".
    void listShowsCaptionsAndReportsNames()
    {
        PaymentFieldListView view;
        view.addPaymentField(listField());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *editor = qobject_cast<ComboBoxFieldView *>(view.getPaymentFieldViewByName("nomination"));
        QVERIFY(editor);
        CustomComboBox *box = editor->comboBox();
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(1), QString("Voucher 500"));
        // Without a value nothing may be preselected, otherwise a required list would pass with a
        // choice nobody made.
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(!view.isValid());

        QSignalSpy changed(&view, &PaymentFieldListView::paymentFieldChanged);
        box->setFocus();
        // From index -1 the first Down selects "Voucher 100" and the second "Voucher 500", with
        // one signal for each step.
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), QString("Voucher 500"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last(), QVariantList({"nomination", "500"}));
        QCOMPARE(view.fields().fieldValue("nomination"), QString("500"));
        QVERIFY(view.isValid());

        // Values from code: shown, never reported.
        editor->setValue("100");
        QCOMPARE(box->currentText(), QString("Voucher 100"));
        // No variant is named "250", so the selection is cleared instead of keeping the previous
        // item.
        editor->setValue("250");
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(changed.count(), 2);

        // A value already in the field when it is added must select its variant at once, without a
        // later setValue().
        Field chosen = listField();
        chosen.value = "500";
        PaymentFieldListView second;
        second.addPaymentField(chosen);
        QCOMPARE(static_cast<ComboBoxFieldView *>(second.getPaymentFieldViewByName("nomination"))->comboBox()->currentText(),
                 QString("Voucher 500"));
    }

    // An image field has no editor here, so the operator could never fill it in. It must not make
    // the view invalid, yet it must survive in fields().
    void imageFieldGetsNoEditorAndDoesNotBlock()
    {
        PaymentFieldListView view;
        Field photo = makeField("passcan", "image", "", 0, 0, "", true);
        QVERIFY(!PaymentFieldListView::createFieldViewFromField(photo));
        FieldList list;
        Field name = makeField("fio", "text");
        name.value = "Petrov";
        list << name << photo;
        view.addPaymentFieldList(list);
        QVERIFY(view.isValid());
        QVERIFY(!view.getPaymentFieldViewByName("passcan"));
        // The field without an editor keeps its place after "fio" and its required flag, so a
        // caller still learns that the image is needed.
        const FieldList fields = view.fields();
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(0).value, QString("Petrov"));
        QCOMPARE(fields.at(1).name, QString("passcan"));
        QVERIFY(fields.at(1).required);
    }

    // The three ways code can set a value are tried in turn: adding a filled field, setValue() and
    // setPaymentField(). The spy is attached before the field is added, so a signal from the
    // initial fill would be caught as well.
    void valuesFromCodeAreShownNotReported()
    {
        PaymentFieldListView view;
        QSignalSpy changed(&view, &PaymentFieldListView::paymentFieldChanged);
        Field account = makeField("account", "number", "", 0, 0, "", true);
        account.value = "12345";
        view.addPaymentField(account);
        auto *editor = view.getPaymentFieldViewByName("account");
        QCOMPARE(static_cast<LineEditFieldView *>(editor)->lineEdit()->text(), QString("12345"));
        editor->setValue("777");
        Field other = account;
        other.value = "888";
        editor->setPaymentField(other);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(view.fields().fieldValue("account"), QString("888"));
    }

    // Checks that the switches act on existing editors and that validity follows at once, without
    // an edit in between.
    void readOnlyRequiredAndHint()
    {
        PaymentFieldListView view;
        FieldList list;
        list << makeField("fio", "text") << listField();
        view.addPaymentFieldList(list);
        view.show();
        view.setReadOnly(true);
        auto *text = static_cast<LineEditFieldView *>(view.getPaymentFieldViewByName("fio"));
        auto *box = static_cast<ComboBoxFieldView *>(view.getPaymentFieldViewByName("nomination"));
        QVERIFY(text->lineEdit()->isReadOnly());
        // A combo box has no read-only state of its own as a line edit has, so it is disabled
        // instead.
        QVERIFY(!box->comboBox()->isEnabled());
        QSignalSpy changed(&view, &PaymentFieldListView::paymentFieldChanged);
        QTest::keyClicks(text->lineEdit(), "x");
        QCOMPARE(changed.count(), 0);

        QVERIFY(view.isValid() == false); // the list is required and empty
        box->setRequired(false);
        QVERIFY(view.isValid());
        // The text is still empty, since the "x" was refused, so making the field required is
        // enough to turn the view invalid.
        text->setRequired(true);
        QVERIFY(!view.isValid());
        QVERIFY(text->captionLabel()->text().endsWith("*"));

        // The two texts go to different places: the first to the label by the editor, the second
        // to the editor's tooltip.
        text->setHint("Phone number", "Ten digits");
        QCOMPARE(text->findChild<QLabel *>("labelDescription")->text(), QString("Phone number"));
        QCOMPARE(text->lineEdit()->toolTip(), QString("Ten digits"));
    }

    // The editors also work on their own, with no list view and no Field behind them; captions,
    // items and limits are then set directly.
    void standaloneEditorsForTheLoginForm()
    {
        ComboBoxFieldView keys;
        keys.setCaption("Path to key");
        keys.setPlaceholder("Select");
        keys.comboBox()->addItem("Open...");
        keys.comboBox()->addItem("/keys/operator.private.key");
        // A plain QComboBox makes the first item added to an empty box current, so this comes
        // after the items to return the box to no selection.
        keys.comboBox()->showPlaceholder();
        QCOMPARE(keys.comboBox()->currentIndex(), -1);
        QCOMPARE(keys.comboBox()->currentText(), QString());
        QCOMPARE(keys.comboBox()->placeholder(), QString("Select"));
        // The placeholder is really drawn while no item is current.
        keys.comboBox()->resize(200, 30);
        // The two pictures are taken at the same size and with no current item, so the placeholder
        // text is the difference being looked for.
        const QImage withPlaceholder = keys.comboBox()->grab().toImage();
        keys.setPlaceholder(QString());
        QVERIFY(keys.comboBox()->grab().toImage() != withPlaceholder);
        keys.setPlaceholder("Select");
        keys.comboBox()->setCurrentIndex(1);
        // These items were added with text alone, and the value is then that text.
        QCOMPARE(keys.value(), QString("/keys/operator.private.key"));

        LineEditFieldView password;
        password.setCaption("Password");
        password.lineEdit()->setMaxLength(30);
        password.lineEdit()->setEchoMode(QLineEdit::Password);
        // Forty keys are sent against a limit of 30. text() returns the real characters, not the
        // dots shown in password mode.
        QTest::keyClicks(password.lineEdit(), QString(40, QLatin1Char('x')));
        QCOMPARE(password.lineEdit()->text().size(), 30);
        QCOMPARE(password.captionLabel()->text(), QString("Password"));
    }

    // A label row is a widget in the view but not a payment field, so fields() counts only "fio".
    // The view becomes the label's parent and with that its owner, which is why the test never
    // deletes it.
    void rowsAndLabels()
    {
        PaymentFieldListView view;
        auto *label = new LabelFieldView;
        label->setCaption("Status");
        label->textLabel()->setText("<b>Passed</b>");
        view.addFieldView(label);
        view.addPaymentField(makeField("fio", "text"));
        QCOMPARE(label->objectName(), QString("FieldView"));
        QCOMPARE(label->textLabel()->objectName(), QString("input"));
        QCOMPARE(view.fields().size(), 1);
        QVERIFY(view.isAncestorOf(label));
    }

    // There is one field but room is asked for four. The bound is deliberately loose, three times
    // the height of the one-row view, so spacing and margins do not have to be known exactly.
    void minVisibleFieldsKeepsRoom()
    {
        PaymentFieldListView view;
        view.addPaymentField(makeField("fio", "text"));
        const int one = view.minimumSizeHint().height();
        view.setMinVisibleFields(4);
        QVERIFY(view.minimumSizeHint().height() >= 3 * one);
    }

    // A layout handed in after the first field must take over that existing row as well as later
    // ones. With two columns "a" and "b" share the first row and "c" wraps to the second.
    void externalSmartLayoutTakesTheRows()
    {
        PaymentFieldListView view;
        view.addPaymentField(makeField("a", "text"));
        auto *layout = new SmartLayout(2);
        view.setExternalLayout(layout);
        view.addPaymentField(makeField("b", "text"));
        view.addPaymentField(makeField("c", "text"));
        auto *extra = new LabelFieldView;
        layout->addWidgetAtNewRow(extra, true);
        QCOMPARE(view.layout(), layout);
        // Gives a field's cell as x = column and y = row, so QPoint(1, 0) is the second column of
        // the first row.
        auto cell = [&](const QString &name) {
            int row, column, rowSpan, columnSpan;
            layout->getItemPosition(layout->indexOf(view.getPaymentFieldViewByName(name)), &row, &column, &rowSpan,
                                    &columnSpan);
            return QPoint(column, row);
        };
        QCOMPARE(cell("a"), QPoint(0, 0));
        QCOMPARE(cell("b"), QPoint(1, 0));
        QCOMPARE(cell("c"), QPoint(0, 1));
        // A widget put straight into the layout must also become a child of the view, or it would
        // be neither shown in it nor deleted with it.
        QVERIFY(view.isAncestorOf(extra));
    }
};

// Creates a QApplication, which widgets cannot do without.
QTEST_MAIN(TestPaymentFieldListView)
#include "tst_paymentfieldlistview.moc"
