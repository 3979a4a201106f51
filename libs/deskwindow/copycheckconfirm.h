// The question before a receipt copy of a payment that has no fiscal record while a fiscal
// registrator is the receipt device: a plain copy, or registration and print.
#pragma once

#include "deskwindow_global.h"

#include "dialogwidget.h"

class DESKWINDOW_EXPORT CopyCheckConfirm : public DialogWidget
{
    Q_OBJECT
public:
    CopyCheckConfirm();

    void init(qlonglong paymentId, qint32 userId);

signals:
    void copyCheck(qlonglong paymentId, qint32 user, bool needRegister);

public slots:
    void onConfirmClick();
    void onRegisterClick();

private:
    qlonglong paymentId = 0;
    qint32 userId = 0;
};
