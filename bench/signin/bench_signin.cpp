// Times the sign-in of an operator as the program runs it, in process: from the click on the sign-in
// form's button to the main window on screen, through the operator's init, the version check, the
// provider update of 5,000 providers (8 fields each, groups, logo records, commissions, rates; the
// logo folder in step), the initialisation with the cash service, and the main window's catalogue.
// Main tick 50 ms. The floor is what the same run's machine cannot skip: the store's own bulk update
// of the same catalogue, one MD5 read of every logo file, a bare read of every catalogue row the
// main window shows (each table once, every column), the 100 ms pause the provider update makes
// before its logos, and the expected wait (half a main tick) of each of the four commands that go
// through the handler's queue.
//
//   bench_signin [providers]
#include "applicationloop.h"
#include "benchfigure.h"
#include "catalogueanswers.h"
#include "clientfolders.h"
#include "shownwidget.h"
#include "testcashservice.h"
#include "testgateway.h"
#include "testlogoserver.h"

#include "authorizationprocess.h"
#include "checkversionprocess.h"
#include "deskwindow.h"
#include "loginwidget.h"
#include "starter.h"

#include "abstractdb.h"
#include "commissionsresult.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "lineeditfieldview.h"
#include "providerlistresult.h"
#include "ratesresult.h"
#include "safexml.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// Written to the settings as main__timerInterval and used again in the floor's waits, so the
// program's tick and the figure it is held against stay equal.
const int TickMs = 50;
// Login and password go to the gateway's operator, the cash service's account, the stored user and
// its hash; a change made in only one of those places would break the sign-in.
const QString Login = QStringLiteral("anna");
const QString Password = QStringLiteral("pw-Anna-7");

// Swallows every Qt log message once main installs it, so that writing log lines does not count in
// the timings. The bench's own lines go through stdio and are not affected.
void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void print(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

// An existing file is replaced, since WriteOnly alone truncates. A short write answers false just
// as a failed open does.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every row and column of the catalogue tables that the operator's providers have, each table read
// once; the rows read.
int bareCatalogue(const QString &file, int userId)
{
    // An empty catalogue gives 0, while a database that does not open or a statement that fails
    // gives -1.
    int rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare_catalogue"));
        db.setDatabaseName(file);
        if (!db.open())
            return -1;
        // Has to begin with the bare column name: the group statement below puts "g." directly
        // before it, which makes "g.providerId IN (...)". Without that prefix the name would be
        // ambiguous wherever two joined tables have it.
        const QString mine = QStringLiteral("providerId IN (SELECT providerId FROM prvUser WHERE userId = %1)").arg(userId);
        const QStringList statements{
            QStringLiteral("SELECT p.*, u.active, u.priority FROM provider p JOIN prvUser u ON u.providerId = p.providerId "
                           "AND u.userId = %1").arg(userId),
            QStringLiteral("SELECT * FROM payField WHERE ") + mine,
            QStringLiteral("SELECT * FROM payFieldVariant WHERE ") + mine,
            QStringLiteral("SELECT * FROM providerPaySchemas WHERE ") + mine,
            QStringLiteral("SELECT * FROM providerTags WHERE ") + mine,
            QStringLiteral("SELECT g.providerId, pg.groupId, pg.name, r.parentGroupId FROM prvGrp g JOIN providerGroup pg "
                           "ON pg.groupId = g.groupId LEFT JOIN grouprel r ON r.groupId = pg.groupId WHERE g.") + mine,
            QStringLiteral("SELECT * FROM rates WHERE userId = %1").arg(userId),
            QStringLiteral("SELECT * FROM commission WHERE userId = %1").arg(userId)};
        for (const QString &text : statements) {
            QSqlQuery query(db);
            // Keeps Qt from caching the rows already passed, which would add work to a read meant
            // to be bare.
            query.setForwardOnly(true);
            if (!query.exec(text))
                return -1;
            // Taken from the result itself, because the SELECT * statements have as many columns
            // as the table has.
            const int columns = query.record().count();
            while (query.next()) {
                // Stepping alone would leave the values unread; value() fetches each one, and the
                // result is dropped on purpose.
                for (int column = 0; column < columns; ++column)
                    query.value(column);
                ++rows;
            }
        }
    }
    // The block above ends first so that the query and the connection object are destroyed; Qt
    // warns that a connection is still in use if it is removed while either of them lives.
    QSqlDatabase::removeDatabase(QStringLiteral("bare_catalogue"));
    return rows;
}

