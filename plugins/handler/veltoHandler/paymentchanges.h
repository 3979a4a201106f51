// One group of payment state changes in the store: what is changed while it lives is written in
// one transaction, committed by commit() or when it goes, so that a gateway answer or one
// operator's payments never reach the disk half-written.
#pragma once

class AbstractDb;

class PaymentChanges
{
public:
    // Without a store there is nothing to group.
    explicit PaymentChanges(AbstractDb *store);
    ~PaymentChanges();
    PaymentChanges(const PaymentChanges &) = delete;
    PaymentChanges &operator=(const PaymentChanges &) = delete;

    // True when every change stands. When no group could be opened the changes were written one
    // by one, each on its own; they stand as far as each one went.
    bool commit();

private:
    AbstractDb *store;
    bool open;
};
