/*
 * Prepares and inspects data for the payment tests along two routes. Operators go in through the
 * store's own calls, while catalogue rows and changes to payments are written straight into the
 * "static" and "base" database files. open() has to come first, because the other helpers work on
 * the files of an opened store. provider() and payment() only build values in memory, so their
 * provider id must match one given to addProvider. age() and setState() change payments the store
 * has already written, and column() and count() read results from the files without asking the
 * store.
 */
#include "paymentcase.h"

#include "utillity.h"

#include <QStandardPaths>

using namespace StoreFixture;

namespace PaymentCase {

bool addUser(AbstractDb *store, qint32 userId, int currencyId)
{
    UserInfo user;
    user.userId = userId;
    user.currencyId = currencyId;
    user.userName = QStringLiteral("Operator %1").arg(userId);
    user.login = QStringLiteral("op%1").arg(userId);
    user.signType = QStringLiteral("md5");
    // Pads the id with zeros to 32 characters, so operator 2 gets 31 zeros and a 2. Each operator
    // thus has a hash of its own.
    user.hash = QStringLiteral("%1").arg(userId, 32, 10, QLatin1Char('0'));
    return store->addNewUser(user);
}

bool open(StoreCase &store, QString &error)
{
    // Must come before the store is opened, so that standard locations resolve to Qt's test
    // directories and not to the user's own.
    QStandardPaths::setTestModeEnabled(true);
    if (!store.open(error))
        return false;
    // These three ids are also the default links of addProvider, so a provider added without a
    // list belongs to existing operators.
    for (qint32 id : {1, 2, 3}) {
        if (!addUser(store.store(), id)) {
            error = QStringLiteral("cannot add operator %1").arg(id);
            return false;
        }
    }
    // Comes after the rows exist, because the store also accepts an id without a row and would
    // then have no active row.
    if (!store.store()->setActiveUser(1)) {
        error = QStringLiteral("cannot make operator 1 active");
        return false;
    }
    return true;
}

// Writes one row each for the provider, its pay scheme and its "account" field, then one active
// link per operator. An empty user list leaves the provider without links. The scheme matters to
// the cash tests, as it decides which way the cash goes.
void addProvider(const StoreCase &store, const QString &providerId, int currencyId,
                 const QString &scheme, const QList<qint32> &users)
{
    const QString file = store.file(QStringLiteral("static"));
    execBound(file, QStringLiteral("INSERT INTO provider (providerId, name, currencyId) VALUES (?, ?, ?)"),
              {providerId, QStringLiteral("Provider ") + providerId, currencyId});
    execBound(file, QStringLiteral("INSERT INTO providerPaySchemas (providerId, paySchema, tabOrder) "
                                   "VALUES (?, ?, 0)"),
              {providerId, scheme});
    execBound(file, QStringLiteral("INSERT INTO payField (pfId, providerId, caption, required, tabOrder, "
                                   "type, minLength, maxLength) VALUES ('account', ?, 'Account', 1, 0, "
                                   "'text', 0, 0)"),
              {providerId});
    for (qint32 user : users)
        execBound(file, QStringLiteral("INSERT INTO prvUser (userId, providerId, active, priority) "
                                       "VALUES (?, ?, 1, 0)"),
                  {user, providerId});
}

// The columns pair each currency with its rate, while the parameters list both rates first. The
// bound values follow the columns, so keep the two lists in step when adding one.
void addRate(const StoreCase &store, const QString &providerId, qint32 userId, double provRate,
             double dealerRate, int currForSend, int provCurr, int dealerCurr)
{
    execBound(store.file(QStringLiteral("static")),
              QStringLiteral("INSERT INTO rates (providerId, userId, provCurr, provRate, dealerCurr, "
                             "dealerRate, currForSend) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {providerId, userId, provCurr, provRate, dealerCurr, dealerRate, currForSend});
}

Provider provider(const QString &providerId, int currencyId, const QString &account)
{
    Provider provider;
    provider.providerId = providerId;
    provider.currencyId = currencyId;
    Field field;
    field.name = QStringLiteral("account");
    field.type = QStringLiteral("text");
    field.value = account;
    provider.appendField(field);
    return provider;
}

// Uses provider() with its default currency and account, so a payment in another currency needs
// its provider replaced. ptId is left for the caller to set when the payment stands for a stored
// one.
Payment payment(const QString &providerId, qint32 userId, double sum, double commission,
                bool onlyCheck)
{
    Payment payment;
    payment.provider = provider(providerId);
    payment.userId = userId;
    payment.sum = sum;
    payment.commission = commission;
    payment.onlyCheck = onlyCheck;
    return payment;
}

// Works in two steps, because the hash covers the posting date: first the times are moved, then
// the hash is computed from the date as stored. Ages must not be negative, since -5 would give the
// modifier "--5 seconds", which SQLite does not accept.
bool age(const StoreCase &store, qlonglong ptId, qint32 userId, int postAgeSeconds,
         int updateAgeSeconds)
{
    const QString file = store.file(QStringLiteral("base"));
    if (!execBound(file, QStringLiteral("UPDATE payTransaction SET "
                                        "postDate = datetime('now','localtime',?), "
                                        "stateUpdate = datetime('now','localtime',?) "
                                        "WHERE ptId = ? AND userId = ?"),
                   {QStringLiteral("-%1 seconds").arg(postAgeSeconds),
                    QStringLiteral("-%1 seconds").arg(updateAgeSeconds), ptId, userId}))
        return false;
    // Reads the date back instead of computing it here, so the hash uses the very second SQLite
    // wrote.
    const QList<QVariantList> found =
        rows(file, QStringLiteral("SELECT providerId, postDate FROM payTransaction "
                                  "WHERE ptId = ? AND userId = ?"),
             {ptId, userId});
    if (found.isEmpty())
        return false;
    Provider owner;
    owner.providerId = found.first().at(0).toString();
    const QDateTime posted =
        QDateTime::fromString(found.first().at(1).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString hash = Utillity::getPaymentHash(ptId, owner, 0, 0, userId, posted);
    return execBound(file, QStringLiteral("UPDATE payTransaction SET hash = ? WHERE ptId = ? AND userId = ?"),
                     {hash, ptId, userId});
}

// Leaves postDate and the hash as they are, unlike age().
bool setState(const StoreCase &store, qlonglong ptId, qint32 userId, const QString &state,
              int updateAgeSeconds)
{
    return execBound(store.file(QStringLiteral("base")),
                     QStringLiteral("UPDATE payTransaction SET stateId = ?, "
                                    "stateUpdate = datetime('now','localtime',?) "
                                    "WHERE ptId = ? AND userId = ?"),
                     {state, QStringLiteral("-%1 seconds").arg(updateAgeSeconds), ptId, userId});
}

QVariant column(const StoreCase &store, const QString &column, qlonglong ptId, qint32 userId)
{
    // The column name is put into the text because SQL placeholders can stand only for values.
    // Pass fixed names here.
    return value(store.file(QStringLiteral("base")),
                 QStringLiteral("SELECT %1 FROM payTransaction WHERE ptId = ? AND userId = ?").arg(column),
                 {ptId, userId});
}

int count(const StoreCase &store, const QString &database, const QString &query)
{
    return value(store.file(database), query).toInt();
}

} // namespace PaymentCase
