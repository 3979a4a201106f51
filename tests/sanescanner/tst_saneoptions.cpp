// The SANE option objects over descriptors made here, and both windows under offscreen QtTest,
// driven by keys and clicks: values in SANE's form, ranges and steps, word and string lists, the
// bounded string buffer, description wrapping, and the windows' texts and sizes.
#include "basesaneoption.h"
#include "comboboxfieldview.h"
#include "customcombobox.h"
#include "lineeditfieldview.h"
#include "sanedeviceselectdialog.h"
#include "saneoptionsdialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Makes a settable, readable option without a constraint, one word long unless a size is given. It
// keeps only the pointers it gets, so the name, and later the constraint data, must outlive the
// descriptor.
SANE_Option_Descriptor descriptor(const char* name, SANE_Value_Type type, SANE_Int size = sizeof(SANE_Word))
{
    SANE_Option_Descriptor d = {};
    d.name = name;
    d.title = name;
    d.desc = "";
    d.type = type;
    d.size = size;
    d.cap = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    d.constraint_type = SANE_CONSTRAINT_NONE;
    return d;
}

// Fields are found by object name; null means the window has no line edit field of that name.
QLineEdit* editOf(QWidget* window, const QString& field)
{
    auto* view = window->findChild<LineEditFieldView*>(field);
    return view ? view->lineEdit() : nullptr;
}

CustomComboBox* boxOf(QWidget* window, const QString& field)
{
    auto* view = window->findChild<ComboBoxFieldView*>(field);
    return view ? view->comboBox() : nullptr;
}

// Types a new text over the old one and finishes with Enter, as an operator does.
void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

SANE_Word word(BaseSaneOption* option)
{
    return *static_cast<SANE_Word*>(option->getValue());
}

} // namespace

class TestSaneOptions : public QObject
{
    Q_OBJECT

private slots:
    void wrapping()
    {
        QCOMPARE(BaseSaneOption::wrapDescription("short text"), QString("short text"));
        const QString words = "Selects the scan mode for the page on the glass, "
                              "from line art to the full colour of the paper sheet";
        // The three lines below have 37, 37 and 26 characters, 100 together, so wrapping drops
        // nothing.
        QCOMPARE(words.size(), 100);
        const QStringList lines = BaseSaneOption::wrapDescription(words).split('\n');
        // A line holds at most 40 characters and breaks before a space, which then starts the next
        // line: " the" would bring the first line from 37 to 41.
        QCOMPARE(lines, QStringList({"Selects the scan mode for the page on",
                                     " the glass, from line art to the full",
                                     " colour of the paper sheet"}));
        // With no space to break at, the text is cut at exactly 40 characters.
        QCOMPARE(BaseSaneOption::wrapDescription(QString(45, 'x')), QString(40, 'x') + "\n" + QString(5, 'x'));
        SANE_Option_Descriptor d = descriptor("mode", SANE_TYPE_BOOL);
        d.title = "Mode";
        d.desc = "Selects the scan mode for the page that lies on the glass";
        // create() returns a raw pointer that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<BaseSaneOption> option(BaseSaneOption::create(&d));
        QCOMPARE(option->getDecription(), QString("Selects the scan mode for the page that\n lies on the glass"));
        QCOMPARE(option->getCaption(), QString("Mode"));
        QCOMPARE(option->name(), QString("mode"));
    }

    // Only one-word Boolean, integer and fixed-point options and sized strings become objects:
    // SANE writes an option's whole size, so an array would overrun one word.
    void create_data()
    {
        // The type travels as an int, as SANE's enum is not declared as a metatype here; the test
        // casts it back.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("made");
        QTest::newRow("bool") << int(SANE_TYPE_BOOL) << 4 << true;
        QTest::newRow("int") << int(SANE_TYPE_INT) << 4 << true;
        QTest::newRow("fixed") << int(SANE_TYPE_FIXED) << 4 << true;
        QTest::newRow("string") << int(SANE_TYPE_STRING) << 32 << true;
        // 16 bytes are four words; even the two words of the next rows are too many.
        QTest::newRow("int array") << int(SANE_TYPE_INT) << 16 << false;
        QTest::newRow("fixed array") << int(SANE_TYPE_FIXED) << 8 << false;
        QTest::newRow("bool array") << int(SANE_TYPE_BOOL) << 8 << false;
        QTest::newRow("empty string") << int(SANE_TYPE_STRING) << 0 << false;
        QTest::newRow("button") << int(SANE_TYPE_BUTTON) << 0 << false;
        QTest::newRow("group") << int(SANE_TYPE_GROUP) << 0 << false;
    }

