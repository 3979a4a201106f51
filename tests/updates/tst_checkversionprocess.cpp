// The version check through the real "httpmanager" plug-in against version files served by the
// loopback test gateway at the update location. Built for both editions.
#include "checkversionprocess.h"

#include "handlerfixture.h"
#include "testgateway.h"

#include "basewidget.h"
#include "dialogwidget.h"
#include "memoryappender.h"
#include "settingkey.h"
#include "utillity.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QImage>
#include <QPixmap>
#include <QtTest>

using namespace HandlerFixture;

namespace {

#ifdef VELTO_EDITION_MIREL
// FilePath is where the gateway serves the version file, and run() compares the requested path
// with it. Own stands for the running program's version in the rows where nothing newer is
// offered.
const char FilePath[] = "/cashin_files/install/MirelClient/versions.xml";
const char Own[] = "3.1.1";
#else
const char FilePath[] = "/upd/versions.xml";
const char Own[] = "3.2.1";
#endif

// Builds one version element. The required mark and the update location are left out unless given,
// so that rows can also cover their absence. Version and location go in unescaped and must not
// contain XML special characters; only the link is escaped.
QString entry(const QString &version, bool required = false, const QString &location = QString(),
              const QString &link = QStringLiteral("http://dl.test/client.tar"))
{
    QString xml = QStringLiteral("<version version=\"%1\">").arg(version);
    if (required)
        xml += QStringLiteral("<required>1</required>");
    if (!location.isEmpty())
        xml += QStringLiteral("<update_url>%1</update_url>").arg(location);
    xml += QStringLiteral("<link os=\"linux\" arch=\"32\">%1</link></version>").arg(link.toHtmlEscaped());
    return xml;
}

// Keeps the entries in the given order, so a row can place the newest version first or last.
QString versions(const QStringList &entries)
{
    return QStringLiteral("<versions>") + entries.join(QString()) + QStringLiteral("</versions>");
}

} // namespace

// A case hands run() a body for the gateway to serve; run() starts a new check and returns once
// the dialog stops waiting or the flow has finished. The outcome is then read from two places: the
// finished spy holds the result, and the dialog holds the text, icon and buttons when the operator
// has to decide. The gateway, settings and plug-in in env live through all cases, so init() has to
// undo what the previous case left in them.
class TestCheckVersionProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void decision_data();
    void decision();
    void buttons_data();
    void buttons();
    void otherRepliesIgnored();
    void timeout();
    void replyTextsEscaped();
#ifndef VELTO_EDITION_MIREL
    void updateLocationMustBeWeb_data();
    void updateLocationMustBeWeb();
#endif

private:
    // Starts a check that is answered with the body; returns the process (finished or waiting).
    CheckVersionProcess *run(const QByteArray &body, int status = 200);
    // The location as currently stored, read afresh on each call, so a case can see whether the
    // check has replaced it.
    QString updateUrl() const { return env.settings()->valueByName(QStringLiteral("uri__updateUrl")); }
    // The location that init() stores before each case.
    QString base() const { return env.gateway()->url(QStringLiteral("/upd/")); }

    Environment env;
    QScopedPointer<CheckVersionProcess> process;
    // Declared after process, so it is destroyed first, while the object it watches still exists.
    QScopedPointer<QSignalSpy> finished;
};

void TestCheckVersionProcess::initTestCase()
{
    QString error;
    QVERIFY2(env.open(error), qPrintable(error));
    // Shortens the dialog's waiting time, so that timeout() reaches the limit well within the 15
    // seconds that run() allows.
    BaseWidget::setWaitSecondLength(20);
}

void TestCheckVersionProcess::cleanupTestCase()
{
    // The flow goes before the environment it works with is closed.
    process.reset();
    env.close();
}

