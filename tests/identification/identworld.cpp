/*
 * Builds the surroundings of one identification test: environment variables that point into
 * temporary folders, an opened fixture environment with a fast send timer, and configuration files
 * for a simulated scanner. The environment has to be prepared once before a world is opened, while
 * the scanner's files can be rewritten between scans. The Gate functions are separate string
 * builders, whose results nest: person elements go into a findperson reply, field elements into an
 * identification reply.
 */
#include "identworld.h"

#include "utillity.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

void IdentWorld::prepareProcess(const QTemporaryDir &home, const QTemporaryDir &saneConfig)
{
    qputenv("HOME", QFile::encodeName(home.path()));
    // Set as well as HOME, because a value inherited from the session would take precedence over
    // the one derived from HOME.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    // Ours alone: no trailing colon, so the system's folders are not searched.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(saneConfig.path()));
    configureScanner(saneConfig.path(), {});
}

bool IdentWorld::open(QString &error)
{
    if (!HandlerFixture::openWith(env, {HandlerFixture::Anna})) {
        error = QStringLiteral("the handler's world did not open");
        return false;
    }
    m_pump.setInterval(50);
    // The timer is declared after env and so destroyed before it; no tick can reach a transport
    // that is gone.
    QObject::connect(&m_pump, &QTimer::timeout, [this] { env.http()->sendNow(); });
    m_pump.start();
    return true;
}

QString IdentWorld::documents()
{
    return Utillity::getWritablePath() + QStringLiteral("documents");
}

QStringList IdentWorld::documentFiles()
{
    return QDir(documents()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

int IdentWorld::pdfPages(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    // A pdfinfo that cannot be started also ends up here, since waitForFinished() then returns
    // false.
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return -1;
    // The multiline option lets ^ match at the start of a line inside the output: "Pages:   3"
    // gives 3.
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void IdentWorld::configureScanner(const QString &folder, const QStringList &lines, bool withBackend)
{
    QFile dll(folder + QStringLiteral("/dll.conf"));
    // Without the backend the file is left empty, so it names no backend to load and a scan finds
    // no device.
    if (dll.open(QIODevice::WriteOnly | QIODevice::Truncate))
        dll.write(withBackend ? "test\n" : "");
    QFile conf(folder + QStringLiteral("/test.conf"));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The corners are in millimetres: 30 by 20 at 50 dpi is about 59 by 39 pixels, which keeps
    // scans quick.
    QStringList all = {"number_of_devices 1", "resolution_min 1.0", "resolution_max 1200.0", "resolution_quant 1.0",
                       "resolution 50.0", "geometry_min 0.0", "geometry_max 300.0", "geometry_quant 1.0",
                       "tl_x 0.0", "tl_y 0.0", "br_x 30.0", "br_y 20.0", "mode Color", "depth 8",
                       "test-picture \"Color pattern\""};
    all << lines;
    conf.write(all.join(QLatin1Char('\n')).toUtf8() + '\n');
}

namespace Gate {

QString identification(const QStringList &fieldElements, const QString &personId)
{
    // The elements are inserted as ready XML, without escaping.
    QString xml = QStringLiteral("<identification><missingfields>") + fieldElements.join(QString())
                  + QStringLiteral("</missingfields>");
    if (!personId.isEmpty())
        xml += QStringLiteral("<person id=\"%1\"/>").arg(personId);
    return xml + QStringLiteral("</identification>");
}

QString field(const QString &type, const QString &id, const QString &title, bool required, const QString &extra)
{
    // The attribute is the reverse of the argument: a required field is written as
    // optional="false".
    return QStringLiteral("<%1 id=\"%2\" title=\"%3\" optional=\"%4\" %5/>")
        .arg(type, id, title, required ? QStringLiteral("false") : QStringLiteral("true"), extra);
}

QString person(const QString &id, const QString &first, const QString &middle, const QString &last,
               const QString &level)
{
    return QStringLiteral("<person id=\"%1\" firstname=\"%2\" middlename=\"%3\" lastname=\"%4\" phone=\"79990000000\" "
                          "idenlevel=\"%5\"/>")
        .arg(id, first, middle, last, level);
}

QString findPerson(const QStringList &persons)
{
    // An empty list still gives a findperson element, which is a valid answer that nobody was
    // found.
    return QStringLiteral("<findperson>") + persons.join(QString()) + QStringLiteral("</findperson>");
}

} // namespace Gate
