// A grid that fills rows of n cells left to right.
//
// Choices this class makes for its callers:
// - SmartLayout(columns, parent): columns is the number of cells in a row (at least 1).
// - addWidgetAtNextPos: the next free cell; a full row starts the next one.
// - addWidgetAtNewRow(widget, wholeRow): the widget opens a new row (unless the current one is still
//   empty); with wholeRow true it spans every column and the row is then full.
// - addSeparator(): a horizontal line ("separator") across all columns on a row of its own.
#pragma once

#include "forms_global.h"

#include <QGridLayout>

class FORMS_EXPORT SmartLayout : public QGridLayout
{
    Q_OBJECT
public:
    explicit SmartLayout(int columns, QWidget *parent = nullptr);

    int columns() const;
    void addWidgetAtNextPos(QWidget *widget);
    void addWidgetAtNewRow(QWidget *widget, bool wholeRow);
    void addSeparator();

private:
    void closeRow();

    int columnCount;
    int row = 0;
    int column = 0;
};
