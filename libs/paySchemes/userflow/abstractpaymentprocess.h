// Base of every payment scheme: the provider being paid, the payment being built, the operator's
// currency, the cash check against balance and overdraft, the online check of a payment by polling
// its state in the store, the receipt text from templates, and the steps every run ends with (the
// finish, the deletion of a payment nothing of which can be paid, the error and wait forms).
// Services are looked up in the registry ("database", "handler", "settings") at each use. GUI
// thread only.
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

class DialogWidget;
class PaymentFieldListView;
class PaymentWidget;
class QTimer;
class QWidget;

class USERFLOW_EXPORT AbstractPaymentProcess : public UserFlow
{
    Q_OBJECT

public:
    explicit AbstractPaymentProcess(QObject *parent = nullptr);
    // Stops a running check timer; the stored payment is left as it is.
    ~AbstractPaymentProcess() override;

    // Ends the poll as stopChecking ends it; the run is no longer active. Always true.
    bool stop() override;
    // False: not supported for this payment (the base supports neither).
    virtual bool repeatPayment(const Payment &payment);
    virtual bool duplicatePayment(const Payment &payment);
    // Prints the receipt of a stored payment again and ends the flow 100 ms later; always true.
    virtual bool copyRecipe(const Payment &payment, bool needRegister);
    virtual double minAmount() const = 0;
    virtual double maxAmount() const = 0;

    // Outcomes of the online check; the first two are empty in the base, a time-out is an error
    // "Response waiting timeout" (with the note to hand back the cash of a payment deleted with it).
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

    // False when amount, in the provider's currency, exceeds balance plus overdraft in the
    // operator's; the handler then signals DealerBalanceLimit. Also false when the provider's rate
    // cannot convert the amount, which the handler signals with noRateText().
    bool checkEnoughMoney(double amount);
    // The amount of the provider's currency in the operator's at two decimals, as the store books
    // a payment's cash; false when the provider's rate cannot convert it.
    bool userCurrencyAmount(double amount, double &converted) const;
    static QString noRateText();
    // The sum and commission whose cash a stored payment brought into the box, in cents of the
    // operator's currency.
    static void cashCents(const FindedPayment &stored, qint64 &sum, qint64 &commission);

    // Writes the payment as a check-only payment and polls its state 120 times, once a second.
    void processChecking();
    void startTimer(int ticks);
    void stopTimer();
    bool isChecking() const;
    // Stops polling. The stored payment is marked deleted ("operation timeout") only while it may
    // be, its cash then leaving the cash box with it; otherwise it is left to the gateway, whose
    // answer the handler still records. True: marked deleted.
    bool stopChecking();
    // Turns the checked payment into a payment to pay. False when it is not a stored check-only
    // payment of a known operator or the store refused: the payment has then not been sent.
    bool sendCheckedPayment();
    // Marks a stored check the operator rejected deleted, as stopChecking would.
    void cancelCheckedPayment();

    // The gateway has refused the payment for good: its check or cash-in failed (a cash-in refused
    // for good is stored as a failed check), its pay failed, or it was cancelled.
    static bool isFailed(PaymentStateCode::CodeId state);
    // Whether the request that pays a stored payment may be at the gateway.
    static bool payingRequestMayHaveLeft(const FindedPayment &stored);
    // A payment may be marked deleted only while nothing of it can be paid any more.
    static bool mayBeDeleted(PaymentStateCode::CodeId state, bool payingRequestMayHaveLeft);

    // A field of a form a scheme builds itself, beside the catalogue's.
    static Field inputField(const QString &name, const QString &caption, const QString &type, int minLength,
                            int maxLength, bool required);

signals:
    void printReceipt(PrintablePaymentReceipt receipt);

protected:
    // The end of a run whose payment is stored: stop() and processFinished(true) one second later,
    // once. A close in that second is no end of its own (isFinishing); a new start drops it
    // (cancelFinish), so that a run replaced in its last second is not ended by the one before.
    void finishLater();
    void cancelFinish();
    bool isFinishing() const;
    // Ends the run now: stop(), processFinished(ok).
    void endRun(bool ok);
    // The operator's close: ends the run with failure unless it has ended already or its stored
    // payment is finishing (a close in the last second adds no failure). True when it ended it.
    bool closeRun();
    // The second button "Print precheck" on the form, where the settings ask for one
    // ("printers__printPreCheck" above 0); true when it is offered, for the caller to connect.
    static bool offerPrecheck(PaymentWidget *form);

