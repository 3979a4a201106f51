// Kinds of cash-box operation; the same numbers key the ledger rows and the statistics.
#pragma once

#include <QMetaType>

enum StatisticItemType {
    sitPaymentAccepted = 0,
    sitPaymentRefunded = 1,
    sitTransferSent = 2,
    sitTransferPaid = 3,
    sitMoneyAdded = 4,
    sitEncashment = 5
};

Q_DECLARE_METATYPE(StatisticItemType)
