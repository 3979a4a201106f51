/*
 * Keeps one date in current and mirrors it in three lists whose items carry the number as data. A
 * choice in a list reaches a slot, which works out the new date, pulls it back to a limit or to
 * the month's last day where needed, and refits the lists. Filling a list from code would fire the
 * same slots, so rebuild() and setDate() disconnect a list before they change it. Both limits
 * should be set before setDate(), because the year list runs from one to the other.
 */
#include "datecombobox.h"

#include <QComboBox>
#include <QHBoxLayout>

DateComboBox::DateComboBox(QStringList &monthNames, QWidget *parent)
    : QWidget(parent)
    , monthes(monthNames)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dayBox = makeBox(QStringLiteral("dayBox"));
    monthBox = makeBox(QStringLiteral("monthBox"));
    yearBox = makeBox(QStringLiteral("yearBox"));
    layout->addWidget(dayBox);
    layout->addWidget(monthBox);
    layout->addWidget(yearBox);
    // Adding the first item to an empty combo box selects it and emits currentIndexChanged, so the
    // starting items go in before the boxes are connected.
    dayBox->addItem(QStringLiteral("1"), 1);
    yearBox->addItem(QStringLiteral("2014"), 2014);
    connectBox(dayBox);
    connectBox(monthBox);
    connectBox(yearBox);
}

DateComboBox::~DateComboBox() = default;

QComboBox *DateComboBox::makeBox(const QString &name)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setFixedHeight(35);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    box->setStyleSheet(QStringLiteral("#%1 QAbstractItemView::item {min-height:40px;}").arg(name));
    return box;
}

// The slot is chosen by comparing pointers, so the box members must be assigned before this is
// called.
void DateComboBox::connectBox(QComboBox *box)
{
    void (DateComboBox::*slot)(int) = box == dayBox     ? &DateComboBox::onDayChanged
                                      : box == monthBox ? &DateComboBox::onMonthChanged
                                                        : &DateComboBox::onYearChanged;
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, slot);
}

QDate DateComboBox::date() const
{
    return current;
}

QString DateComboBox::dateString() const
{
    // The month as the list names it: the catalogue gives each language its form inside a date (Russian
    // "5 января", English "5 January"), which lower-casing would spoil for English.
    return QStringLiteral("%1 %2 %3").arg(dayBox->currentText(), monthBox->currentText(), yearBox->currentText());
}

void DateComboBox::setMinDate(QDate date)
{
    lowerLimit = date;
}

void DateComboBox::setMaxDate(QDate date)
{
    upperLimit = date;
}

// An invalid date is ignored and the old one stays. Emptying the lists makes updateDateLimits()
// build all three anew; the date itself is not compared with the limits here.
void DateComboBox::setDate(QDate date)
{
    if (!date.isValid())
        return;
    current = date;
    for (QComboBox *box : {dayBox, monthBox, yearBox}) {
        box->disconnect(this);
        box->clear();
        connectBox(box);
    }
    updateDateLimits();
}

void DateComboBox::updateMonthes(QStringList &monthNames)
{
    monthes = monthNames;
    // The list's width was fitted to the names it showed first; names in another language are fitted
    // again when the list is next laid out, after the rebuild that shows them.
    monthBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    monthBox->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
}

void DateComboBox::rebuild(QComboBox *box, int from, int to, int value, bool monthNamesShown)
{
    box->disconnect(this);
    box->clear();
    // Years run downwards, for example from 2016 to 2014 as 2016, 2015, 2014; months and days run
    // upwards.
    const int step = from <= to ? 1 : -1;
    for (int number = from; step > 0 ? number <= to : number >= to; number += step) {
        const QString text = monthNamesShown ? monthes.value(number - 1) : QString::number(number);
        box->addItem(text, number);
    }
    // A value outside the range is not found: findData() returns -1 and the box shows no
    // selection.
    box->setCurrentIndex(box->findData(value));
    connectBox(box);
}

