// Base of every payment scheme: the provider being paid, the payment being built, the operator's
// currency, the cash check against balance and overdraft, the online check of a payment by polling
// its state in the store, and the receipt text from templates. Services are looked up in the
// registry ("database", "handler", "settings") at each use. GUI thread only.
#pragma once

#include "userflow_global.h"

#include "findedpayment.h"
#include "payment.h"
#include "printablepaymentreceipt.h"
#include "provider.h"
#include "userflow.h"

#include <QHash>
#include <QObject>
#include <QString>

class QTimer;

class USERFLOW_EXPORT AbstractPaymentProcess : public UserFlow
{
    Q_OBJECT

public:
    explicit AbstractPaymentProcess(QObject *parent = nullptr);
    // Stops a running check timer; the stored payment is left as it is.
    ~AbstractPaymentProcess() override;

    // False: not supported for this payment.
    virtual bool repeatPayment(const Payment &payment) = 0;
    virtual bool duplicatePayment(const Payment &payment) = 0;
    // Prints the receipt of a stored payment again and ends the flow 100 ms later; always true.
    virtual bool copyRecipe(const Payment &payment, bool needRegister);
    virtual double minAmount() const = 0;
    virtual double maxAmount() const = 0;

    // Outcomes of the online check; empty in the base.
    virtual void onCheckingComplete();
    virtual void onCheckingError(QString errorText);
    virtual void onCheckingTimeout();

    // Emits printReceipt when the receipt text is not empty.
    virtual void createPaymentReceipt(bool needRegister);
    // The filled template; empty when there is none.
    virtual QString getReceiptText();
    // The template's text; empty when none is found or it cannot be read.
    virtual QString loadReceiptTempate();

public slots:
    // One poll of the online check.
    virtual void onCheckingCheck();

public:
    Provider provider() const;
    void setProvider(const Provider &provider);
    int userCurrencyId() const;
    void setUserCurrencyId(int currencyId);

    // False when amount exceeds balance plus overdraft; the handler then signals DealerBalanceLimit.
    bool checkEnoughMoney(double amount);

    // Writes the payment as a check-only payment and polls its state 120 times, once a second.
    void processChecking();
    void startTimer(int ticks);
    void stopTimer();
    bool isChecking() const;
    // Stops polling and marks the stored payment deleted ("operation timeout").
    void stopChecking();
    // Turns the checked payment into a payment to pay. False when it is not a stored check-only
    // payment of a known operator or the store refused: the payment has then not been sent.
    bool sendCheckedPayment();
    void cancelCheckedPayment();

signals:
    void printReceipt(PrintablePaymentReceipt receipt);

protected:
    // A value bound for a printer: control characters other than the line break dropped.
    static QString printable(const QString &value);
    // Fills every "%%name%%" of the table in one pass: a value holding a placeholder prints as it
    // stands. Values are made printable; names not in the table stay as they are. With ignoreCase
    // the table's names are lower case and the template's are matched in any case.
    static QString fillPlaceholders(const QString &text, const QHash<QString, QString> &values,
                                    bool ignoreCase = false);
    // The receipt lines the stored payment's attributes add to the field list.
    virtual QString storedAttributesText(const FindedPayment &stored) const;
    QString moneyText(double amount) const;

    int m_userCurrencyId = -1;
    Provider m_provider;
    Payment payment;
    QTimer *checkTimer = nullptr;
    int checkTicks = 0;
    // Placeholders match whatever letter case the template writes them in.
    bool placeholdersIgnoreCase = false;

private:
    bool isStoredCheck() const;
    QString fieldListText() const;
    QString templatePath() const;
};
