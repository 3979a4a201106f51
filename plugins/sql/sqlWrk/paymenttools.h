// What the payment half of the store shares between its statements: the date text the tables
// hold, reading it back (also the milliseconds of imported rows), and statements as logs quote them.
#pragma once

#include "paymentresultcode.h"
#include "paymentstatecode.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace PaymentTools {

extern const QString ServiceProviderId; // "____": a service row, no payment
extern const QString DateFormat;        // "yyyy-MM-dd hh:mm:ss"
extern const QString DayFormat;         // "yyyy-MM-dd"
// A condition on a repay row "r": its payment repeats its parent in earnest. A repetition with an
// online check links its parent from its check on, but repeats it only once the check has become a
// payment to pay; a check refused or abandoned leaves the parent as it was.
QString repeatTakesEffect();

// Local time to the whole second, as every row the store writes is dated.
QDateTime now();
QString dateText(const QDateTime &dateTime);
// A stored date-time ("yyyy-MM-dd hh:mm:ss", with or without ".zzz"); invalid for anything else.
// The store's own forms are read as the given kind of time: Qt::UTC keeps the written date and time
// as they stand, without the look-up of the local time zone (a file check per call).
QDateTime parseDate(const QVariant &value, Qt::TimeSpec timeKind = Qt::LocalTime);
QDateTime parseDate(const QString &value, Qt::TimeSpec timeKind = Qt::LocalTime);

// Key names as stored: a value without a key is stored as an empty text (never NULL).
QString stateKey(PaymentStateCode::CodeId state);
QString resultKey(PaymentResultCode::CodeId result);
// The codes of stored key names, as the codes' own getCodeId reads them, through a table made once.
PaymentStateCode::CodeId storedState(const QString &key);
PaymentResultCode::CodeId storedResult(const QString &key);

// The statement with its bound values put in place of the placeholders, for the log.
QString executed(const QSqlQuery &query);
// The driver's error text in double quotes.
QString quotedError(const QSqlQuery &query);

} // namespace PaymentTools
