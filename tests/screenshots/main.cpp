// screenshots [--skin win8|new|dark] [--jobs n] <folder> [name...]: renders the registered windows (all,
// or those named) into <folder>/<name>.png under the offscreen platform. Each scene runs in a process
// of its own with a fresh data folder, so that no store, registry entry or setting of one scene
// reaches another, on a screen of 1920 x 1200 that leaves every window its own size. A scene that
// does not show what it is named for, is squeezed below its size, or shows a text, button or cell
// cut short without an ellipsis, fails the run (exit code 1); its picture is written all the same,
// to look at. --skin renders the scenes under that skin the way
// the program applies one; scenes named for a skin keep theirs. screenshots --list prints the names.
// SCREENSHOTS_LANGUAGE=ru renders them under the build's translation of that language; the default,
// "en", under the English one, as the program loads it (it turns the texts written in Russian in the
// sources into English).
#include "scenecheck.h"
#include "scenelanguage.h"
#include "sceneregistry.h"
#include "sceneskin.h"

#include "pagepreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#ifdef SCREENSHOTS_LARGE_SCREEN
#include <qpa/qwindowsysteminterface.h>
#endif

#include <algorithm>

namespace {

const QSize ScreenSize(1920, 1200);
// A scene that runs longer has hung.
constexpr int SceneTimeoutMs = 180000;

struct Options
{
    QString skin;
    int jobs = qBound(1, QThread::idealThreadCount() / 2, 4);
    QString folder;
    QStringList names;
    QString scene; // set in the process that renders one scene
    bool list = false;
};

bool parse(int argc, char *argv[], Options &options, QString &error)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--list")) {
            options.list = true;
            return true;
        }
        if (arguments.isEmpty()) {
            error = option + QStringLiteral(" needs a value");
            return false;
        }
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--skin")) {
            if (!SceneRegistry::skins().contains(value)) {
                error = QStringLiteral("unknown skin ") + value;
                return false;
            }
            options.skin = value;
        } else if (option == QLatin1String("--jobs")) {
            options.jobs = qMax(1, value.toInt());
        } else if (option == QLatin1String("--scene")) {
            options.scene = value;
        } else {
            error = QStringLiteral("unknown option ") + option;
            return false;
        }
    }
    if (arguments.isEmpty()) {
        error = QStringLiteral("no folder");
        return false;
    }
    options.folder = QDir(arguments.takeFirst()).absolutePath();
    options.names = arguments;
    for (const QString &name : options.names) {
        if (!SceneRegistry::find(name)) {
            error = QStringLiteral("unknown scene ") + name;
            return false;
        }
    }
    return true;
}

// The offscreen platform's only screen is 800 x 600, and windows are sized against it: a window
// adjusts to at most two thirds of the screen.
void enlargeScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
#ifdef SCREENSHOTS_LARGE_SCREEN
    const QRect geometry(QPoint(0, 0), ScreenSize);
    QWindowSystemInterface::handleScreenGeometryChange(screen, geometry, geometry);
    QWindowSystemInterface::flushWindowSystemEvents();
#endif
    if (screen->geometry().size() != ScreenSize)
        QTextStream(stderr) << "screenshots: the screen stays " << screen->geometry().width() << " x "
                            << screen->geometry().height() << " (built without Qt's private GUI headers)\n";
}