void TestCheckVersionProcess::init()
{
    // The spy is dropped before the process it watches.
    finished.reset();
    process.reset();
    // A request left by an earlier case (held by the gateway) must not answer this one's.
    env.gateway()->releaseHeld();
    env.http()->clearQueueReply();
    // Request counts start from zero again; otherRepliesIgnored() relies on this when it waits for
    // exactly one exchange.
    env.gateway()->clearExchanges();
    // otherRepliesIgnored() sets a longer value, which must not carry over to the next case.
    BaseWidget::setWaitSecondLength(20);
    // A check may store a new update location, so the starting value is put back each time.
    env.settings()->setValueByName(QStringLiteral("uri__updateUrl"), base());
    env.settings()->setValueByName(QStringLiteral("uri__updateServer"), env.gateway()->url(QString()));
    env.settings()->setValueByName(QStringLiteral("main__informNewVersion"), QStringLiteral("1"));
}

CheckVersionProcess *TestCheckVersionProcess::run(const QByteArray &body, int status)
{
    // 500 is the only status that changes anything; for any other value the body is served as it
    // is.
    if (status == 500)
        env.gateway()->injectFault(GatewayFault::Http500);
    env.gateway()->setRawReply(QLatin1String(FilePath), "text/xml", body);
    process.reset(new CheckVersionProcess);
    // Connected before start(), so that even a flow which finishes at once is counted.
    finished.reset(new QSignalSpy(process.data(), &UserFlow::processFinished));
    const int before = env.gateway()->exchanges().size();
    process->start();
    process->dialog()->show();
    // The reply has been taken once the wait ends or the flow has finished.
    if (!QTest::qWaitFor([&] { return finished->size() > 0 || !process->dialog()->isWaiting(); }, 15000))
        qWarning("the version check took no reply");
    // The path is compared only when exactly one request has arrived. QCOMPARE contains a plain
    // return, which does not compile in a function returning a pointer, hence the lambda called on
    // the spot. A mismatch marks the case as failed, but run() still goes on.
    if (env.gateway()->exchanges().size() == before + 1)
        [&] { QCOMPARE(QString::fromLatin1(env.gateway()->exchanges().last().http.path), QLatin1String(FilePath)); }();
    return process.data();
}

void TestCheckVersionProcess::decision_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("inform");
    QTest::addColumn<int>("result");       // -1: a window waits for the operator
    QTest::addColumn<QString>("text");     // part of the window's text
    const QString own = QLatin1String(Own);
    QTest::newRow("newest is ours") << versions({entry("3.0"), entry(own)}) << "1" << 1 << "";
    // The system name is matched with its case, so "Linux" leaves the entry without a usable link.
    // It is then passed over although it is newer and required, and the check ends with true.
    QTest::newRow("no accepted entry") << versions({entry("9.0", true, QString(), QString()).replace("linux", "Linux")})
                                       << "1" << 1 << "";
    QTest::newRow("empty list") << "<versions/>" << "1" << 1 << "";
    // One newer required entry is enough to open the window, even with informing switched off. The
    // text names the newest version, 9.1, and not the required 9.0.
    QTest::newRow("older required, newest optional") << versions({entry("9.1"), entry("9.0", true)}) << "0" << -1
                                                     << "you need to download new version 9.1";
    QTest::newRow("optional, inform off") << versions({entry("9.0")}) << "0" << 1 << "";
    QTest::newRow("optional, inform on") << versions({entry("9.0")}) << "1" << -1
                                         << "New version 9.0 of program is available";
    // A required entry counts only when it is newer than the program. That leaves 9.0, which is
    // optional and goes unannounced while informing is off.
    QTest::newRow("required but not newer") << versions({entry("1.0", true), entry("9.0")}) << "0" << 1 << "";
    QTest::newRow("root in capitals") << "<VERSIONS>" + entry("9.0") + "</VERSIONS>" << "1" << -1 << "9.0";
    QTest::newRow("other root") << "<list>" + entry("9.0") + "</list>" << "1" << -1 << "Invalid versions format";
    QTest::newRow("not xml") << "versions 9.0" << "1" << -1 << "Invalid versions format";
    // Without the document type this would be the empty list, which passes; its presence alone
    // makes the reply invalid.
    QTest::newRow("document type") << "<!DOCTYPE versions [<!ENTITY a \"aaaa\">]><versions/>" << "1" << -1
                                   << "Invalid versions format";
    // This reply text is a marker that decision() turns into a server fault, not a body to be
    // served.
    QTest::newRow("http 500") << "500" << "1" << -1 << "Download error";
}

