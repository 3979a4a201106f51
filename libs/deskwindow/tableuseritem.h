// User cell of a report row: a round badge with the operator's number in the operator's colour,
// then the operator's name.
#pragma once

#include "deskwindow_global.h"

#include <QColor>
#include <QWidget>

class DESKWINDOW_EXPORT TableUserItem : public QWidget
{
    Q_OBJECT
public:
    TableUserItem(QString name, int number, QColor colour, QWidget *parent = nullptr);
};
