// A receipt or document that a scheme or the cash box asks the main window to print.
#pragma once

#include <QMetaType>
#include <QString>

struct PrintablePaymentReceipt
{
    QString providerName; // the item name of a fiscal sale
    QString amount;       // two decimals, point separator
    QString text;
    bool needRegister = false; // register on the fiscal registrator
    bool printOnDevice = true; // false: the system printer
    bool isHtml = false;
    bool isSale = true; // false: a return
    qlonglong paymentId = 0;
    int userId = 0;
};

Q_DECLARE_METATYPE(PrintablePaymentReceipt)
