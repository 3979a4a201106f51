// A transfer: the default payment preceded by the identification of the payer, whose names, phone
// and person id fill the provider's fields of those names and are locked in the form.
#pragma once

#include "defaultpaymentscheme.h"

class BankTransferScheme : public DefaultPaymentScheme
{
    Q_OBJECT

public:
    explicit BankTransferScheme(QObject *parent = nullptr);
    ~BankTransferScheme() override;

    // Asks the host for the identification; the form opens when it has ended with success.
    bool start() override;
    void startSubProcess() override;
    void finishSubProcess(bool ok) override;
    // Stored payments carry their payer: no identification is run.
    bool repeatPayment(const Payment &old) override;
    bool duplicatePayment(const Payment &old) override;

    void lockFieldByName(QString name);
    void lockAuthFields();
};