// In the scene's own process: the window built, shown, checked and written. Answers on stdout with
// "file <path>" and, for a scene that fails its check, "fail <what>".
int renderScene(const Options &options)
{
    QTextStream out(stdout);
    const Scene *scene = SceneRegistry::find(options.scene);
    if (!scene) {
        out << "fail unknown scene\n";
        return 1;
    }
    enlargeScreen();
    const QString skin = scene->skin.isEmpty() ? options.skin : scene->skin;
    if (!skin.isEmpty() && !SceneSkin::apply(skin)) {
        out << "fail no skin " << skin << '\n';
        return 1;
    }
    QPointer<QWidget> window = scene->factory();
    window->show();
    // Layouts settle through their own events, one nesting level per pass: the window takes its
    // size again until it has kept it for a few passes.
    const auto settle = [&window] {
        int kept = 0;
        for (int round = 0; round < 20 && kept < 3; ++round) {
            const QSize before = window->size();
            window->adjustSize();
            QApplication::processEvents();
            kept = window->size() == before ? kept + 1 : 0;
        }
    };
    settle();
    // Previews draw a PDF's page on the side; the window takes its size again with the page.
    QElapsedTimer clock;
    clock.start();
    const auto drawing = [&] {
        const auto previews = window->findChildren<PagePreview *>();
        return std::any_of(previews.cbegin(), previews.cend(), [](PagePreview *p) { return p->isLoading(); });
    };
    while (window && drawing() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // A page drawn while the window settled the first time asks for its room only now.
    settle();
    // The texts a scene expects are the source texts; in Russian, the Russian text it names, if any.
    SceneExpectation expected = scene->expected;
    if (sceneLanguage() == QLatin1String("ru"))
        expected.text = expected.russianText;
    else if (sceneLanguage() != QLatin1String("en"))
        expected.text.clear();
    QString fault = SceneCheck::missing(window, expected);
    if (fault.isEmpty())
        fault = SceneCheck::squeezed(window);
    if (fault.isEmpty())
        fault = SceneCheck::cut(window);
    const QString file = QDir(options.folder).filePath(scene->name + QStringLiteral(".png"));
    const bool written = window->grab().save(file);
    delete window.data();
    QApplication::processEvents();
    if (written)
        out << "file " << file << '\n';
    else
        out << "fail cannot write " << file << '\n';
    if (!fault.isEmpty())
        out << "fail " << fault << '\n';
    return written && fault.isEmpty() ? 0 : 1;
}

// Where a scene's error output says why it failed without a word of its own: a sanitizer's report
// at its exit, else the last lines.
int reportHead(const QStringList &log)
{
    for (int i = 0; i < log.size(); ++i) {
        const QString &line = log.at(i);
        if (line.contains(QLatin1String("runtime error"))
            || (line.contains(QLatin1String("ERROR: ")) && line.contains(QLatin1String("Sanitizer"))))
            return i;
    }
    return qMax(0, log.size() - 15);
}

// One child process per scene, `jobs` at a time; each written file on stdout, each failure on stderr.
int renderAll(const Options &options)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList queue = options.names;
    if (queue.isEmpty()) {
        for (const Scene &scene : SceneRegistry::scenes())
            queue << scene.name;
    }
    // What the scenes make once for the whole run (sceneregistry.h).
    QTemporaryDir shared;
    if (!shared.isValid()) {
        err << "screenshots: no temporary folder\n";
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SCREENSHOTS_SHARED"), shared.path());
    int running = 0;
    int failures = 0;
    QEventLoop loop;
    std::function<void()> startNext = [&] {
        while (running < options.jobs && !queue.isEmpty()) {
            const QString name = queue.takeFirst();
            auto *child = new QProcess;
            child->setProcessEnvironment(environment);
            QStringList arguments{QStringLiteral("--scene"), name};
            if (!options.skin.isEmpty())
                arguments << QStringLiteral("--skin") << options.skin;
            arguments << options.folder;
            auto *timer = new QTimer(child);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, child, &QProcess::kill);
            QObject::connect(child, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), child,
                             [&, child, name](int code, QProcess::ExitStatus status) {
                                 bool failed = status != QProcess::NormalExit || code != 0;
                                 bool said = false;
                                 const QStringList lines = QString::fromLocal8Bit(child->readAllStandardOutput())
                                                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                                 for (const QString &line : lines) {
                                     if (line.startsWith(QLatin1String("file "))) {
                                         out << line.mid(5) << '\n';
                                     } else if (line.startsWith(QLatin1String("fail "))) {
                                         err << name << ": " << line.mid(5) << '\n';
                                         said = true;
                                     }
                                 }
                                 const QStringList log = QString::fromLocal8Bit(child->readAllStandardError())
                                                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                                 if (status != QProcess::NormalExit) {
                                     err << name << ": crashed or hung; the end of its output:\n";
                                     for (const QString &line : log.mid(qMax(0, log.size() - 15)))
                                         err << "    " << line << '\n';
                                 } else if (failed && !said) {
                                     err << name << ": ended with code " << code << "; its output from there:\n";
                                     for (const QString &line : log.mid(reportHead(log), 40))
                                         err << "    " << line << '\n';
                                 }
                                 out.flush();
                                 err.flush();
                                 failures += failed ? 1 : 0;
                                 --running;
                                 child->deleteLater();
                                 startNext();
                             });
            ++running;
            child->start(QCoreApplication::applicationFilePath(), arguments);
            timer->start(SceneTimeoutMs);
        }
        if (running == 0)
            loop.quit();
    };
    QTimer::singleShot(0, &loop, startNext);
    loop.exec();
    if (failures > 0)
        err << failures << " scene(s) failed\n";
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    QString error;
    if (!parse(argc, argv, options, error)) {
        QTextStream(stderr) << "screenshots: " << error << "\n"
                            << "usage: screenshots [--skin win8|new|dark] [--jobs n] <folder> [name...] | --list\n";
        return 2;
    }
    if (options.list) {
        QTextStream out(stdout);
        for (const Scene &scene : SceneRegistry::scenes())
            out << scene.name << '\n';
        return 0;
    }
    if (!QDir().mkpath(options.folder)) {
        QTextStream(stderr) << "screenshots: cannot create " << options.folder << '\n';
        return 1;
    }
    if (options.scene.isEmpty()) {
        QCoreApplication app(argc, argv);
        return renderAll(options);
    }

    // The scene's own data: the writable path, settings and the current folder of the stores.
    QTemporaryDir data;
    if (!data.isValid()) {
        QTextStream(stdout) << "fail no temporary folder\n";
        return 1;
    }
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(data.filePath(QString::fromLatin1(variable).toLower())));
    QDir::setCurrent(data.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTranslator translator;
    const QString language = sceneLanguage();
    if (!translator.load(QStringLiteral(VELTO_LANGUAGE_DIR "/lang_") + language)) {
        QTextStream(stdout) << "fail no translation " << language << " in " << VELTO_LANGUAGE_DIR << '\n';
        return 1;
    }
    QCoreApplication::installTranslator(&translator);
    return renderScene(options);
}
