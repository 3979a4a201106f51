// The date chooser of the reports window: day, month and year lists that together show one date
// and offer only what lies between a lower and an upper limit. Changes made through the lists are
// reported with dateChanged; setting limits or the date from code reports nothing.
#pragma once

#include "deskwindow_global.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

class QComboBox;

class DESKWINDOW_EXPORT DateComboBox : public QWidget
{
    Q_OBJECT
public:
    DateComboBox(QStringList &monthNames, QWidget *parent = nullptr);
    ~DateComboBox() override;

    QDate date() const;
    QString dateString() const;

    // Limits take effect at the next updateDateLimits() or setDate().
    void setMinDate(QDate date);
    void setMaxDate(QDate date);
    QDate minDate() const { return lowerLimit; }
    QDate maxDate() const { return upperLimit; }

    void setDate(QDate date);
    void updateDateLimits();
    // The month list shows the new names from its next rebuild on.
    void updateMonthes(QStringList &monthNames);

signals:
    void dateChanged(QDate date);

public slots:
    void onDayChanged(int index);
    void onMonthChanged(int index);
    void onYearChanged(int index);

private:
    void updateDays();
    void correctDate(QDate date);
    void onPartChanged(int index, bool isYear);
    // Empties the list, adds the items from..to (descending when from > to) and selects value,
    // with the list's slot cut off meanwhile.
    void rebuild(QComboBox *box, int from, int to, int value, bool monthNamesShown);
    QComboBox *makeBox(const QString &name);
    void connectBox(QComboBox *box);

    QDate current;
    QDate lowerLimit;
    QDate upperLimit;
    QStringList monthes;
    QComboBox *dayBox;
    QComboBox *monthBox;
    QComboBox *yearBox;
};
