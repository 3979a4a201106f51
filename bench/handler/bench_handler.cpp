// Times 10,000 due payments of 3 operators from the store through the handler's send loop, the
// real HTTP transport and the loopback test gateway back into the store, driven by main ticks as
// the program drives them. The floor that the design allows is the number of main ticks the loop
// needs times the tick interval, plus the bare round trip of the same requests posted straight to
// the gateway.
//
//   bench_handler [payments] [tick ms]
#include "benchfigure.h"
#include "handlerfixture.h"
#include "testgateway.h"

#include "memoryappender.h"
#include "utillity.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <cstdio>

#include <sqlite3.h>

using namespace HandlerFixture;

namespace {

// Swallows every Qt message from the moment main installs it, so that neither the text nor the
// time to write it gets into the figures.
void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void print(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Runs the event loop until done() or the time is up.
bool spin(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// The same request bodies posted at once with a bare network manager; milliseconds to the last reply.
qint64 bareRoundTrip(const QString &url, const QList<QByteArray> &bodies)
{
    QNetworkAccessManager manager;
    int pending = bodies.size();
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray &body : bodies) {
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/xml; charset=utf-8"));
        QNetworkReply *reply = manager.post(request, body);
        // finished comes after a failed request too, so pending reaches 0 whatever the answers
        // were. The reply is deleted later because it is still emitting the signal that runs this
        // lambda.
        QObject::connect(reply, &QNetworkReply::finished, reply, [&pending, reply] {
            --pending;
            reply->deleteLater();
        });
    }
    spin([&] { return pending == 0; }, 120000);
    return timer.elapsed();
}

// Counts the transactions committed on the store's payment connection: each is one disk commit.
bool countCommits(int *counter)
{
    // false keeps Qt from opening the connection as a side effect. A commit hook belongs to one
    // SQLite connection, so commits made through other connections go uncounted.
    const QVariant handle = QSqlDatabase::database(QStringLiteral("base"), false).driver()->handle();
    // The variant holds a pointer whose type depends on the driver, so the type name is compared
    // before the cast. Any other type gives false, which main prints as "not counted".
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        return false;
    // SQLite calls this as part of each commit. Returning 0 lets the commit go on; any other value
    // would turn it into a rollback.
    sqlite3_commit_hook(connection, [](void *count) {
        ++*static_cast<int *>(count);
        return 0;
    }, counter);
    return true;
}

// Copies of a payment the store wrote, each with its own id, account and integrity hash, in one
// transaction: the store's own insert costs a commit per payment, which only slows the set-up.
bool clonePayments(const QString &baseFile, qlonglong templateId, qint32 userId, int copies, int first)
{
    bool ok = false;
    {
        // The inner scope destroys db and both queries before removeDatabase below, which must not
        // run while objects still use the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(baseFile);
        QSqlQuery read(db);
        // The chain stops at the first failure and leaves ok false. The transaction is begun last,
        // once the template row has been read.
        if (db.open() && read.exec(QStringLiteral("SELECT * FROM payTransaction WHERE ptId = %1 AND userId = %2")
                                       .arg(templateId).arg(userId))
            && read.next() && db.transaction()) {
            const QSqlRecord row = read.record();
            QStringList columns;
            QStringList marks;
            for (int i = 0; i < row.count(); ++i) {
                columns << row.fieldName(i);
                marks << QStringLiteral("?");
            }
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO payTransaction (%1) VALUES (%2)")
                               .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
            // The template's account as it stands in the data column: 79 and then first padded to
            // nine digits, so 1000000 gives 79001000000. main builds the account by the same rule;
            // if the two differed, replace would find nothing and the copies would share one
            // account.
            const QString account = QStringLiteral("79%1").arg(first, 9, 10, QLatin1Char('0'));
            Provider provider;
            provider.providerId = row.value(QStringLiteral("providerId")).toString();
            const QDateTime posted = QDateTime::fromString(row.value(QStringLiteral("postDate")).toString(),
                                                           QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            ok = true;
            for (int k = 1; k <= copies && ok; ++k) {
                // Copies take the ids right after the template's: with templateId 7 and 3 copies
                // these are 8, 9 and 10. Columns other than ptId, data and hash go over unchanged.
                const qlonglong ptId = templateId + k;
                for (int i = 0; i < row.count(); ++i) {
                    QVariant value = row.value(i);
                    const QString name = row.fieldName(i);
                    if (name == QLatin1String("ptId"))
                        value = ptId;
                    else if (name == QLatin1String("data"))
                        value = value.toString().replace(account, QStringLiteral("79%1").arg(first + k, 9, 10, QLatin1Char('0')));
                    else if (name == QLatin1String("hash"))
                        value = Utillity::getPaymentHash(ptId, provider, 0, 0, userId, posted);
                    insert.bindValue(i, value);
                }
                ok = insert.exec();
            }
            // A failed insert ends the loop and skips the commit; closing the connection then
            // rolls the open transaction back, so either all copies are stored or none.
            ok = ok && db.commit();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    const int payments = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    const int tickMs = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 1000;
    const QList<OperatorSpec> operators{
        {1, QStringLiteral("anna"), QStringLiteral("pw-anna"), QStringLiteral("md5"), QStringLiteral("p1")},
        {2, QStringLiteral("boris"), QStringLiteral("pw-boris"), QStringLiteral("md5"), QStringLiteral("p2")},
        {3, QStringLiteral("vera"), QStringLiteral("pw-vera"), QStringLiteral("md5"), QStringLiteral("p3")}};

    Environment env;
    QString error;
    if (!env.open(error)) {
        print(error);
        return 1;
    }
    for (const OperatorSpec &op : operators) {
        if (!env.addOperator(op, error)) {
            print(error);
            return 1;
        }
    }
    QElapsedTimer setup;
    setup.start();
    for (int n = 0; n < operators.size(); ++n) {
        const qint32 user = operators.at(n).userId;
        // The remainder goes to the first operators: 10,000 payments over 3 operators give 3334,
        // 3333 and 3333.
        const int share = payments / operators.size() + (n < payments % operators.size() ? 1 : 0);
        // Starts the operators' accounts a million apart, so their ranges stay separate while a
        // share is below a million.
        const int first = n * 1000000;
        env.signIn(user, false);
        // This payment goes through the store's own insert and then serves as the template, which
        // is why only share - 1 copies follow.
        const qlonglong id = env.addPayment(user, 100 + n, 1.5, false,
                                            QStringLiteral("79%1").arg(first, 9, 10, QLatin1Char('0')));
        if (id <= 0 || !clonePayments(env.databases() + QStringLiteral("/base.dat"), id, user, share - 1, first)) {
            print(QStringLiteral("cannot store the payments of operator %1").arg(user));
            return 1;
        }
    }
    env.signIn(1);
    print(QStringLiteral("stored %1 payments of %2 operators in %3 ms")
              .arg(payments).arg(operators.size()).arg(setup.elapsed()));

    // Counts the main ticks that sent requests.
    Log::MemoryAppender gateLog(QString::fromLatin1(Log::GateLogger));
    int ticks = 0;
    int sendingTicks = 0;
    qint64 longestTick = 0;
    QTimer mainTimer;
    QObject::connect(&mainTimer, &QTimer::timeout, &app, [&] {
        // Clearing first drops what was logged between ticks, so a match below can only come from
        // this run of the tick.
        gateLog.clear();
        QElapsedTimer tick;
        tick.start();
        env.handler()->timerMainFunc();
        longestTick = qMax(longestTick, tick.elapsed());
        ++ticks;
        // A tick that logs both kinds of command still counts once, as the floor charges time per
        // tick and not per request.
        if (gateLog.contains(QStringLiteral("Doing Batch command")) || gateLog.contains(QStringLiteral("Doing Cashin command")))
            ++sendingTicks;
        gateLog.clear();
    });
    // Counts the payments of all operators that are not yet in state PsOk, leaving out rows with
    // the provider id '____'. The run is over when this reaches 0.
    const auto unpaid = [&] {
        return env.value(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM payTransaction "
                                                               "WHERE providerId <> '____' AND stateId <> 'PsOk'"))
            .toInt();
    };
    int commits = 0;
    // Set after the payments are stored, so the commits of the set-up stay out of the figure.
    const bool counted = countCommits(&commits);
    QElapsedTimer wall;
    wall.start();
    mainTimer.start(tickMs);
    QElapsedTimer sinceCount;
    sinceCount.start();
    const bool finished = spin([&] {
        // The count queries the payment table in the same thread as the ticks, so it is made at
        // most every 200 ms. The end may be noticed about that much late, and the wall time
        // includes the delay.
        if (sinceCount.elapsed() < 200)
            return false;
        sinceCount.restart();
        return unpaid() == 0;
    }, 600000);
    const qint64 elapsed = wall.elapsed();
    mainTimer.stop();
    if (!finished) {
        print(QStringLiteral("not finished: %1 payments left").arg(unpaid()));
        return 1;
    }

    QList<QByteArray> bodies;
    // Copied out before the replay posts to the same gateway, so bodies.size() below stays the
    // number of requests recorded up to here.
    for (const GatewayExchange &e : env.gateway()->exchanges())
        bodies << e.http.body;
    const qint64 roundTrip = bareRoundTrip(env.gateway()->url(), bodies);
    // 12 sending ticks at 1000 ms make 12,000 ms. Ticks that sent nothing are not charged, so
    // waiting without sending shows up in the ratio.
    const qint64 tickFloor = qint64(sendingTicks) * tickMs;
    const qint64 floor = tickFloor + roundTrip;
    print(QStringLiteral("payments: %1, operators: %2, requests: %3, main tick: %4 ms")
              .arg(payments).arg(operators.size()).arg(bodies.size()).arg(tickMs));
    print(QStringLiteral("wall time: %1 ms, %2 payments/s, main ticks run: %3, longest tick (send loop): %4 ms")
              .arg(elapsed).arg(payments * 1000.0 / qMax<qint64>(elapsed, 1), 0, 'f', 1).arg(ticks)
              .arg(longestTick));
    print(QStringLiteral("floor: %1 sending ticks x %2 ms = %3 ms; bare round trip of the %4 requests: %5 ms; "
                         "together %6 ms")
              .arg(sendingTicks).arg(tickMs).arg(tickFloor).arg(bodies.size()).arg(roundTrip).arg(floor));
    print(QStringLiteral("ratio wall / floor: %1").arg(double(elapsed) / qMax<qint64>(floor, 1), 0, 'f', 2));
    // Read after the replay, so it also covers what the gateway made of bodies that reached it a
    // second time.
    const int paidTwice = env.gateway()->ledger().paidTwice();
    print(QStringLiteral("gateway ledger: %1 payments, paid twice: %2")
              .arg(env.gateway()->ledger().size()).arg(paidTwice));
    const QString commitsPerPayment =
        counted ? QString::number(double(commits) / payments, 'f', 3) : QStringLiteral("not counted");
    print(QStringLiteral("disk commits of the payment database: %1, per payment: %2")
              .arg(counted ? QString::number(commits) : QStringLiteral("not counted"), commitsPerPayment));
    const QString name = QStringLiteral("send loop, %1 payments of %2 operators").arg(payments).arg(operators.size());
    BenchFigure::print(name, double(elapsed), double(floor), QStringLiteral("ms"), QStringLiteral("<= 4x"), 0);
    BenchFigure::print(QStringLiteral("send loop, longest main tick"), QStringLiteral("%1 ms").arg(longestTick),
                       QString(), QString(), QStringLiteral("< 2000 ms"));
    BenchFigure::print(QStringLiteral("send loop, disk commits per payment"), commitsPerPayment, QString(), QString(),
                       QString());
    // Once the run has finished, only a double payment fails it; the limits printed beside the
    // figures are plain text.
    return paidTwice == 0 ? 0 : 1;
}