// The tree belongs to the caller's document, so main keeps one document for each answer alive
// while the result classes read the returned element.
QDomElement operationElement(const QString &xml, QDomDocument &doc)
{
    SafeXml::parse(xml, doc);
    return doc.documentElement();
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program's main() does: the zone file is read once, not at every local time.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // Must be set before QApplication is made, which picks its platform plug-in then. A value
    // already in the environment wins, so the run can be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Windows close and open during the sign-in; with Qt's default, closing the last visible one
    // would ask the application to quit in the middle of the measurement.
    app.setQuitOnLastWindowClosed(false);
    qInstallMessageHandler(quiet);
    // Text that is not a number gives 0, not the default of 5000.
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5000;

    ClientFolders folders;
    QString error;
    if (!folders.layOut(error)) {
        print(error);
        return 1;
    }
    TestGateway gateway;
    TestCashService cash;
    TestLogoServer logos;
    if (!gateway.listen() || !cash.listen() || !logos.listen()) {
        print(QStringLiteral("the loopback servers do not listen"));
        return 1;
    }
    // Point 101 and user 7 come back in the cash account, in the stored user and in the bare
    // catalogue read, and have to agree in all of them.
    GatewayOperator op;
    op.pointId = 101;
    op.login = Login;
    op.password = Password;
    op.signType = QStringLiteral("md5");
    op.passPhrase = QStringLiteral("phrase-Anna-7");
    op.userId = 7;
    op.userName = QStringLiteral("Anna Operator");
    op.pointName = QStringLiteral("Point 101");
    op.dealerName = QStringLiteral("Dealer One");
    gateway.addOperator(op);
    cash.setAccount(101, Login, Password);
    cash.setLastCashin(10, 3);
    cash.setLastEncashment(20, 4, 0, 0);

    // One set of pictures serves the logo server, the catalogue answers and the logo folder, so
    // the three hold the same bytes. Provider n is at index n - 1.
    QList<QByteArray> pictures;
    for (int n = 1; n <= count; ++n) {
        pictures << TestLogoServer::picture(n);
        logos.setProviderPicture(QStringLiteral("p%1").arg(n), pictures.last());
    }
    // The list covers only 1 to count; a higher number, such as 100001 with 5000 providers, is
    // drawn on request. The logo folder's group files use pictures 100001 and 100002.
    const CatalogueAnswers answers = CatalogueAnswers::make(count, logos.baseUrl(), [&](int n) {
        return n <= count ? pictures.at(n - 1) : TestLogoServer::picture(n);
    }, 8);
    gateway.setOperationXml(QStringLiteral("provlist"), answers.provlist);
    gateway.setOperationXml(QStringLiteral("commissions"), answers.commissions);
    gateway.setOperationXml(QStringLiteral("rates"), answers.rates);
    // The reply names the running program's own version, so the version check finds nothing newer
    // and the sign-in goes on.
    gateway.setRawReply(QStringLiteral("/upd/versions.xml"), "text/xml",
                        "<versions><version version=\"" + CheckVersionProcess::currentVersion().toLatin1()
                            + "\"><link os=\"linux\" arch=\"32\">http://dl.test/a</link></version></versions>");

    // File and folder names are appended to this path as they are, so it has to end with a
    // separator.
    const QString root = folders.freshWritable();
    if (!folders.seedDatabases(error)) {
        print(error);
        return 1;
    }
    {
        // All addresses point to the loopback servers, and the update address matches the
        // /upd/versions.xml reply set above. This has to be written before Starter is made and
        // started.
        IniSetting settings(root + QStringLiteral("Config.conf"));
        settings.setValueByName(QStringLiteral("uri__gateUrl"), gateway.url());
        settings.setValueByName(QStringLiteral("uri__cashServer"), cash.server());
        settings.setValueByName(QStringLiteral("main__timerInterval"), QString::number(TickMs));
        settings.setValueByName(QStringLiteral("uri__updateUrl"), gateway.url(QStringLiteral("/upd/")));
        settings.setValueByName(QStringLiteral("uri__updateServer"), gateway.url(QString()));
        settings.setValueByName(QStringLiteral("uri__logoServer"), logos.baseUrl());
        settings.setValueByName(QStringLiteral("main__updateProviders"), QStringLiteral("0"));
    }
    // The logo folder in step, as on a desk that signs in every day.
    const QString logoFolder = root + QStringLiteral("logos/");
    QDir().mkpath(logoFolder);
    for (int n = 1; n <= count; ++n)
        writeFile(logoFolder + QStringLiteral("p%1.png").arg(n), pictures.at(n - 1));
    for (int g = 1; g <= 2; ++g)
        writeFile(logoFolder + QStringLiteral("%1.png").arg(g), TestLogoServer::picture(100000 + g));

    auto starter = std::make_unique<Starter>(&app);
    if (!starter->start()) {
        print(QStringLiteral("the program did not start"));
        return 1;
    }
    const QString key = root + QStringLiteral("anna.key");
    // The file is written before userHash is given its path. The hash takes the same login,
    // password and key path that are stored in the user.
    writeFile(key, "md5 key of anna");
    UserInfo user;
    user.userId = 7;
    user.pointId = 101;
    user.login = Login;
    user.password = Password;
    user.passPhrase = op.passPhrase;
    user.signType = QStringLiteral("md5");
    user.privateKey = key;
    user.hash = AuthorizationProcess::userHash(Login, Password, key);
    // Fetched only after start() has succeeded. The operator has to be in the store before the
    // sign-in form is shown.
    const auto store = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    if (!store || !store->addNewUser(user)) {
        print(QStringLiteral("the operator cannot be stored"));
        return 1;
    }
    starter->showLoginForm();
    LoginWidget *form = shown<LoginWidget>();
    if (!form) {
        print(QStringLiteral("no sign-in form"));
        return 1;
    }
    // Typed before the clock starts, so the key events are not part of the sign-in time.
    QTest::keyClicks(form->findChild<LineEditFieldView *>(QStringLiteral("password"))->lineEdit(), Password);

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    // Polls instead of sleeping: each pass handles pending events for about 5 ms at most, then
    // looks for the window again. After 120 s the loop gives up, and the check below tells that
    // case from success.
    while (!shown<DeskWindow>() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double signIn = timer.nsecsElapsed() / 1e6;
    if (!shown<DeskWindow>()) {
        print(QStringLiteral("the main window did not open"));
        return 1;
    }
    // Counted before the floor's updates write to the store again.
    const int providersShown = store->getProviderList(-1).size();

    // The floor, in the same run.
    QDomDocument listDoc, commissionDoc, rateDoc;
    // Parsing and filling the results happen before the timer restarts, so the bulk figure holds
    // only the store's own work.
    ProviderListResult providerList;
    providerList.init(operationElement(answers.provlist, listDoc));
    CommissionsResult commissionResult;
    commissionResult.init(operationElement(answers.commissions, commissionDoc));
    RatesResult rateResult;
    rateResult.init(operationElement(answers.rates, rateDoc));
    timer.restart();
    store->updateGroup(providerList.groups);
    store->updateProvider(providerList.providers, -1);
    store->updateLogos(providerList.logos);
    store->updateCommission(commissionResult.commissions, -1);
    store->updateRates(rateResult.rates, -1);
    const double bulk = timer.nsecsElapsed() / 1e6;
    timer.restart();
    // The time includes listing the folder and opening the files. With 5,000 providers the bench
    // laid out 5,002 files, two of them for groups.
    for (const QFileInfo &info : QDir(logoFolder).entryInfoList(QDir::Files)) {
        QFile file(info.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly)) {
            QCryptographicHash hash(QCryptographicHash::Md5);
            hash.addData(&file);
            hash.result();
        }
    }
    const double md5 = timer.nsecsElapsed() / 1e6;
    timer.restart();
    // Uses a connection of its own on the database file, so the store's code has no part in this
    // figure.
    const int catalogueRows = bareCatalogue(root + QStringLiteral("databases/static.dat"), 7);
    const double catalogue = timer.nsecsElapsed() / 1e6;
    timer.restart();
    // Printed for comparison only; it is not added to the floor.
    store->getProviderList(-1);
    const double storeCatalogue = timer.nsecsElapsed() / 1e6;
    // With a tick of 50 ms this is 100 + 4 x 50 / 2 = 200 ms. The 2.0 keeps the half of an odd
    // product.
    const double waits = 100 + 4 * TickMs / 2.0;
    const double floor = bulk + md5 + catalogue + waits;
    print(QStringLiteral("# sign-in of an operator with %1 providers (%2 in the main window's catalogue), main tick %3 ms")
              .arg(count).arg(providersShown).arg(TickMs));
    print(QStringLiteral("# floor: store bulk update %1 ms + MD5 of the logo files %2 ms + bare catalogue rows (%3) "
                         "%4 ms + fixed waits %5 ms")
              .arg(bulk, 0, 'f', 1).arg(md5, 0, 'f', 1).arg(catalogueRows).arg(catalogue, 0, 'f', 1)
              .arg(waits, 0, 'f', 1));
    print(QStringLiteral("# the store's own read of that catalogue (getProviderList), once more after the sign-in: %1 ms")
              .arg(storeCatalogue, 0, 'f', 1));
    BenchFigure::print(QStringLiteral("sign-in to the main window, %1 providers").arg(count), signIn, floor,
                       QStringLiteral("ms"), QString());

    // A timer of 0 ms fires only once the event loop runs, so quit() is called from inside
    // runApplication.
    QTimer::singleShot(0, starter.get(), &Starter::quit);
    runApplication(30000);
    // Order matters from here: the starter goes while the application object still exists, then
    // deletions left pending by deleteLater() are carried out, as no loop runs any more to do so,
    // and the shared services are released last.
    starter.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Starter::releaseServices();
    return 0;
}
