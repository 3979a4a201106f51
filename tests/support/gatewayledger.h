// The test gateway's book of payments, keyed by the client's payment id: what was checked, paid
// and asked about, under whose name, and whether a resend ever changed a payment's data.
#pragma once

#include "gatewayrequest.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct LedgerEntry
{
    qlonglong ptId = 0;
    qlonglong serverPtId = 0;
    QString provider;
    QString amount;
    QString userAmount;
    GatewayFieldList fields;
    QDateTime postDate;
    int state = -1;          // PaymentStateCode number the gateway holds
    bool checked = false;
    int timesPaid = 0;       // 1 once carried out: one payment id is never carried out twice
    int checkRequests = 0;
    int cashinRequests = 0;
    int payRequests = 0;
    int statusRequests = 0;
    QStringList logins;      // every operator name that sent something about this payment
    int conflicts = 0;       // resends whose payment data differed from the first sending
};

class GatewayLedger
{
public:
    bool contains(qlonglong ptId) const { return m_entries.contains(ptId); }
    LedgerEntry entry(qlonglong ptId) const { return m_entries.value(ptId); }
    QList<qlonglong> ids() const { return m_entries.keys(); }
    int size() const { return m_entries.size(); }

    // Entry of the payment, made on first sight; notes the sender and any data conflict.
    LedgerEntry &registerPayment(const GatewayPayment &payment, const QString &login);
    LedgerEntry *find(qlonglong ptId);
    void noteSender(LedgerEntry &entry, const QString &login);

    // Paid entries whose provider, amounts, fields and operator equal those of an earlier paid
    // entry: the same payment carried out again under a new id.
    int paidTwice() const;
    int signedByOthers() const;  // entries that more than one operator name touched
    int conflicting() const;
    void clear();

private:
    QMap<qlonglong, LedgerEntry> m_entries;
    qlonglong m_nextServerId = 900001;
};
