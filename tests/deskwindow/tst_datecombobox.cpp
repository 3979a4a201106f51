// The date picker: lists offered between the limits, choices through the lists (keys on the
// real combo boxes), corrections at month ends and limits, and its text.
#include "datecombobox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QtTest>

namespace {

QStringList months()
{
    return {"January", "February", "March", "April", "May", "June", "July", "August", "September",
            "October", "November", "December"};
}

// Reads the item data and not the texts, so the same helper serves days, years and months whatever
// names the months carry.
QList<int> numbers(QComboBox *box)
{
    QList<int> values;
    for (int index = 0; index < box->count(); ++index)
        values << box->itemData(index).toInt();
    return values;
}

// Both ends are included and the direction follows from their order: range(1, 3) gives 1, 2, 3 and
// range(2015, 2012) gives 2015, 2014, 2013, 2012, which is the order of the year list.
QList<int> range(int from, int to)
{
    QList<int> values;
    for (int value = from; from <= to ? value <= to : value >= to; value += from <= to ? 1 : -1)
        values << value;
    return values;
}

} // namespace

class TestDateComboBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshPicker();
    void listsBetweenLimits();
    void otherYearOffersWholeYear();
    void monthEndMovesToShorterMonth();
    void monthPastUpperLimitClampsSilently();
    void monthEndClampsToUpperLimit();
    void invalidDateIgnored();
    void dateStringAndNewMonthNames();
    void newMonthNamesFitTheList();

private:
    // Finds a list by its object name inside the current picker, and returns null if no such child
    // exists.
    QComboBox *box(const char *name) { return picker->findChild<QComboBox *>(QString::fromLatin1(name)); }
    void choose(const char *name, int value);

    DateComboBox *picker = nullptr;
};

// The picker is shown because choose() works with focus and key presses on its lists.
void TestDateComboBox::init()
{
    QStringList names = months();
    picker = new DateComboBox(names);
    picker->show();
}

void TestDateComboBox::cleanup()
{
    delete picker;
}

// Moves with one key press per entry, as an operator would, so each entry passed on the way is a
// choice of its own and may correct the date. The tests pick neighbouring entries, so one press is
// one choice. A failing QVERIFY leaves only this function, not the test that called it.
void TestDateComboBox::choose(const char *name, int value)
{
    QComboBox *list = box(name);
    list->setFocus();
    // The position is looked up once, before the first key press. It holds only as long as the
    // list is not refilled with other entries on the way.
    const int target = list->findData(value);
    QVERIFY(target >= 0);
    while (list->currentIndex() < target)
        QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > target)
        QTest::keyClick(list, Qt::Key_Up);
}

// Before any date is set there is a day and a year but no month to choose, so the picker has no
// valid date.
void TestDateComboBox::freshPicker()
{
    QCOMPARE(numbers(box("dayBox")), QList<int>{1});
    QCOMPARE(numbers(box("yearBox")), QList<int>{2014});
    QCOMPARE(box("monthBox")->count(), 0);
    QVERIFY(!picker->date().isValid());
    QCOMPARE(box("dayBox")->height(), 35);
    QCOMPARE(box("dayBox")->styleSheet(), QStringLiteral("#dayBox QAbstractItemView::item {min-height:40px;}"));
}

void TestDateComboBox::listsBetweenLimits()
{
    QSignalSpy changed(picker, &DateComboBox::dateChanged);
    picker->setMaxDate(QDate(2015, 3, 10));
    picker->setMinDate(QDate(2012, 1, 1));
    picker->setDate(QDate(2015, 3, 3));
    // The date lies in the month of the upper limit, so both shorter lists end there: months at
    // March, days at the 10th. Years run from the newest down.
    QCOMPARE(numbers(box("yearBox")), range(2015, 2012));
    QCOMPARE(numbers(box("monthBox")), range(1, 3));
    QCOMPARE(box("monthBox")->itemText(0), QStringLiteral("January"));
    QCOMPARE(numbers(box("dayBox")), range(1, 10));
    QCOMPARE(box("dayBox")->currentText(), QStringLiteral("3"));
    // Setting limits and date from code is silent; dateChanged is left to choices made through the
    // lists.
    QCOMPARE(changed.count(), 0);
}

void TestDateComboBox::otherYearOffersWholeYear()
{
    picker->setMaxDate(QDate(2015, 3, 10));
    picker->setMinDate(QDate(2012, 1, 1));
    picker->setDate(QDate(2015, 3, 3));
    QSignalSpy changed(picker, &DateComboBox::dateChanged);
    // Leaving the limit's year lifts the cut: all 12 months are offered, and March has its 31 days
    // again.
    choose("yearBox", 2014);
    QCOMPARE(picker->date(), QDate(2014, 3, 3));
    QCOMPARE(numbers(box("monthBox")), range(1, 12));
    QCOMPARE(numbers(box("dayBox")), range(1, 31));
    // Refilling the month and day lists must not raise signals of its own: one choice, one signal.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toDate(), QDate(2014, 3, 3));
}