void TestCheckVersionProcess::decision()
{
    QFETCH(QString, reply);
    QFETCH(QString, inform);
    QFETCH(int, result);
    QFETCH(QString, text);
    env.settings()->setValueByName(QStringLiteral("main__informNewVersion"), inform);
    CheckVersionProcess *check = reply == QLatin1String("500") ? run(QByteArray(), 500) : run(reply.toUtf8());
    // The flow ended by itself, so the dialog must still show the text and picture of the waiting
    // state: no window was put before the operator.
    if (result >= 0) {
        QCOMPARE(finished->size(), 1);
        QCOMPARE(finished->first().first().toBool(), bool(result));
        QCOMPARE(check->dialog()->getTextLabel()->text(), tr("Checking for new version"));
        QCOMPARE(check->dialog()->icon().toImage(), QPixmap(QStringLiteral(":/forms/wait.png")).toImage());
    } else {
        QCOMPARE(finished->size(), 0);
        QVERIFY(!check->dialog()->isWaiting());
        QVERIFY2(check->dialog()->getTextLabel()->text().contains(text), qPrintable(check->dialog()->getTextLabel()->text()));
        // A failed check is an error that says what to do; a new version is no error.
        const bool failed = text == QLatin1String("Invalid versions format") || text == QLatin1String("Download error");
        QCOMPARE(check->dialog()->informativeText().isEmpty(), !failed);
        if (!failed)
            QCOMPARE(check->dialog()->icon().toImage(), QPixmap(QStringLiteral(":/forms/question.png")).toImage());
    }
    // None of these entries carries an update location, so the stored one must be unchanged.
    QCOMPARE(updateUrl(), base());
}

void TestCheckVersionProcess::buttons_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("buttonText");
    const QString required = versions({entry("9.0", true)});
    const QString optional = versions({entry("9.0")});
    // With a required version or a failed check both buttons end in false. Only "Proceed" on an
    // optional version gives true.
    QTest::newRow("required, main button") << required << "pushButton" << false << "Close";
    QTest::newRow("required, close button") << required << "pushButtonClose" << false << "Close";
    QTest::newRow("optional, proceed") << optional << "pushButton" << true << "Proceed";
    QTest::newRow("optional, close button") << optional << "pushButtonClose" << false << "Proceed";
    QTest::newRow("error, main button") << "<x/>" << "pushButton" << false << "Close";
    QTest::newRow("error, close button") << "<x/>" << "pushButtonClose" << false << "Close";
}

void TestCheckVersionProcess::buttons()
{
    QFETCH(QString, reply);
    QFETCH(QString, button);
    QFETCH(bool, result);
    QFETCH(QString, buttonText);
    CheckVersionProcess *check = run(reply.toUtf8());
    QCOMPARE(finished->size(), 0);
    auto *pushButton = check->dialog()->findChild<QPushButton *>(button);
    QVERIFY(pushButton);
    // The main button's text is checked in the close button rows as well, since it tells which
    // kind of window is open.
    QCOMPARE(check->dialog()->findChild<QPushButton *>(QStringLiteral("pushButton"))->text(), buttonText);
    QTest::mouseClick(pushButton, Qt::LeftButton);
    QCOMPARE(finished->size(), 1);
    QCOMPARE(finished->first().first().toBool(), result);
    // One result per check, however often the operator clicks.
    QTest::mouseClick(pushButton, Qt::LeftButton);
    QCOMPARE(finished->size(), 1);
}

