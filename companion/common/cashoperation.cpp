/*
 * Starts a ledger row as an accepted payment into the box, with zero ids and amounts.
 */
#include "cashoperation.h"

CashOperation::CashOperation()
    : id(0)
    , type(sitPaymentAccepted)
    , toBox(true)
    , ptId(0)
    , amount(0.0)
    , balance(0.0)
    , encId(0)
    , operationId(0)
    , userId(0)
{
}
