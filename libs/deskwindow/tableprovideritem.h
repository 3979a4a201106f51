// Provider cell of a payments report row: the colour stripe of the payment's state group, the
// provider's logo and its name.
#pragma once

#include "deskwindow_global.h"

#include "findedpayment.h"

#include <QWidget>

class DESKWINDOW_EXPORT TableProviderItem : public QWidget
{
    Q_OBJECT
public:
    TableProviderItem(FindedPayment &payment, QWidget *parent = nullptr);

    // The payment's provider title, else the caption the store gives the provider, else its id.
    static QString providerName(const FindedPayment &payment);
    // The colour of the state's group in the reports: in process, in error, passed, refunded.
    static QString stateColour(PaymentStateCode::CodeId state);
};