void TestCheckVersionProcess::otherRepliesIgnored()
{
    // The answer comes seconds later; a held connection would be retried by the transport.
    env.gateway()->injectFault(GatewayFault::Delay);
    // With the short value from init() the wait could run out before the replies below are sent.
    BaseWidget::setWaitSecondLength(1000);
    // Started by hand because run() would not return until the wait is over, and this case needs
    // the dialog still waiting.
    process.reset(new CheckVersionProcess);
    finished.reset(new QSignalSpy(process.data(), &UserFlow::processFinished));
    CheckVersionProcess *check = process.data();
    check->start();
    check->dialog()->show();
    // The request has reached the gateway but its answer is held back, so only the replies emitted
    // below can end the wait.
    QTRY_COMPARE_WITH_TIMEOUT(env.gateway()->exchanges().size(), 1, 10000);
    QVERIFY(check->dialog()->isWaiting());
    // The body is a valid version list that would finish the check, so only the command can be the
    // reason for ignoring it.
    Command other = Utillity::comUpdLogos(QStringLiteral("other"));
    emit env.http()->queryReplyRecived(other, QStringLiteral("<versions/>"), 77, false);
    QVERIFY(check->dialog()->isWaiting());
    QCOMPARE(finished->size(), 0);
    Command version;
    version.type = static_cast<CommandType::TypeId>(26);
    emit env.http()->queryReplyRecived(version, versions({entry("9.0", true)}), 78, false);
    QVERIFY(!check->dialog()->isWaiting());
    QVERIFY(check->dialog()->getTextLabel()->text().contains(QStringLiteral("you need to download")));
    // Only the first matching reply is taken.
    emit env.http()->queryReplyRecived(version, QStringLiteral("<versions/>"), 79, false);
    QCOMPARE(finished->size(), 0);
    env.gateway()->releaseHeld();
}

void TestCheckVersionProcess::timeout()
{
    env.gateway()->injectFault(GatewayFault::Delay);
    // With the answer delayed, run() returns because the dialog's wait runs out, not because a
    // reply came.
    CheckVersionProcess *check = run(versions({entry("9.0", true)}).toUtf8());
    QCOMPARE(check->dialog()->getTextLabel()->text(), QStringLiteral("Operation timeout error"));
    QCOMPARE(check->dialog()->findChild<QPushButton *>(QStringLiteral("pushButton"))->text(), QStringLiteral("Close"));
    // A reply after the limit is not taken.
    Command version;
    version.type = static_cast<CommandType::TypeId>(26);
    // This version would open the window for an optional update if it were taken, so the unchanged
    // text shows that the reply came too late.
    emit env.http()->queryReplyRecived(version, versions({entry("9.0")}), 80, false);
    QCOMPARE(check->dialog()->getTextLabel()->text(), QStringLiteral("Operation timeout error"));
    QTest::mouseClick(check->dialog()->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QCOMPARE(finished->size(), 1);
    QCOMPARE(finished->first().first().toBool(), false);
    env.gateway()->releaseHeld();
}

void TestCheckVersionProcess::replyTextsEscaped()
{
    // Escaped once for the XML attribute below, so the parser hands the flow the raw markup again.
    // The window must escape it a second time for its rich text.
    const QString hostile = QStringLiteral("9.0<img src=x onerror=alert(1)>");
    QString xml = QStringLiteral("<versions><version version=\"%1\"><required>1</required>"
                                 "<link os=\"linux\" arch=\"32\">javascript:alert(1)</link>"
                                 "<link os=\"linux\" arch=\"32\">file:///etc/passwd</link>"
                                 "<link os=\"linux\" arch=\"32\">http://dl.test/a?x=1&amp;y=2</link>"
                                 "</version></versions>").arg(hostile.toHtmlEscaped());
    // Of the three links only the http one may reach the window; the other two carry schemes that
    // are not for the web.
    CheckVersionProcess *check = run(xml.toUtf8());
    const QString text = check->dialog()->getTextLabel()->text();
    QVERIFY2(!text.contains(QLatin1String("<img")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("9.0&lt;img src=x onerror=alert(1)&gt;")));
    QVERIFY2(!text.contains(QLatin1String("javascript:")), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("file:")));
    // The "&amp;" in the XML is read as "&" and must be written as "&amp;" again, both in the
    // address and in the visible text.
    QVERIFY(text.contains(QStringLiteral("<a href=\"http://dl.test/a?x=1&amp;y=2\">http://dl.test/a?x=1&amp;y=2</a><br>")));
    // The label opens a clicked link by itself, which is why the schemes let into its text matter.
    QVERIFY(check->dialog()->getTextLabel()->openExternalLinks());
#ifdef VELTO_EDITION_MIREL
    QVERIFY(text.contains(env.gateway()->url(QStringLiteral("/cashin_files/install/MirelClient/changelog.txt"))));
#else
    // Here the change log address is built from the stored update location; the other edition
    // expects it in the folder of its version file.
    QVERIFY(text.contains(QStringLiteral("change log <a href=\"%1changelog.txt\">").arg(base())));
#endif
}

