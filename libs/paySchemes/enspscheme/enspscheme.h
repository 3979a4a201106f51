// A utility payment: the default payment with a penalty ("peni") charged on top of the fixed part
// of the commission, and a control number ("cs") that must match the account number ("account"),
// so that a mistyped account is refused before anything is stored.
#pragma once

#include "defaultpaymentscheme.h"

class EnspScheme : public DefaultPaymentScheme
{
    Q_OBJECT

public:
    explicit EnspScheme(QObject *parent = nullptr);
    ~EnspScheme() override;

    bool start() override;

    // The control number of an account number: 63 (73 for the provider "oesp") plus the last
    // digit's share, then each further digit folded in modulo 100.
    qlonglong getEnergoHash(qlonglong number);
    // The same over a digit text of any length, so that accounts beyond 64 bits are not misread.
    qlonglong energoHashOfText(const QString &account);

    // A penalty text as money: false for a text that is no number, negative or not finite.
    static bool readPenalty(const QString &text, double &penalty);

public slots:
    void onPaymentListViewFieldChanged(const QString &name, const QString &value) override;

protected:
    void updatePaymentWidgetButton() override;
    void configureCalculators() override;

private:
    qlonglong hashBase() const;
    void applyPenalty(double penalty);
};
