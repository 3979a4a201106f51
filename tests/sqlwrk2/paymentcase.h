// Arranging the payment half's tests on real upgraded databases through the loaded plug-in:
// operators, catalogue rows, and payment rows aged by SQLite's own clock with their hash renewed.
#pragma once

#include "storefixture.h"

#include <QString>
#include <QStringList>

namespace PaymentCase {

// A store on fresh databases with operators 1, 2 and 3 registered and operator 1 active.
bool open(StoreFixture::StoreCase &store, QString &error);
bool addUser(AbstractDb *store, qint32 userId, int currencyId = 643);

// A provider of the catalogue, linked to the given operators, with one field "account".
void addProvider(const StoreFixture::StoreCase &store, const QString &providerId, int currencyId,
                 const QString &scheme = QStringLiteral("default"),
                 const QList<qint32> &users = {1, 2, 3});
void addRate(const StoreFixture::StoreCase &store, const QString &providerId, qint32 userId,
             double provRate, double dealerRate, int currForSend, int provCurr = 643,
             int dealerCurr = 643);
Provider provider(const QString &providerId, int currencyId = 643, const QString &account = QStringLiteral("12345"));

// Payment with the values of the catalogue entry made by addProvider.
Payment payment(const QString &providerId, qint32 userId, double sum, double commission,
                bool onlyCheck = false);

// Sets postDate and stateUpdate to SQLite's local time minus the given seconds and renews the hash,
// as if the store had written the row then.
bool age(const StoreFixture::StoreCase &store, qlonglong ptId, qint32 userId, int postAgeSeconds,
         int updateAgeSeconds);
// Sets the state (and with it only stateUpdate by SQLite's clock), outside the store.
bool setState(const StoreFixture::StoreCase &store, qlonglong ptId, qint32 userId,
              const QString &state, int updateAgeSeconds);

QVariant column(const StoreFixture::StoreCase &store, const QString &column, qlonglong ptId,
                qint32 userId);
int count(const StoreFixture::StoreCase &store, const QString &database, const QString &query);

} // namespace PaymentCase