#ifndef VELTO_EDITION_MIREL
void TestCheckVersionProcess::updateLocationMustBeWeb_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("inform");
    QTest::addColumn<QString>("stored");     // "" keeps the old location
    // A location in the newest entry replaces the stored one, and the window opened by the same
    // check already links to it.
    QTest::newRow("newest carries one, window links it") << versions({entry("9.0", false, "http://new.test/u/")})
                                                         << "1" << "http://new.test/u/";
    QTest::newRow("inform off still stores it") << versions({entry("9.0", false, "https://new.test/u/")}) << "0"
                                                << "https://new.test/u/";
    // Only the newest entry's location counts: 9.0 has none, so the one given with 8.0 is not
    // used.
    QTest::newRow("not the newest's") << versions({entry("9.0"), entry("8.0", false, "http://old.test/")}) << "0"
                                      << "";
    // Nothing newer is offered, so the location is left alone although it is a proper web address.
    QTest::newRow("newest is ours") << versions({entry(QLatin1String(Own), false, "http://new.test/")}) << "0" << "";
    // This row and the next two carry no full http or https address. The update is still
    // announced, but with the old location.
    QTest::newRow("a local file") << versions({entry("9.0", false, "file:///tmp/")}) << "1" << "";
    QTest::newRow("a script") << versions({entry("9.0", false, "javascript:alert(1)//")}) << "1" << "";
    QTest::newRow("relative") << versions({entry("9.0", false, "../other/")}) << "1" << "";
}

void TestCheckVersionProcess::updateLocationMustBeWeb()
{
    QFETCH(QString, reply);
    QFETCH(QString, inform);
    QFETCH(QString, stored);
    env.settings()->setValueByName(QStringLiteral("main__informNewVersion"), inform);
    CheckVersionProcess *check = run(reply.toUtf8());
    const QString expected = stored.isEmpty() ? base() : stored;
    QCOMPARE(updateUrl(), expected);
    // With informing off the flow finishes without a window, so there is a link to check only when
    // it has not finished.
    if (finished->isEmpty())
        QVERIFY2(check->dialog()->getTextLabel()->text().contains(
                     QStringLiteral("<a href=\"%1changelog.txt\">").arg(expected)),
                 qPrintable(check->dialog()->getTextLabel()->text()));
}
#endif

// The dialogs are widgets, so this test needs the full application object that QTEST_MAIN creates.
QTEST_MAIN(TestCheckVersionProcess)
#include "tst_checkversionprocess.moc"
