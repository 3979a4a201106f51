// Operation cell of a cash-flow report row: green stripe for money into the box, red for money
// out, the operation type's icon and caption.
#pragma once

#include "deskwindow_global.h"

#include "cashoperation.h"

#include <QWidget>

class DESKWINDOW_EXPORT TableOperationItem : public QWidget
{
    Q_OBJECT
public:
    TableOperationItem(CashOperation &operation, QWidget *parent = nullptr);

    // Caption (context QObject) and icon of an operation type; empty for an unknown type.
    static QString caption(int type);
    static QString icon(int type);
};
