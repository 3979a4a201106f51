// Times the pay-out scheme's handling of a find answer of 5,000 transfers with 6 recipient
// attributes each, from the reply reaching the scheme (parse, display texts through the real
// store, the checks) up to its asking for the phone check, against the floor: a bare
// QDomDocument::setContent of the same answer plus one getFieldVariantValue per distinct value.
//
//   bench_transfers [transfers]
#include "abstractdb.h"
#include "abstractpaymentprocess.h"
#include "benchfigure.h"
#include "commandtype.h"
#include "dialogwidget.h"
#include "formdriver.h"
#include "response.h"
#include "schemeworld.h"
#include "pluginsmanager.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QLabel>
#include <QMetaObject>
#include <QSet>

#include <algorithm>
#include <cstdio>

using SchemeWorld::makeProvider;
using SchemeWorld::textField;

namespace {

// Drops every Qt message, so that writing log lines takes no part of the timed stretches. The
// bench's own failures go to stderr through fprintf and still show.
void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Builds the transfers from the index alone, so every run with the same count gets the same text.
// For i = 7 that is id T-7, amount 107.50, document type 23, document number 451000007 and the
// values c1, k7, g1 and r3. Only the id and the document number differ in every transfer; the
// other values repeat in short cycles.
QString answer(int count)
{
    QString xml = QStringLiteral("<moneytransfers>");
    for (int i = 0; i < count; ++i) {
        xml += QStringLiteral("<moneyTransfer id=\"T-%1\" code=\"created\"><amount currency=\"643\" fee=\"10\">%2.50"
                              "</amount><recipient Fname=\"Ivan\" Lname=\"Petrov\" Mname=\"Sergeevich\" "
                              "Birthday=\"1980-01-01\">"
                              "<attribute type=\"DocumentType\" value=\"%3\" title=\"Document\"/>"
                              "<attribute type=\"DocumentNumber\" value=\"45%4\" title=\"Number\"/>"
                              "<attribute type=\"Citizenship\" value=\"c%5\" title=\"Citizenship\"/>"
                              "<attribute type=\"Country\" value=\"k%6\" title=\"Country\"/>"
                              "<attribute type=\"Gender\" value=\"g%7\" title=\"Gender\"/>"
                              "<attribute type=\"Resident\" value=\"r%8\" title=\"Resident\"/>"
                              "</recipient></moneyTransfer>")
                   .arg(i)
                   .arg(100 + i % 900)
                   .arg(21 + i % 5)
                   .arg(1000000 + i)
                   .arg(i % 3)
                   .arg(i % 10)
                   .arg(i % 2)
                   .arg(i % 4);
    }
    return xml + QStringLiteral("</moneytransfers>");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    // Text that is not a number reads as 0, which makes an answer without transfers.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;

    SchemeWorld::World world;
    QString error;
    if (!world.open(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Far more cash than any one generated transfer, whose amounts run from 100.50 to 999.50.
    world.store()->registerCashIn(1000000, QStringLiteral("inspector"), 0, world.userId());
    FieldList fields;
    fields.append(textField(QStringLiteral("number"), QStringLiteral("Number"), QString(), false));
    fields.append(textField(QStringLiteral("code"), QStringLiteral("Code"), QString(), false));
    const Provider provider = makeProvider(QStringLiteral("grant"), QStringLiteral("Grant"),
                                           QStringLiteral("grantmoneytransfer"), fields, 0, 0, 0, 0, 75000, false);
    world.addProvider(provider);

    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    manager->loadPlugins();
    // The cast gives null for a null pointer as well as for a plugin of another type, so the one
    // test below covers both.
    const auto process = manager->plugin(QStringLiteral("grantmoneytransfer")).dynamicCast<AbstractPaymentProcess>();
    if (!process) {
        std::fprintf(stderr, "no pay-out scheme\n");
        return 1;
    }
    process->setUserId(world.userId());
    // The same currency code as in the generated amounts.
    process->setUserCurrencyId(643);
    process->setProvider(provider);
    QElapsedTimer clock;
    // A negative value means that the scheme has not asked for the phone check.
    qint64 handled = -1;
    // Connected without a context object, the lambda runs inside the emit itself, so the clock is
    // read at that moment and the rest of the scheme's call is not counted.
    QObject::connect(process.data(), &UserFlow::createSubProcess, [&] { handled = clock.nsecsElapsed(); });

    // Built once, before the rounds, so that making the text is never timed. The floor parses this
    // part alone; the scheme gets it inside the response envelope.
    const QString xml = answer(count);
    const QString reply = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><response guid=\"g\">"
                                         "<signature>s</signature><result code=\"Success\" fatal=\"false\">ok</result>")
                          + xml + QStringLiteral("</response>");
    QList<double> ours;
    QList<double> floors;
    for (int round = 0; round < 5; ++round) {
        // The scheme's own flow up to the queued find.
        process->start();
        // Fetched after start() in each round, so no form of an earlier round is used.
        QWidget *form = process->processWidget;
        FormDriver::typeField(form, QStringLiteral("number"), QStringLiteral("123456789"));
        FormDriver::typeField(form, QStringLiteral("phone"), QStringLiteral("79161234567"));
        FormDriver::typeField(form, QStringLiteral("fname"), QStringLiteral("Ivan"));
        FormDriver::typeField(form, QStringLiteral("lname"), QStringLiteral("Petrov"));
        FormDriver::click(FormDriver::button(form, QStringLiteral("pushButton")));
        // The click has queued the find with the typed number as its params. Earlier rounds leave
        // rows with the same params, so the newest is taken, and rowid decides between equal post
        // dates. The scheme is handed this id together with the reply.
        const QString id = world.env()
                               .value(QStringLiteral("command"), QStringLiteral("SELECT id FROM commandQueue WHERE params = ? "
                                                                             "ORDER BY postDate DESC, rowid DESC LIMIT 1"),
                                      {QStringLiteral("123456789")})
                               .toString();
        auto *response = new Response;
        // Runs before the clock starts, so its cost stays out of the figure.
        if (!response->init(CommandType::FindMoneyTransfer, reply)) {
            std::fprintf(stderr, "reply not read: %s\n", qPrintable(response->errorString()));
            return 1;
        }
        // Without this reset a round that never reaches the phone check would pass with the time
        // of the round before.
        handled = -1;
        clock.start();
        // The process lives in this thread, so the slot is called directly and has returned before
        // handled is tested.
        QMetaObject::invokeMethod(process.data(), "checkCommandResponse", Q_ARG(QString, id), Q_ARG(Response *, response));
        if (handled < 0) {
            // When the scheme stopped at a dialog instead, its text tells why; any other widget
            // casts to null and prints as empty.
            auto *shown = qobject_cast<DialogWidget *>(process->processWidget);
            std::fprintf(stderr, "no phone check asked for (command '%s'): %s\n", qPrintable(id),
                         shown ? qPrintable(shown->getTextLabel()->text()) : "");
            return 1;
        }
        ours << handled / 1e6;
        // Ends the flow, so that the next round can start it from the beginning.
        process->stop();

        // The floor is timed in the same round as the scheme, so both meet much the same load on
        // the machine.
        clock.start();
        QDomDocument document;
        document.setContent(xml);
        // Each value is looked up once however often it occurs: 5,000 transfers carry 30,000
        // attributes but only 5,024 distinct values, 5,000 document numbers and 24 others.
        QSet<QString> distinct;
        const QDomNodeList attributes = document.elementsByTagName(QStringLiteral("attribute"));
        for (int i = 0; i < attributes.size(); ++i)
            distinct.insert(attributes.at(i).toElement().attribute(QStringLiteral("value")));
        for (const QString &value : distinct)
            world.store()->getFieldVariantValue(provider.providerId, value);
        floors << clock.nsecsElapsed() / 1e6;
    }
    // After sorting, index 2 of the five is the median, so one slow round does not move the
    // figure: 41, 42, 44, 60 and 90 ms give 44. The lists are sorted apart, so the two medians may
    // come from different rounds.
    std::sort(ours.begin(), ours.end());
    std::sort(floors.begin(), floors.end());
    BenchFigure::print(QStringLiteral("find answer of %1 transfers to the phone check").arg(count), ours.at(2),
                       floors.at(2), QStringLiteral("ms"), QStringLiteral("within 3x, under 500 ms"));
    world.close();
    return 0;
}
