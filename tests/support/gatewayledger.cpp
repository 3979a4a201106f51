/*
 * Keeps one entry per payment id, filled from the first sending; later sendings are only compared
 * with it. registerPayment() and find() lead into the map itself, so what a caller changes through
 * them is what the counting methods read afterwards.
 */
#include "gatewayledger.h"

#include <QSet>

LedgerEntry &GatewayLedger::registerPayment(const GatewayPayment &payment, const QString &login)
{
    auto it = m_entries.find(payment.ptId);
    if (it == m_entries.end()) {
        LedgerEntry entry;
        entry.ptId = payment.ptId;
        entry.serverPtId = m_nextServerId++;
        entry.provider = payment.provider;
        entry.amount = payment.amount;
        entry.userAmount = payment.userAmount;
        entry.fields = payment.fields;
        entry.postDate = QDateTime::currentDateTime();
        it = m_entries.insert(payment.ptId, entry);
    } else if (it->provider != payment.provider || it->amount != payment.amount
               || it->userAmount != payment.userAmount || it->fields != payment.fields) {
        // The first data stays, so sendings A, B, A make one conflict. Amounts are compared as
        // text: "10" and "10.0" differ.
        ++it->conflicts;
    }
    noteSender(*it, login);
    return *it;
}

LedgerEntry *GatewayLedger::find(qlonglong ptId)
{
    auto it = m_entries.find(ptId);
    return it == m_entries.end() ? nullptr : &*it;
}

// Names are kept once and in order of arrival, so the list's size counts different senders and its
// first item is the original one.
void GatewayLedger::noteSender(LedgerEntry &entry, const QString &login)
{
    if (!entry.logins.contains(login))
        entry.logins << login;
}

int GatewayLedger::paidTwice() const
{
    QSet<QString> seen;
    int count = 0;
    for (const LedgerEntry &e : m_entries) {
        if (e.timesPaid == 0)
            continue;
        // The separator keeps neighbouring values apart: without it "1", "23" and "12", "3" would
        // give the same key.
        QString key = e.provider + '\x1f' + e.amount + '\x1f' + e.userAmount + '\x1f'
                      + e.logins.value(0);
        for (const auto &field : e.fields)
            key += '\x1f' + field.first + '=' + field.second;
        // Only repeats count, so three equal paid entries give 2.
        if (seen.contains(key))
            ++count;
        seen.insert(key);
    }
    return count;
}

int GatewayLedger::signedByOthers() const
{
    int count = 0;
    for (const LedgerEntry &e : m_entries)
        count += e.logins.size() > 1 ? 1 : 0;
    return count;
}

int GatewayLedger::conflicting() const
{
    int count = 0;
    for (const LedgerEntry &e : m_entries)
        count += e.conflicts > 0 ? 1 : 0;
    return count;
}

void GatewayLedger::clear()
{
    // Server ids run on: if 900001 was the last one given, the next payment gets 900002.
    m_entries.clear();
}
