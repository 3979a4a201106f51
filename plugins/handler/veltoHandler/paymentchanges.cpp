/*
 * Opens the store's payment group on construction and closes it once, by commit() or the
 * destructor.
 */
#include "paymentchanges.h"

#include "abstractdb.h"

PaymentChanges::PaymentChanges(AbstractDb *store)
    : store(store)
    , open(store && store->beginPaymentChanges())
{
}

PaymentChanges::~PaymentChanges()
{
    commit();
}

bool PaymentChanges::commit()
{
    if (!open)
        return true;
    open = false;
    return store->commitPaymentChanges();
}
