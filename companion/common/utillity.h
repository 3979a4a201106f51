// Small services shared by every subsystem: paths and files, money and currency texts, numbers in
// words, the payment integrity hash and the builders of the commands sent to the gateway.
#pragma once

#include "common_global.h"
#include "command.h"
#include "fieldlist.h"
#include "findedpayment.h"
#include "payment.h"
#include "provider.h"
#include "rate.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class PaymentMac;

class COMMON_EXPORT Utillity
{
public:
    // The recipient name of the gateway handler's commands and of the HTTP transport's.
    static const QString HandlerName;
    static const QString HttpManagerName;

    // --- machine and time
    static QString getMachineKey();
    // The local offset from UTC as "+hh:mm" or "-hh:mm".
    static QString getTimeZone();

    // --- files and folders
    // The program's writable folder, ending with a separator; created owner-only when missing.
    static QString getWritablePath();
    // The folder with its missing parents, each owner-only (0700).
    static bool createDir(const QString &path);
    static bool removeDirRecursively(const QString &path);
    // Makes a file readable by every user of the machine and writable only by its owner: what
    // another account could change, it could also swap (a provider's logo).
    static bool shareFile(const QString &path);
    // Base64 of the file's content; empty (and logged) when it cannot be read.
    static QByteArray getBase64FromFile(const QString &path);
    static QString getProviderIcon(const QString &providerId);
    static QString getGroupIcon(int groupId);
    // One PDF at pdfPath with the images as pages, in list order; false when an image or the file fails.
    static bool convertImagesToPDF(const QStringList &images, const QString &pdfPath);

    // --- money
    // Rounded half away from zero at the given number of decimals.
    static double roundOur(double value, int precision);
    // The amount in the user's currency: amount * provider rate / dealer rate, unless the currencies agree.
    static double convertValue(double amount, int providerCurrencyId, int userCurrencyId, const Rate &rate);
    // The amount, in the provider's currency, in the user's at two decimals, as the store books a
    // payment's cash. False when the rate cannot convert it: a rate not above 0 between different
    // currencies, or an amount above 0 that would come to nothing.
    static bool toUserCurrency(double amount, int providerCurrencyId, int userCurrencyId, const Rate &rate,
                               double &converted);
    // text: the currency sign; name: the full name; before: the sign precedes the amount. False for
    // an unknown currency, whose text is its number. Money has one written form on every screen and
    // in both languages, so the last argument, kept for the callers, changes nothing.
    static bool currencyInfo(int currencyId, QString &text, QString &name, bool &before, bool symbol);
    // The amount with two decimals after a point, no group separators, and the sign, as "1500.50 ₽"
    // or "$ 2.50", joined by a no-break space.
    static QString currencyToString(int currencyId, double amount, bool symbol);

    // --- dates as every window shows them ("17.12.2026" and "17.12.2026, 22:08"); printed documents
    // and files keep their own formats
    static QString dateToString(const QDate &date);
    static QString dateTimeToString(const QDateTime &dateTime);

    // --- words
    static QString intToWords(qlonglong number);
    // The month (1 to 12) in words, as a date writes it; empty for another number.
    static QString monthToWords(int month);
    static QString getPhoneDescription();
    static QString getPhoneTooltip();

    // --- payment integrity (keyed hash, see paymenthashkey.h)
    // Covers what every writer and reader of a stored payment agrees on: local id, user id, provider
    // id and the creation time to the second. Amounts are not covered: a payment is read back in the
    // provider's or in the dealer's currency. Empty when the key is not available.
    static QString getPaymentHash(qlonglong ptId, const Provider &provider, double sum, double commission,
                                  int userId, const QDateTime &postDate);
    static QString getPaymentHash(const FindedPayment &payment);
    static bool paymentHashIsTrue(const Payment &payment, const QDateTime &postDate);
    // The same with a key taken once for many rows (PaymentHashKey::mac()); null fails every row.
    static bool paymentHashIsTrue(const Payment &payment, const QDateTime &postDate, const PaymentMac *mac);
    static bool paymentHashIsTrue(const FindedPayment &payment);

    // --- command builders: sender "who", a fresh id, recipient the gateway handler unless noted
    static Command comUpdInit(const QString &who);
    static Command comUpdMaxId(const QString &who);
    static Command comUpdProviderList(const QString &who, const QString &logoKind);
    static Command comUpdComission(const QString &who);
    static Command comUpdRates(const QString &who);
    static Command comUpdLogos(const QString &who); // recipient: the HTTP transport
    static Command comUpdBallance(const QString &who);
    static Command comDisposableCodeRequest(const QString &who);
    static Command comCheckPayment(const QString &who, const Payment &payment);
    static Command comCashin(const QString &who, const Payment &payment);
    static Command comPayPayment(const QString &who, const Payment &payment);
    static Command comStatusPayment(const QString &who, const Payment &payment);
    static Command comBatch(const QString &who, const QList<Payment> &payments);
    static Command comFindMoneyTransferQuestion(const QString &who, const QString &number);
    static Command comMoneyTransferCodeRemindQuestion(const QString &who, const QString &transferId);
    // The command carries its own copy of the fields.
    static Command comIdentification(const QString &who, const FieldList &fields);
    static Command comFindPerson(const QString &who, const QString &phone);
    static Command comGetVouchers(const QString &who, const QString &providerId);

private:
    static Command makeCommand(const QString &who, CommandType::TypeId type, const QString &params = QString(),
                               const QString &whom = HandlerName);
    static QString hashText(qlonglong ptId, int userId, const QString &providerId, const QDateTime &postDate);
    static QString paymentHash(const PaymentMac *mac, qlonglong ptId, int userId, const QString &providerId,
                               const QDateTime &postDate);
};