    void create()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(bool, made);
        const SANE_Option_Descriptor d = descriptor("x", SANE_Value_Type(type), size);
        std::unique_ptr<BaseSaneOption> option(BaseSaneOption::create(&d));
        QCOMPARE(bool(option), made);
    }

    // The kinds are taken through texts and indexes they accept and refuse. What is refused leaves
    // the stored value as it was, which is why many checks expect the previous number again.
    void kinds()
    {
        SANE_Option_Descriptor b = descriptor("preview", SANE_TYPE_BOOL);
        std::unique_ptr<BaseSaneOption> flag(BaseSaneOption::create(&b));
        QCOMPARE(flag->getValuesListLength(), 2);
        QCOMPARE(flag->getValuesListStringAt(0), QString("false"));
        QCOMPARE(flag->getValuesListStringAt(1), QString("true"));
        QCOMPARE(flag->getValuesListStringAt(2), QString());
        // The match is case-sensitive: "True" is refused and the word keeps its initial 0.
        flag->checkStringValue("True");
        QCOMPARE(word(flag.get()), 0);
        flag->checkStringValue("true");
        QCOMPARE(word(flag.get()), 1);
        QCOMPARE(flag->getStringValue(), QString("true"));
        QCOMPARE(flag->getValueListIndex(), 1);

        SANE_Option_Descriptor s = descriptor("speed", SANE_TYPE_INT);
        s.title = "Speed";
        std::unique_ptr<BaseSaneOption> free(BaseSaneOption::create(&s));
        QCOMPARE(free->getCaption(), QString("Speed"));
        free->checkStringValue("-2147483648");
        QCOMPARE(word(free.get()), INT_MIN);
        // One above INT_MAX: refused, not wrapped round or clamped.
        free->checkStringValue("2147483648");
        QCOMPARE(word(free.get()), INT_MIN);
        // Minimum, maximum and step; a step of 0 allows every value between the bounds. The
        // descriptor points at this object, so it must live as long as the descriptor is used.
        const SANE_Range baud = {1, 9600, 0};
        s.constraint_type = SANE_CONSTRAINT_RANGE;
        s.constraint.range = &baud;
        std::unique_ptr<BaseSaneOption> ranged(BaseSaneOption::create(&s));
        QCOMPARE(ranged->getCaption(), QString("Speed [1..9600]"));
        // A title may itself hold a place marker. If the caption put the title in first and the
        // bounds with later QString::arg() calls, this %2 would be replaced by a bound.
        s.title = "Speed %2";
        std::unique_ptr<BaseSaneOption> marked(BaseSaneOption::create(&s));
        QCOMPARE(marked->getCaption(), QString("Speed %2 [1..9600]"));

        // The first word of a SANE word list is the count, not a value: three values follow, so
        // index 2 is 16.
        const SANE_Word depths[] = {3, 1, 8, 16};
        SANE_Option_Descriptor d = descriptor("depth", SANE_TYPE_INT);
        d.constraint_type = SANE_CONSTRAINT_WORD_LIST;
        d.constraint.word_list = depths;
        std::unique_ptr<BaseSaneOption> depth(BaseSaneOption::create(&d));
        QCOMPARE(depth->getValuesListLength(), 3);
        QCOMPARE(depth->getValuesListStringAt(2), QString("16"));
        // The word is still 0, which is not in the list, so no index matches.
        QCOMPARE(depth->getValueListIndex(), -1);
        depth->changeValueListIndex(1);
        QCOMPARE(word(depth.get()), 8);
        depth->changeValueListIndex(3);
        QCOMPARE(word(depth.get()), 8);
        QCOMPARE(depth->getValueListIndex(), 1);

        // Fixed-point words carry the fraction in their low 16 bits, so 1 is stored as 65536; the
        // caption shows the bounds converted back.
        const SANE_Range dpi = {SANE_FIX(1), SANE_FIX(1200), 0};
        SANE_Option_Descriptor f = descriptor("resolution", SANE_TYPE_FIXED);
        f.title = "Resolution";
        f.constraint_type = SANE_CONSTRAINT_RANGE;
        f.constraint.range = &dpi;
        std::unique_ptr<BaseSaneOption> fixed(BaseSaneOption::create(&f));
        QCOMPARE(fixed->getCaption(), QString("Resolution [1..1200]"));
        SANE_Word stored = 200 * 65536;
        fixed->setValue(&stored);
        QCOMPARE(fixed->getStringValue(), QString("200"));
        fixed->checkStringValue("150.5");
        QCOMPARE(word(fixed.get()), SANE_Word(150.5 * 65536));
        fixed->checkStringValue("0.1");
        QCOMPARE(word(fixed.get()), SANE_Word(150.5 * 65536)); // below the range
        SANE_Option_Descriptor g = descriptor("gamma", SANE_TYPE_FIXED);
        std::unique_ptr<BaseSaneOption> gamma(BaseSaneOption::create(&g));
        gamma->checkStringValue("0.1");
        // 0.1 * 65536 is 6553.6 and the fraction is dropped. 6553 / 65536 is 0.09999084..., which
        // six significant digits show as 0.0999908, so the text read back is not the text entered.
        QCOMPARE(word(gamma.get()), 6553);
        QCOMPARE(gamma->getStringValue(), QString("0.0999908"));
        // A fixed-point word ends just below 32768, so 1e12 cannot be stored and the old value
        // stays.
        gamma->checkStringValue("1e12");
        QCOMPARE(word(gamma.get()), 6553);

        // A string never passes its buffer, its zero included; a stored value without a zero is
        // read only up to the buffer's end.
        SANE_Option_Descriptor t = descriptor("label", SANE_TYPE_STRING, 8);
        std::unique_ptr<BaseSaneOption> label(BaseSaneOption::create(&t));
        label->checkStringValue("abcdefg");
        QCOMPARE(label->getStringValue(), QString("abcdefg"));
        // Eight characters and the zero need nine bytes; the text is refused whole, not cut to
        // seven.
        label->checkStringValue("abcdefgh");
        QCOMPARE(label->getStringValue(), QString("abcdefg"));
        // The size counts UTF-8 bytes, not characters: the first letter takes two, so four
        // characters need five bytes and the zero.
        label->checkStringValue(QString::fromUtf8("ж123"));
        // The literal is in two pieces because a hex escape takes in every hex digit after it, and
        // 1, 2 and 3 are such digits.
        QCOMPARE(QByteArray(static_cast<const char*>(label->getValue())), QByteArray("\xd0\xb6" "123"));
        char unterminated[16];
        std::memset(unterminated, 'z', sizeof unterminated);
        label->setValue(unterminated);
        QCOMPARE(label->getStringValue(), QString("zzzzzzz"));
    }

    // The settings window: a combo box where there are allowed values, a line edit elsewhere; entries
    // are checked by the option, a refused one shows the value in force again.
    void optionsDialog()
    {
        SANE_Option_Descriptor b = descriptor("preview", SANE_TYPE_BOOL);
        b.title = "Preview";
        b.desc = "Request a preview-quality scan.";
        const SANE_Range percent = {0, 100, 5};
        SANE_Option_Descriptor i = descriptor("brightness", SANE_TYPE_INT);
        i.title = "Brightness";
        i.constraint_type = SANE_CONSTRAINT_RANGE;
        i.constraint.range = &percent;
        // A string list carries no count; the null pointer ends it, and without it a reader would
        // run past the array.
        const SANE_String_Const modes[] = {"Lineart", "Gray", "Color", nullptr};
        SANE_Option_Descriptor m = descriptor("mode", SANE_TYPE_STRING, 16);
        m.title = "Scan mode";
        m.constraint_type = SANE_CONSTRAINT_STRING_LIST;
        m.constraint.string_list = modes;
        SANE_Option_Descriptor n = descriptor("note", SANE_TYPE_STRING, 256);
        n.title = "Note";

        QMap<int, BaseSaneOption*> options;
        // Inserted out of order: QMap sorts by key, so the fields still have to appear as 1, 2, 3,
        // 4.
        options.insert(4, BaseSaneOption::create(&n));
        options.insert(1, BaseSaneOption::create(&b));
        options.insert(2, BaseSaneOption::create(&i));
        options.insert(3, BaseSaneOption::create(&m));
        SANE_Word ten = 10;
        options[2]->setValue(&ten);
        // As long as the option's size, like the note below, so that copying the whole size stays
        // inside the array.
        char halftone[16] = "Halftone";
        options[3]->setValue(halftone);
        char note[256] = "first";
        options[4]->setValue(note);

        SaneOptionsDialog dialog;
        // The window gets the address of the map and works on these same option objects, so the
        // checks can read the options directly after each key.
        dialog.setOptions(&options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.title(), QString("Scanning settings"));
        QCOMPARE(dialog.findChild<QPushButton*>("pushButton")->text(), QString("OK"));
        QVERIFY(dialog.findChild<QPushButton*>("pushButton")->isEnabled());
        QVERIFY(!dialog.findChild<QPushButton*>("pushButtonLeft")->isVisible());
        QVERIFY(!dialog.findChild<QPushButton*>("pushButtonRight")->isVisible());
        QVERIFY(dialog.findChild<QPushButton*>("pushButtonClose")->isVisible());
        QCOMPARE(dialog.width(), 800);
        QWidget* fields = dialog.findChild<QWidget*>("optionsFields");
        QCOMPARE(fields->width(), 730);
        QCOMPARE(fields->layout()->contentsMargins(), QMargins(15, 25, 15, 25));
        QCOMPARE(fields->layout()->spacing(), 15);
        auto* scroll = dialog.findChild<QScrollArea*>("optionsScrollArea");
        QVERIFY(scroll);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0); // opens at the first option
        // In option-number order.
        QStringList order;
        for (int k = 0; k < fields->layout()->count(); ++k) {
            if (QWidget* w = fields->layout()->itemAt(k)->widget())
                order << w->objectName();
        }
        QCOMPARE(order, QStringList({"option_preview", "option_brightness", "option_mode", "option_note"}));

        CustomComboBox* preview = boxOf(&dialog, "option_preview");
        QCOMPARE(preview->count(), 2);
        QCOMPARE(preview->itemText(0), QString("false"));
        QCOMPARE(preview->itemText(1), QString("true"));
        QCOMPARE(preview->toolTip(), QString("Request a preview-quality scan."));
        preview->setFocus();
        // Down moves from row 0 to row 1, and the option changes at once, without waiting for the
        // OK button.
        QTest::keyClick(preview, Qt::Key_Down);
        QCOMPARE(word(options[1]), 1);

        QLineEdit* brightness = editOf(&dialog, "option_brightness");
        QCOMPARE(dialog.findChild<LineEditFieldView*>("option_brightness")->caption(), QString("Brightness [0..100]"));
        QCOMPARE(brightness->text(), QString("10"));
        retype(brightness, "15");
        QCOMPARE(word(options[2]), 15);
        // 17 is inside the range but not on a step of 5 from 0, 105 and -5 are outside it, and
        // "abc" is no number.
        for (const char* refused : {"17", "105", "-5", "abc", ""}) {
            retype(brightness, refused);
            QCOMPARE(word(options[2]), 15);
            QCOMPARE(brightness->text(), QString("15"));
        }
        retype(brightness, "100");
        QCOMPARE(word(options[2]), 100);
        // Focus leaving finishes an edit too.
        brightness->setFocus();
        brightness->selectAll();
        QTest::keyClicks(brightness, "35");
        editOf(&dialog, "option_note")->setFocus();
        // The focus change may be handled only when events are processed, so the comparison is
        // retried.
        QTRY_COMPARE(word(options[2]), 35);

        CustomComboBox* mode = boxOf(&dialog, "option_mode");
        QCOMPARE(mode->currentIndex(), -1); // "Halftone" is not in the list
        mode->setFocus();
        // From no selection, Down lands on the first entry; End goes to the last, index 2.
        QTest::keyClick(mode, Qt::Key_Down);
        QCOMPARE(options[3]->getStringValue(), QString("Lineart"));
        QTest::keyClick(mode, Qt::Key_End);
        QCOMPARE(options[3]->getStringValue(), QString("Color"));
        QCOMPARE(options[3]->getValueListIndex(), 2);

        // A long free string: what fits is taken, a longer one is refused and the field shows the
        // value in force.
        QLineEdit* noteEdit = editOf(&dialog, "option_note");
        // 255 letters and the closing zero fill the 256 bytes exactly.
        const QString fits(255, 'n');
        retype(noteEdit, fits);
        QCOMPARE(options[4]->getStringValue(), fits);
        retype(noteEdit, QString(300, 'o'));
        QCOMPARE(options[4]->getStringValue(), fits);
        QCOMPARE(noteEdit->text(), fits);

        // The main button closes with 1, the close button with 2.
        QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.findChild<QPushButton*>("pushButtonClose"), Qt::LeftButton); });
        // exec() blocks until the window closes, so the click is queued before it as a zero timer,
        // which fires inside exec()'s own event loop.
        QCOMPARE(dialog.exec(), 2);
        QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.findChild<QPushButton*>("pushButton"), Qt::LeftButton); });
        QCOMPARE(dialog.exec(), 1);
        // The map holds plain pointers that create() handed over, so the test deletes the objects
        // itself once the last window run is over.
        qDeleteAll(options);
    }

    // Only the scan-area coordinates settable: a window with no fields.
    void emptyOptionsDialog()
    {
        QMap<int, BaseSaneOption*> options;
        SaneOptionsDialog dialog;
        dialog.setOptions(&options);
        QVERIFY(dialog.findChildren<AbstractPaymentFieldView*>().isEmpty());
        QCOMPARE(dialog.title(), QString("Scanning settings"));
    }

    void deviceSelectDialog()
    {
        // Name, vendor, model and type; the list shows the model, the third text.
        const SANE_Device first = {"test:0", "Noname", "frontend-tester", "virtual device"};
        const SANE_Device second = {"test:1", "Noname", "second tester", "virtual device"};
        QList<const SANE_Device*> devices = {&first, &second};
        int index = 0;
        SaneDeviceSelectDialog dialog;
        // The window keeps the address and writes the chosen row to it, so the index must outlive
        // the window's use.
        dialog.setDevices(devices, &index);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.title(), QString("Scanners"));
        QCOMPARE(dialog.findChild<QPushButton*>("pushButton")->text(), QString("Select"));
        QVERIFY(!dialog.findChild<QPushButton*>("pushButtonLeft")->isVisible());
        QVERIFY(!dialog.findChild<QPushButton*>("pushButtonRight")->isVisible());
        QCOMPARE(dialog.width(), 800);
        auto* view = dialog.findChild<ComboBoxFieldView*>("selectScanner");
        QCOMPARE(view->caption(), QString("Select scanner"));
        CustomComboBox* box = view->comboBox();
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QString("frontend-tester"));
        QCOMPARE(box->itemText(1), QString("second tester"));
        QCOMPARE(box->currentIndex(), 0);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        // The index follows each key press, before the main button is clicked.
        QCOMPARE(index, 1);
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(index, 0);
        // Both steps run inside exec(): Down moves the index from 0 to 1, then the click closes
        // the window. The 1 that exec() returns is the button's result and has nothing to do with
        // the row.
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClick(box, Qt::Key_Down);
            QTest::mouseClick(dialog.findChild<QPushButton*>("pushButton"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(index, 1);
    }
};

QTEST_MAIN(TestSaneOptions)
#include "tst_saneoptions.moc"