void TestDateComboBox::monthEndMovesToShorterMonth()
{
    picker->setMaxDate(QDate(2015, 12, 31));
    picker->setMinDate(QDate(2012, 1, 1));
    picker->setDate(QDate(2014, 5, 31));
    choose("monthBox", 4); // one step up: April has 30 days
    QCOMPARE(picker->date(), QDate(2014, 4, 30));
    QCOMPARE(numbers(box("dayBox")), range(1, 30));
    QCOMPARE(box("dayBox")->currentText(), QStringLiteral("30"));
}

void TestDateComboBox::monthPastUpperLimitClampsSilently()
{
    picker->setMaxDate(QDate(2015, 3, 10));
    picker->setMinDate(QDate(2012, 1, 1));
    picker->setDate(QDate(2014, 3, 20));
    choose("yearBox", 2015); // March 20th 2015 is past the limit
    QCOMPARE(picker->date(), QDate(2015, 3, 10));
    // Here the month itself is missing: 2015 offers only January to March, so December cannot be
    // kept and the date falls back to the limit as well.
    picker->setDate(QDate(2014, 12, 20));
    // Created after the first choice, so the count covers only the move from December.
    QSignalSpy changed(picker, &DateComboBox::dateChanged);
    choose("yearBox", 2015);
    QCOMPARE(picker->date(), QDate(2015, 3, 10));
    QCOMPARE(changed.count(), 0);
}

// The last day of a shorter month that holds the upper limit lies past it: the date is clamped.
void TestDateComboBox::monthEndClampsToUpperLimit()
{
    picker->setMaxDate(QDate(2015, 4, 10));
    picker->setMinDate(QDate(2012, 1, 1));
    picker->setDate(QDate(2015, 3, 31));
    // Two corrections in a row: March 31st becomes April 30th, which is past the limit, and so
    // ends at April 10th.
    choose("monthBox", 4);
    QCOMPARE(picker->date(), QDate(2015, 4, 10));
    QCOMPARE(box("dayBox")->currentText(), QStringLiteral("10"));
    QVERIFY(picker->date() <= picker->maxDate());
}

void TestDateComboBox::invalidDateIgnored()
{
    picker->setMaxDate(QDate(2015, 3, 10));
    picker->setMinDate(QDate(2012, 1, 1));
    picker->setDate(QDate(2015, 3, 3));
    // February 30th makes an invalid QDate. The picker keeps the previous date and its lists.
    picker->setDate(QDate(2015, 2, 30));
    QCOMPARE(picker->date(), QDate(2015, 3, 3));
    QCOMPARE(numbers(box("dayBox")), range(1, 10));
}

void TestDateComboBox::dateStringAndNewMonthNames()
{
    picker->setMaxDate(QDate(2015, 12, 31));
    picker->setMinDate(QDate(2012, 1, 1));
    picker->setDate(QDate(2015, 1, 5));
    QCOMPARE(picker->dateString(), QStringLiteral("5 January 2015"));
    QStringList other = months();
    other[0] = QStringLiteral("января");
    picker->updateMonthes(other);
    // New names do not touch the list already filled; they appear once a later setDate() refills
    // it.
    QCOMPARE(box("monthBox")->itemText(0), QStringLiteral("January"));
    picker->setDate(QDate(2014, 1, 5));
    QCOMPARE(picker->dateString(), QStringLiteral("5 января 2014"));
}

// The operator switches the language with the report already seen: the month list was fitted to
// the first language's names and must fit the new, longer ones.
void TestDateComboBox::newMonthNamesFitTheList()
{
    // The numbers 1 to 12 stand in as names much narrower than the real ones, so a width kept from
    // them would be noticed.
    QStringList shortNames;
    for (int month = 1; month <= 12; ++month)
        shortNames << QString::number(month);
    QStringList longNames = months();
    // Both in a row with room to spare, as in the report's title.
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    // Has the long names from the start and serves as the measure for the other picker. Both pass
    // to the row with the layout and are destroyed with it.
    auto *fitted = new DateComboBox(longNames);
    auto *switched = new DateComboBox(shortNames);
    layout->addWidget(fitted);
    layout->addWidget(switched);
    // Takes up the spare width, so that the pickers are not stretched and their widths reflect
    // their contents.
    layout->addStretch(1);
    row.resize(900, 60);
    for (DateComboBox *each : {fitted, switched}) {
        each->setMaxDate(QDate(2015, 12, 31));
        each->setMinDate(QDate(2012, 1, 1));
        each->setDate(QDate(2015, 9, 5));
    }
    row.show();
    // The row must be on screen first, so that the list has really been laid out with the short
    // names before they change.
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    switched->updateMonthes(longNames);
    // Needed to bring the new names into the list, which updateMonthes() alone leaves as it was.
    switched->setDate(QDate(2015, 9, 6));
    QComboBox *list = switched->findChild<QComboBox *>(QStringLiteral("monthBox"));
    QCOMPARE(list->currentText(), QStringLiteral("September"));
    // The layout adapts through posted events, so the width is polled and not compared at once.
    QTRY_COMPARE(list->width(), fitted->findChild<QComboBox *>(QStringLiteral("monthBox"))->width());
}

QTEST_MAIN(TestDateComboBox)
#include "tst_datecombobox.moc"
