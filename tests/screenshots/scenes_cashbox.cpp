// The cash-box window's four pages over a store with demo data: a dealer balance, the cash-ins of
// two operators since the last encashment; and the encashment page over a ledger that cannot be read.
#include "scenelanguage.h"
#include "sceneregistry.h"

#include "cashboxoperations.h"
#include "instanceholder.h"
#include "storefixture.h"
#include "userinfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// The point and login follow from the id: operator 2 gets point 1202 and login op2.
UserInfo demoOperator(qint32 id, const QString &name, bool active)
{
    UserInfo user;
    user.userId = id;
    user.userName = name;
    user.pointId = 1200 + id;
    user.login = QStringLiteral("op%1").arg(id);
    user.currencyId = 643;
    user.signType = QStringLiteral("md5");
    user.hash = QStringLiteral("%1").arg(id, 32, 10, QLatin1Char('0'));
    user.active = active;
    return user;
}

// Made once; the folder and the store live until the program ends. The store's base.dat.
QString demoStore()
{
    static QTemporaryDir root;
    const QString base = root.path() + QStringLiteral("/databases/base.dat");
    static bool made = false;
    if (made)
        return base;
    // Set before the work starts, so a failed attempt is not repeated: later calls return the same
    // path.
    made = true;
    QString error;
    if (!StoreFixture::createDatabases(root.path(), error)) {
        qWarning() << "cash-box scenes:" << error;
        return base;
    }
    QSharedPointer<AbstractDb> db(StoreFixture::newStore());
    if (!db || !db->connectDB(root.path() + QStringLiteral("/databases"))) {
        qWarning() << "cash-box scenes: no store";
        return base;
    }
    db->addNewUser(demoOperator(1, demoText("Anna Smirnova", "Анна Смирнова"), true));
    db->addNewUser(demoOperator(2, demoText("Boris Orlov", "Борис Орлов"), false));
    db->setActiveUser(1);
    db->updateBalance(643, 5000, 48250.75, 1);
    const QString petrova = demoText("Petrova", "Петрова");
    const QString volkov = demoText("Volkov", "Волков");
    // The order of the calls matters: the 3000 goes in before the encashment, while 1234.5, 2500
    // and 800 follow it and add up to 4534.5 across both operators.
    db->registerCashIn(3000, petrova, 9001, 1);
    db->registerEncashment(petrova, 7001, 1);
    db->registerCashIn(1234.5, petrova, 9002, 1);
    db->registerCashIn(2500, volkov, 9003, 1);
    db->registerCashIn(800, volkov, 9004, 2);
    // Reached only once the store is connected and the demo rows have been requested; the early
    // returns above put nothing into the holder.
    InstanceHolder::instance()->put(QStringLiteral("database"), db);
    return base;
}

// Builds the window over the demo store and opens a page by clicking the button with the given
// object name, as an operator would. Faults in preparing the store are only logged, and the window
// is still returned.
QWidget *page(const char *button, bool unreadBox = false)
{
    const QString base = demoStore();
    if (unreadBox) {
        // The ledger is spoiled after the store has been filled and before the window exists, so
        // the demo entries go in first and the window meets the damage from its start.
        const QString fault = StoreFixture::spoilLedgerBalance(base);
        if (!fault.isEmpty())
            qWarning() << "cash-box scenes:" << fault;
    }
    auto *window = new CashBoxOperations(nullptr);
    // With no button of that name the window stays on the page it opened with.
    if (auto *choice = window->findChild<QAbstractButton *>(QString::fromLatin1(button)))
        choice->click();
    // Let the page's 200 ms resize run to its end.
    QElapsedTimer clock;
    clock.start();
    // The resize needs a running event loop, so events are processed here instead of sleeping; 400
    // ms leaves twice the time it takes.
    while (clock.elapsed() < 400)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return window;
}

// Only the registration runs during static initialisation. The lambda delays the store and the
// widgets until the scene is built, since widgets need a QApplication first.
const bool balance = SceneRegistry::add("cashbox_balance", {"labelInfo", "Dealer balance"}, [] { return page("bBalance"); });
const bool cashState = SceneRegistry::add("cashbox_cash_state", {"labelInfo", "Current state"}, [] { return page("bCashState"); });
const bool cashin = SceneRegistry::add("cashbox_cashin", {"lAmountCaption", "Enter the amount to put into the cashbox"}, [] { return page("bAddMoney"); });
const bool encashment = SceneRegistry::add("cashbox_encashment", {"lAmountCaption", "Amount to take from the cashbox"}, [] { return page("bEncashment"); });
// Gives a Russian text too, so a Russian rendering is checked for its message; the four scenes
// above are then checked for their widget only.
const bool unread = SceneRegistry::add("cashbox_encashment_unread", {"dsbAmount", "could not be read", "не удалось прочитать"},
                                       [] { return page("bEncashment", true); });

} // namespace
