// bench_identification: three A4 pages at 300 dpi chosen as the document of an identification,
// from "Next" on the page form until the loopback gateway has read the request (the PDF joined,
// Base64, signed, posted), against the same run's floor: the pages decoded into a bare QPdfWriter,
// Base64 of that PDF and a bare post of a body of the request's size to the same gateway. Each the
// best of three; the transport's queue is sent at once (the program's one-second tick is not work).
// Prints figure lines (seconds), and the peak memory above the start beside the PDF's size.
#include "benchfigure.h"
#include "handlerfixture.h"
#include "identificationscheme.h"
#include "pluginsmanager.h"
#include "testgateway.h"

#include "dialogwidget.h"
#include "utillity.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <malloc.h>

namespace {

// Returns the kB value of a row in /proc/self/status, or -1 if the file or the row is missing. key
// has to include the colon: with "VmRSS:" the row "VmRSS: 5120 kB" gives 5120, while without it
// the first word would be the colon and read as 0.
qint64 residentKb(const char *key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &row : status.readAll().split('\n'))
        if (row.startsWith(key))
            return row.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Runs the phase up to three times and returns the shortest time in seconds, while peakBytes keeps
// the largest growth. A failed phase ends the series at once with ok false.
double measure(const std::function<bool()> &phase, qint64 *peakBytes, bool *ok)
{
    double best = 0;
    *peakBytes = 0;
    for (int run = 0; run < 3; ++run) {
        // Hands freed heap pages back to the system. Otherwise a run could reuse memory left by
        // the one before it, and its growth would look smaller.
        malloc_trim(0);
        // Writing 5 here makes Linux reset the peak VmHWM to the current resident size; without it
        // the peak would date from the start of the process.
        QFile clear("/proc/self/clear_refs");
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        // QFile buffers the write, so closing is what sends it to the kernel, and that has to
        // happen before the start value is read.
        clear.close();
        const qint64 start = residentKb("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        *ok = phase();
        const double seconds = clock.nsecsElapsed() / 1e9;
        *peakBytes = qMax(*peakBytes, (residentKb("VmHWM:") - start) * 1024);
        if (!*ok)
            return seconds;
        best = run == 0 ? seconds : qMin(best, seconds);
    }
    return best;
}

// A scanned-looking A4 page at 300 dpi: paper, text lines and a photo block.
QString makePage(const QString &path, int seed)
{
    // 210 by 297 mm at 300 dpi is 2480 by 3508 pixels; at 4 bytes each a decoded page takes about
    // 33 MB.
    QImage page(2480, 3508, QImage::Format_RGB32);
    page.fill(QColor(248, 246, 240));
    QPainter p(&page);
    QFont font = p.font();
    font.setPixelSize(42);
    p.setFont(font);
    for (int line = 0; line < 60; ++line)
        p.drawText(200, 300 + line * 50, QStringLiteral("Line %1 of page %2: series 45 %3 number %4").arg(line).arg(seed).arg(seed * 7).arg(line * 997));
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 500; ++x)
            page.setPixel(1800 + x, 200 + y, qRgb((x * 3 + seed * 40) & 0xFF, (y * 2) & 0xFF, (x + y) & 0xFF));
    p.end();
    return page.save(path, "PNG") ? path : QString();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Finds the button by object name on the form the flow shows now. A missing form or a missing or
// disabled button gives false, so a caller's chain of clicks stops at the first page that is not
// as expected.
bool click(UserFlow *flow, const char *button)
{
    auto *form = qobject_cast<DialogWidget *>(flow->processWidget);
    QPushButton *b = form ? form->findChild<QPushButton *>(QLatin1String(button)) : nullptr;
    if (!b || !b->isEnabled())
        return false;
    b->click();
    return true;
}

QString formName(UserFlow *flow)
{
    return flow->processWidget ? flow->processWidget->objectName() : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared first so that it is destroyed last, after the application and the environment. The
    // variables are set before QApplication, so whatever starts later looks in this directory and
    // not in the user's home.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(home.path())); // no scanner
    QApplication app(argc, argv);
    HandlerFixture::Environment env;
    if (!HandlerFixture::openWith(env, {HandlerFixture::Anna}))
        return 1;
    TestGateway *gateway = env.gateway();
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [&] { env.http()->sendNow(); });
    pump.start(1);

    QStringList pages;
    for (int i = 0; i < 3; ++i)
        pages << makePage(home.filePath(QStringLiteral("page%1.png").arg(i)), i);

    const QString fields = QStringLiteral(
        "<identification><missingfields><text id=\"fname\" title=\"First\" optional=\"false\"/>"
        "<image id=\"photo\" title=\"Photo\" optional=\"true\"/><image id=\"docImage\" title=\"Document\" "
        "optional=\"false\"/></missingfields></identification>");
    const QSharedPointer<QObject> root = PluginsSystem::PluginsManager::instance()->plugin("identification");
    // newInstance makes a separate flow through the meta-object and returns null if the class has
    // no invokable constructor. A plug-in that was not found ends in the same null.
    QScopedPointer<UserFlow> flow(root ? qobject_cast<UserFlow *>(root->metaObject()->newInstance()) : nullptr);
    if (!flow)
        return 1;
    int page = 0;
    // Answers the file question with a path instead of a dialog. The index wraps at 3, so three
    // questions in a run give pages 0, 1 and 2 every time.
    static_cast<IdentificationScheme *>(flow.data())->openFileQuestion =
        [&](QWidget *, const QString &, const QString &) { return pages.at(page++ % 3); };

    qint64 pdfBytes = 0;
    QByteArray lastBody;
    // One run: the pages chosen, then timed from "Next" until the gateway has read the request.
    const auto scheme = [&]() {
        gateway->setOperationScript("identification", {fields, QStringLiteral("<identification><person id=\"P\"/></identification>")});
        flow->setInputData(QVariantMap{{"fname", "Anna"}});
        flow->start();
        if (!waitUntil([&] { return formName(flow.data()) == QLatin1String("inputForm"); }) || !click(flow.data(), "pushButton")
            || !click(flow.data(), "pushButtonRight"))
            return -1.0;
        // Each round presses pushButton, and pushButtonRight follows only in the first two, which
        // leaves the form ready for the timed click below.
        for (int i = 0; i < 3; ++i) {
            if (!click(flow.data(), "pushButton") || (i < 2 && !click(flow.data(), "pushButtonRight")))
                return -1.0;
        }
        // The gateway keeps earlier exchanges, so the run waits for one more than there were
        // before the click.
        const int before = gateway->exchanges().size();
        QElapsedTimer clock;
        clock.start();
        if (!click(flow.data(), "pushButton")
            || !waitUntil([&] { return gateway->exchanges().size() > before; }))
            return -1.0;
        const double seconds = clock.nsecsElapsed() / 1e9;
        lastBody = gateway->exchanges().last().http.body;
        // The clock has been read by now; the flow is only taken on to its result page and closed,
        // ready for the next start().
        waitUntil([&] { return formName(flow.data()) == QLatin1String("resultForm"); });
        click(flow.data(), "pushButton");
        return seconds;
    };
    // Warm-up: the field set is loaded once per object.
    scheme();

    double best = 0;
    qint64 peak = 0;
    bool ok = true;
    // The time measure returns is ignored because it includes choosing the pages; the shortest
    // time from scheme() is kept instead. The memory peak does cover the whole run.
    measure([&] {
        const double s = scheme();
        if (s < 0)
            return false;
        best = best == 0 ? s : qMin(best, s);
        return true;
    }, &peak, &ok);
    if (!ok) {
        std::fprintf(stderr, "the identification run failed\n");
        return 1;
    }

    QNetworkAccessManager network;
    const QString pdfPath = home.filePath("floor.pdf");
    qint64 floorPeak = 0;
    bool floorOk = true;
    const double floor = measure([&] {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        QPainter painter(&writer);
        for (int i = 0; i < 3; ++i) {
            // The writer starts on a first page, so a new one is needed only between images.
            if (i > 0)
                writer.newPage();
            painter.drawImage(painter.viewport(), QImage(pages.at(i)));
        }
        // Ending the painter completes the PDF; read earlier, the file would lack its end.
        painter.end();
        QFile pdf(pdfPath);
        if (!pdf.open(QIODevice::ReadOnly))
            return false;
        // Encoded for its cost alone: the body posted below is the one recorded from the client.
        const QByteArray base64 = pdf.readAll().toBase64();
        pdfBytes = pdf.size();
        if (base64.isEmpty())
            return false;
        // The body the client posted, as it is: the gateway reads the same bytes.
        const QByteArray body = lastBody;
        QNetworkRequest request(QUrl(gateway->url()));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml; charset=utf-8");
        QNetworkReply *reply = network.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        return true;
    }, &floorPeak, &floorOk);

    BenchFigure::print(QStringLiteral("identification, 3 A4 pages at 300 dpi, Next to gateway"), best, floor,
                       QStringLiteral("s"), QStringLiteral("within 1.5x"), 3);
    BenchFigure::print(QStringLiteral("identification peak memory above start"),
                       QStringLiteral("%1 MB").arg(peak / 1048576.0, 0, 'f', 1),
                       QStringLiteral("%1 MB").arg(floorPeak / 1048576.0, 0, 'f', 1), QString(),
                       QStringLiteral("PDF %1 MB, request body %2 MB")
                           .arg(pdfBytes / 1048576.0, 0, 'f', 1)
                           .arg(lastBody.size() / 1048576.0, 0, 'f', 1));
    return 0;
}