void DateComboBox::updateDateLimits()
{
    const int year = current.year();
    const int month = current.month();
    if (yearBox->count() == 0 || yearBox->itemData(0).toInt() != upperLimit.year()
        || yearBox->itemData(yearBox->count() - 1).toInt() != lowerLimit.year())
        rebuild(yearBox, upperLimit.year(), lowerLimit.year(), year, false);

    const bool lowerYear = year == lowerLimit.year();
    const bool upperYear = year == upperLimit.year();
    if (monthBox->count() > 11 && !lowerYear && !upperYear)
        return;
    // With a lower limit of 10 March 2014 and a later upper year, 2014 offers the months 3 to 12.
    rebuild(monthBox, lowerYear ? lowerLimit.month() : 1, upperYear ? upperLimit.month() : 12, month, true);

    if (dayBox->count() > 0 && dayBox->count() >= current.daysInMonth() && month != lowerLimit.month()
        && month != upperLimit.month())
        return;
    // A limit cuts the days only when year and month both match it: with a lower limit of 10 March
    // 2014, March 2014 starts at day 10 but March 2015 at day 1.
    const bool lowerMonth = lowerYear && month == lowerLimit.month();
    const bool upperMonth = upperYear && month == upperLimit.month();
    rebuild(dayBox, lowerMonth ? lowerLimit.day() : 1, upperMonth ? upperLimit.day() : current.daysInMonth(),
            current.day(), false);
}

void DateComboBox::updateDays()
{
    rebuild(dayBox, 1, current.daysInMonth(), current.day(), false);
}

// The argument is the first day of the wanted month, while current still holds the old day. From
// 31 January 2015 to February, 31 exceeds 28, so current becomes 28 February; with an upper limit
// of 20 February it becomes the 20th.
void DateComboBox::correctDate(QDate date)
{
    if (upperLimit.isValid() && date > upperLimit) {
        setDate(upperLimit);
    } else if (!lowerLimit.isValid() || date >= lowerLimit) {
        if (current.day() > date.daysInMonth()) {
            current = QDate(date.year(), date.month(), date.daysInMonth());
            // The last day of the upper limit's month may lie past the limit itself.
            if (upperLimit.isValid() && current > upperLimit)
                setDate(upperLimit);
            else
                updateDays();
        }
    } else {
        setDate(lowerLimit);
    }
}

void DateComboBox::onDayChanged(int index)
{
    if (index < 0)
        return;
    const int day = dayBox->itemData(index).toInt();
    const QDate candidate(current.year(), current.month(), day);
    if (candidate.isValid())
        current = candidate;
    else
        correctDate(QDate(current.year(), current.month(), 1));
    emit dateChanged(current);
}

void DateComboBox::onMonthChanged(int index)
{
    onPartChanged(index, false);
}

void DateComboBox::onYearChanged(int index)
{
    onPartChanged(index, true);
}

void DateComboBox::onPartChanged(int index, bool isYear)
{
    if (index < 0)
        return;
    QComboBox *box = isYear ? yearBox : monthBox;
    const int value = box->itemData(index).toInt();
    const int year = isYear ? value : current.year();
    const int month = isYear ? current.month() : value;
    // 29 February 2016 with the year changed to 2015 gives an invalid candidate, which
    // correctDate() turns into 28 February 2015.
    const QDate candidate(year, month, current.day());
    if (candidate.isValid()) {
        if (upperLimit.isValid() && candidate > upperLimit) {
            setDate(upperLimit);
            return;
        }
        if (lowerLimit.isValid() && candidate < lowerLimit) {
            setDate(lowerLimit);
            return;
        }
        current = candidate;
        if (dayBox->count() != current.daysInMonth())
            updateDays();
    } else {
        correctDate(QDate(year, month, 1));
    }
    emit dateChanged(current);
    // Runs after the signal, so limits moved by a directly connected receiver already count here.
    updateDateLimits();
}
