// The reports tests' world: the "database" plug-in on upgraded databases, registered as the
// process's store, with payments of two operators on several days moved through their states by
// the store's own operations, and a cash-box ledger with cash-ins, an encashment, a refund and
// money transfers. What the page should show is read back from the files by SQL.
#pragma once

#include "paymentcase.h"

#include <QDate>
#include <QList>
#include <QString>

namespace ReportWorld {

// One arranged payment as the report should list it.
struct Row
{
    qlonglong ptId = 0;
    qint32 userId = 0;
    int state = 0;
    QDateTime posted;
    QString account;
    QString comment;
    double toPay = 0;
    double commission = 0;
};

class World
{
public:
    ~World();
    // Operators 1 and 2 (and 3, later forgotten by the store); the store registered as "database".
    bool open(QString &error);
    AbstractDb *db() const { return store.store(); }
    QString base() const { return store.file(QStringLiteral("base")); }

    // Adds a payment of the operator, moves it to the state through the store and dates it.
    qlonglong pay(qint32 userId, const QString &providerId, int state, const QDateTime &posted,
                  const QString &account, const QString &comment = QString(), double toPay = 100,
                  double commission = 2, const QString &error = QString());
    // The standard arrangement: every state on three days of two operators, plus rows the report
    // must leave out (check-only, older than the period, state 1 and 11) and a ledger.
    bool arrange(QString &error);

    // The payments of the period (day bounds) in the given states, newest first, read by SQL.
    QList<Row> rows(const QList<int> &states) const;
    // The ledger rows of the period, newest first: id, kind by SQL (cash-in 4, encashment 5, else 0/1).
    int ledgerCount() const;

    StoreFixture::StoreCase store;
    QDate today;
};

// States of the four report groups.
QList<int> processStates();
QList<int> errorStates();
QList<int> completeStates();
QList<int> refundStates();
QList<int> allStates();

} // namespace ReportWorld
