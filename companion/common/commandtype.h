// Kinds of command that travel through the queue, the handler and the HTTP transport; stored and
// logged as key names. The numbers below are the one numbering of the command types.
#pragma once

#include "common_global.h"

#include <QList>
#include <QObject>
#include <QString>

class COMMON_EXPORT CommandType
{
    Q_GADGET
public:
    enum TypeId {
        ProviderList = 1,
        Commissions = 2,
        MaxId = 3,
        Logos = 4, // logo downloads through the HTTP transport
        Balance = 5,
        Cashin = 6,
        Pay = 7,
        Status = 8,
        Check = 9,
        Batch = 10,
        Init = 11,
        Rates = 12,
        DisposableCode = 16,
        FindMoneyTransfer = 17,
        MoneyTransferCodeRemind = 18,
        Identification = 20,
        FindPerson = 21,
        LastEncashment = 22,
        LastCashin = 23,
        CashinReport = 24,
        EncashmentReport = 25,
        GetVouchers = 27,
        NoCommand = 28 // last key: a new command and any name that is no key
    };
    Q_ENUM(TypeId)

    static QString getTypeName(TypeId type);
    static TypeId getTypeId(const QString &key);
    static TypeId fromNumber(int number);
    static TypeId lastType();
    static QList<TypeId> types();
};