    // What the operator is to do with the cash of the payment the last deletion took back out of
    // the cash box; empty when it took none.
    QString handBackText() const;
    // The text with the hand-back note, when there is one, on a line of its own.
    QString withHandBack(const QString &text) const;
    // A close while the stored payment is polled: the poll ends as stopChecking ends it. True when
    // the payment's cash went back out of the cash box: the run then shows handBackText() before it
    // ends.
    bool takeBackOnClose();
    static QString notSavedText();
    static QString checkNotSavedText();
    // The run's error window: title "Error", the text as plain text, one "Close" button for the
    // caller to connect; the frame's close button only when asked.
    static DialogWidget *newErrorForm(const QString &objectName, const QString &text, bool closeVisible = false);
    // The wait while a stored payment is paid; its "Close" button is the caller's to connect.
    static DialogWidget *newWaitForm(const QString &objectName);
    // A wait of the run with its own title and text; seconds 0: no time limit.
    static DialogWidget *newWaitForm(const QString &objectName, const QString &title, const QString &text,
                                     int seconds);
    // A dialog of the run: the title, the content, one main button with this text and the frame's
    // close button; the caller connects them.
    static DialogWidget *newDialogForm(const QString &title, QWidget *content, const QString &buttonText);
    // A form of the payment: the provider's commission and limits, one main button with this text
    // and the frame's close button; the caller connects them.
    PaymentWidget *newPaymentForm(const QString &objectName, const QString &buttonText) const;
    // The provider's name (its id when it has none; with its group where asked) and logo at the head
    // of a form.
    void showProvider(PaymentWidget *form, bool withGroup) const;
    // The hidden message row ("payMessage") at the end of a form's field list, and the text it
    // shows; an empty text hides it again.
    static void addMessageRow(PaymentFieldListView *list);
    static void showMessageRow(PaymentFieldListView *list, const QString &text);

    // The members of the JSON object in text (read as UTF-8, as the gateway's XML carries it), in
    // ascending order of their names; values that are no JSON string are empty. Empty for anything
    // but an object.
    static AttributeList jsonMembers(const QString &text);
    // The receipt lines the stored payment's attributes add to the field list.
    virtual QString storedAttributesText(const FindedPayment &stored) const;
    // The entered fields as receipt lines ("caption: value"); empty and image fields left out.
    QString fieldListText() const;
    // A template file's text (UTF-8); empty when it is missing or unreadable, error then telling why
    // for the caller's log.
    QString readTemplate(const QString &path, QString &error) const;
    QString moneyText(double amount) const;
    // The sum and commission a receipt prints, in cents of the operator's currency: the stored
    // payment's as the cash box took them, or those of a payment not stored yet converted now. A
    // sum the rate cannot convert is left as it is: no such payment is taken (checkEnoughMoney).
    void receiptCents(const FindedPayment &stored, qint64 &sum, qint64 &commission) const;

    int m_userCurrencyId = -1;
    Provider m_provider;
    Payment payment;
    QTimer *checkTimer = nullptr;
    int checkTicks = 0;
    // Placeholders match whatever letter case the template writes them in.
    bool placeholdersIgnoreCase = false;

private:
    QTimer *finishTimer = nullptr;
    bool finishing = false;
    double m_cashReturned = 0;

private slots:
    void onFinishTimeout();

private:
    bool deleteStoredPayment(PaymentResultCode::CodeId result, const QString &text);
    bool isStoredCheck() const;
    QString templatePath() const;
};
