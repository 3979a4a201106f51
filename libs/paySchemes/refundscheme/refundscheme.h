// Gives the client back the cash of a failed payment: the store's once-only refund takes the sum
// out of the cash box and marks the payment refunded; the refund documents are then printed and
// copies kept in the payment's refund folder, from which they can be printed again. A refund in the
// fiscal session of the payment's receipt gets the KM-3 act and a fiscal return, any other one the
// client's request and a cash outflow order. The plug-in's one object serves every refund.
// GUI thread only.
#pragma once

#include "abstractpaymentprocess.h"

#include <QHash>
#include <QPointer>

class DialogWidget;
class PaymentFieldListView;

class RefundScheme : public AbstractPaymentProcess
{
    Q_OBJECT

public:
    explicit RefundScheme(QObject *parent = nullptr);
    ~RefundScheme() override;

    bool start() override;
    bool stop() override;
    bool repeatPayment(const Payment &payment) override;
    bool copyRecipe(const Payment &payment, bool needRegister) override;
    double minAmount() const override;
    double maxAmount() const override;
    QString loadReceiptTempate() override;

public slots:
    void onClose();
    void onRefundAccept();
    void onRefundPrint();

protected:
    void showRefundLaterForm();
    void showRefundTodayForm();
    void showRefundPrintForm();
    void showRefundErrorForm();
    QString getFieldValue(const QString &name) const;
    void saveContentToFile(QString &content);

    QPointer<DialogWidget> dialog;
    QPointer<PaymentFieldListView> fieldView;
    QString documentName;
    QString documentFolder;
    bool laterRefund = true;
    QString kkmName;

private:
    enum class Phase { Idle, Asking, Printing, Message, Finishing };

    DialogWidget *newDialog(const QString &title, const QString &icon, const QString &text);
    // A question shown with "Yes" (to the slot) and "No" (the run ends); help where helpId is 0 or more.
    void ask(const QString &title, const QString &question, void (RefundScheme::*yes)(), int helpId);
    void showMessage(const QString &text);
    bool fromDialog() const;
    // Why the store refused the refund, as far as it can be seen from outside.
    QString refusalReason();
    static QString unreadBox();

    // The documents (documents.cpp).
    void printDocuments();
    QHash<QString, QString> commonValues();
    QString readTemplate(const QString &name);
    void emitDocument(const QString &text);
    void keepCopy(const QString &name, QString text);
    QString refundFolder() const;

    Phase phase = Phase::Idle;
    QString templateFolder;
};
