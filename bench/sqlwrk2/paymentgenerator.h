// The stored payments the store benchmarks work on: a catalogue of providers linked to every
// operator, and paid payments of several operators written straight into the upgraded files,
// each with its valid integrity hash; a few of them, spread over the table, due to be sent.
#pragma once

#include "abstractdb.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace PaymentGenerator {

struct Layout
{
    int payments = 100000;
    int operators = 4;
    int due = 100;          // spread over the table: a third to check, a third to pay, a third to ask
    int providers = 20;
    QDateTime start{QDate(2026, 1, 1), QTime(8, 0)};
    int stepSeconds = 1;    // between one payment's post date and the next
};

// The key field value each payment carries and the data text it is stored with.
extern const QString Data;
QString providerId(int i, const Layout &layout);

bool fillCatalogue(QSqlDatabase db, const Layout &layout);
bool fillPayments(QSqlDatabase db, const Layout &layout);
// A new store object of the "database" plug-in of the build; caller owns it.
AbstractDb *loadStore();
bool addOperators(AbstractDb *store, const Layout &layout);
// Writes the reason to stderr and returns false.
bool fail(const QString &what);

} // namespace PaymentGenerator
