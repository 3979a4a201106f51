/*
 * Fills freshly made database files with a repeatable set of providers, rates and payments, and
 * supplies a store to run on them. A Layout sets the sizes, and everything else is computed from
 * the row index, so equal layouts give equal rows. The catalogue, the payments and the operators
 * are written separately but share provider ids and the user numbers 1 to layout.operators, so
 * they must be filled with the same layout. Failures are printed and passed up as false.
 */
#include "paymentgenerator.h"

#include "pluginsmanager.h"
#include "utillity.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace PaymentGenerator {

// The single placeholder takes the account number. Callers fill in seven digits, so the stored
// texts are equally long.
const QString Data = QStringLiteral("<data>\n <field name=\"account\" type=\"text\">%1</field>\n"
                                    " <field name=\"period\" type=\"text\">2026-01</field>\n"
                                    " <service_field caption=\"Amount\" name=\"amount\" type=\"text\">"
                                    "10.00</service_field>\n</data>\n");

// The index wraps around, so a payment's index can be passed directly. With 20 providers, 23
// becomes 100 + 3 and gives 0103.
QString providerId(int i, const Layout &layout)
{
    return QStringLiteral("%1").arg(100 + i % layout.providers, 4, 10, QLatin1Char('0'));
}

// The constant false lets callers print and give up in one expression, as in commit() ||
// fail(...).
bool fail(const QString &what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(what));
    return false;
}

bool fillCatalogue(QSqlDatabase db, const Layout &layout)
{
    QSqlQuery query(db);
    db.transaction();
    for (int i = 0; i < layout.providers; ++i) {
        const QString id = providerId(i, layout);
        const int currency = i % 2 ? 840 : 643;
        query.prepare(QStringLiteral("INSERT INTO provider (providerId, name, currencyId) VALUES (?, ?, ?)"));
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("Provider ") + id);
        query.addBindValue(currency);
        if (!query.exec())
            return fail(query.lastError().text());
        query.prepare(QStringLiteral("INSERT INTO providerPaySchemas (providerId, paySchema) VALUES (?, 'default')"));
        query.addBindValue(id);
        query.exec();
        // Each operator gets each provider with a rate, so 20 providers and 4 operators make 80
        // rows in both tables.
        for (int user = 1; user <= layout.operators; ++user) {
            query.prepare(QStringLiteral("INSERT INTO prvUser (userId, providerId, active) VALUES (?, ?, 1)"));
            query.addBindValue(user);
            query.addBindValue(id);
            query.exec();
            query.prepare(QStringLiteral("INSERT INTO rates (providerId, userId, provCurr, provRate, dealerCurr, "
                                         "dealerRate, currForSend) VALUES (?, ?, ?, 1, 643, 1, ?)"));
            query.addBindValue(id);
            query.addBindValue(user);
            query.addBindValue(currency);
            query.addBindValue(i % 4 == 0 ? currency : 643);
            query.exec();
        }
    }
    return db.commit() || fail(db.lastError().text());
}

bool fillPayments(QSqlDatabase db, const Layout &layout)
{
    QSqlQuery query(db);
    // Prepared once for all rows. The nine values bound in the loop must keep the order of the
    // question marks.
    query.prepare(QStringLiteral(
        "INSERT INTO payTransaction (ptId, stateId, providerId, data, postDate, toPay, commission, "
        "dealerToPay, dealerCommission, onlyCheck, attributes, serverPtId, userId, fatalError, "
        "payResultCode, errorMsg, stateUpdate, hash, comment) VALUES (?, ?, ?, ?, ?, 99, 1, 99, 1, 0, "
        "'<parameters>\n <parameter name=\"receipt\">1</parameter>\n</parameters>\n', ?, ?, 0, "
        "'Success', '', ?, ?, '')"));
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // This list and dueChange are both indexed by role, so their entries must stay paired.
    const QStringList dueStates{QStringLiteral("PsPrepared"), QStringLiteral("PsChecked"),
                                QStringLiteral("PsStatus")};
    const QList<int> dueChange{0, 5, 20}; // seconds from storing to the last change
    db.transaction();
    int dueCount = 0;
    for (int i = 0; i < layout.payments; ++i) {
        const int user = i % layout.operators + 1;
        // Numbers count up separately for each operator: with four, indexes 0 to 3 all get ptId 1
        // and index 4 gets 2. Only ptId and user together are unique.
        const qlonglong ptId = i / layout.operators + 1;
        // With 100,000 payments and 100 due, every 1,000th is due: 7, 1007, up to 99007. The
        // quotient must be above 7, or no index matches. As 1,000 is a multiple of 4, all of these
        // belong to operator 4.
        const bool due = layout.due > 0 && i % (layout.payments / layout.due) == 7;
        // The counter moves only on due payments, so 100 of them split into 34, 33 and 33.
        const int role = due ? dueCount++ % 3 : -1;
        const QDateTime posted = layout.start.addSecs(qint64(i) * layout.stepSeconds);
        Provider provider;
        provider.providerId = providerId(i, layout);
        query.addBindValue(ptId);
        query.addBindValue(due ? dueStates.at(role) : QStringLiteral("PsOk"));
        query.addBindValue(provider.providerId);
        query.addBindValue(Data.arg(1000000 + i));
        query.addBindValue(posted.toString(format));
        // Prepared payments are stored with server number 0, the others with a number derived from
        // the index.
        query.addBindValue(role == 0 ? 0 : 500000 + i);
        query.addBindValue(user);
        query.addBindValue(posted.addSecs(due ? dueChange.at(role) : 20).toString(format));
        // The hash is computed from the values stored in this row; its sum of 100 is the 99 to pay
        // plus the commission of 1. Change them together.
        query.addBindValue(Utillity::getPaymentHash(ptId, provider, 100, 1, user, posted));
        if (!query.exec())
            return fail(query.lastError().text());
    }
    return db.commit() || fail(db.lastError().text());
}

AbstractDb *loadStore()
{
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    manager->loadPlugins();
    const QSharedPointer<QObject> plugin = manager->plugin(QStringLiteral("database"));
    // Creates an object of its own instead of the manager's shared one, and the caller must delete
    // it. The result is null if the plug-in is missing, can't be constructed this way or lacks the
    // interface.
    return plugin ? qobject_cast<AbstractDb *>(plugin->metaObject()->newInstance()) : nullptr;
}

bool addOperators(AbstractDb *store, const Layout &layout)
{
    for (int id = 1; id <= layout.operators; ++id) {
        UserInfo user;
        user.userId = id;
        user.userName = QStringLiteral("Operator %1").arg(id);
        user.login = QStringLiteral("op%1").arg(id);
        user.signType = QStringLiteral("md5");
        // Pads the id with zeros to 32 digits, giving each operator a different value of fixed
        // length.
        user.hash = QStringLiteral("%1").arg(id, 32, 10, QLatin1Char('0'));
        if (!store->addNewUser(user))
            return fail(QStringLiteral("operator %1").arg(id));
    }
    // Operator 1 can be activated only after the loop has added it, so the layout needs at least
    // one operator.
    return store->setActiveUser(1) || fail(QStringLiteral("active operator"));
}

} // namespace PaymentGenerator
