// Pays out a money transfer at the counter: the operator enters the transfer number and the
// recipient, the gateway finds the transfer (a command queued in the store), the recipient is
// checked by phone in a sub-process, an SMS code is requested and entered, the pay-out payment is
// checked online and, on "Print", made real with its cash-outflow order. One object serves every
// pay-out; replies and timers of a run that is no longer waiting for them change nothing.
// GUI thread only.
#pragma once

#include "abstractpaymentprocess.h"
#include "command.h"
#include "moneytransferinfolist.h"

#include <QPointer>
#include <QSet>
#include <QVariant>

class DialogWidget;
class PaymentFieldListView;
class Response;

class GrantMoneyTransfer : public AbstractPaymentProcess
{
    Q_OBJECT

public:
    explicit GrantMoneyTransfer(QObject *parent = nullptr);
    ~GrantMoneyTransfer() override;

    bool start() override;
    bool stop() override;
    void startSubProcess() override;
    void finishSubProcess(bool ok) override;
    // Pay-outs are neither retried, duplicated nor copied (the base refuses the first two).
    bool copyRecipe(const Payment &payment, bool needRegister) override;
    double minAmount() const override;
    double maxAmount() const override;
    void createPaymentReceipt(bool needRegister) override;
    QString getReceiptText() override;
    QString loadReceiptTempate() override;

    static void setValueForName(const QString &name, const QString &value, QVariant &map);
    static QString getValueForName(const QString &name, const QVariant &map);

    const MoneyTransferInfoList &foundTransfers() const { return transfers; }

public slots:
    void onFieldChanged(const QString &name, const QString &value);
    void onCodeChanged(const QString &name, const QString &value);
    void onClose();
    void onTranserInputComplete();
    void onDoneComplete();
    void onEnterCodeComplete();
    void onWaitTimeout();
    void onCheckingComplete() override;
    void onCheckingError(QString errorMsg) override;
    void onCheckingTimeout() override;
    void checkCommandResponse(QString commandId, Response *response);
    void showEnterCode();

protected:
    void showTransferInput();
    void showDoneForm();
    void showErrorForm(const QString &text);
    void sendSmsCode();

private:
    enum class Phase { Idle, Input, Finding, PhoneCheck, CodeRequested, CodeEntry, Checking, CheckError, Error,
                       Done, Finishing };

    void queue(const Command &next);
    void onFindReply(Response *response);
    // Why the first found transfer cannot be paid out; empty when it can.
    QString findRefusal();
    bool fromForm(QWidget *form) const;
    void endWithError(const QString &text);

    QPointer<DialogWidget> inputForm;
    QPointer<PaymentFieldListView> inputView;
    QPointer<DialogWidget> errorForm;
    QPointer<DialogWidget> doneForm;
    QPointer<DialogWidget> codeForm;
    QPointer<PaymentFieldListView> codeView;
    Command command;
    MoneyTransferInfoList transfers;
    int attempts = 0;

    Phase phase = Phase::Idle;
    // The first transfer's amount, read once from the gateway's text.
    qint64 amountCents = 0;
    // Commands of this object whose replies may still come: each is taken and released once.
    QSet<QString> pending;
};
