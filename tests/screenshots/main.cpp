// screenshots <folder> [name...]: renders the registered windows (all, or those named) into
// <folder>/<name>.png under the offscreen platform. screenshots --list prints the names.
// SCREENSHOTS_LANGUAGE=ru renders them under the build's translation of that language ("en", the
// language of the source texts, needs none).
#include "scenelanguage.h"
#include "sceneregistry.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>
#include <QTranslator>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--list")) {
        for (const auto &scene : SceneRegistry::scenes())
            out << scene.first << '\n';
        return 0;
    }
    if (arguments.isEmpty()) {
        err << "usage: screenshots <folder> [name...] | --list\n";
        return 2;
    }
    QTranslator translator;
    const QString language = sceneLanguage();
    if (language != QLatin1String("en")) {
        if (!translator.load(QStringLiteral(VELTO_LANGUAGE_DIR "/lang_") + language)) {
            err << "no translation " << language << " in " << VELTO_LANGUAGE_DIR << '\n';
            return 2;
        }
        QCoreApplication::installTranslator(&translator);
    }
    const QString folder = arguments.takeFirst();
    if (!QDir().mkpath(folder)) {
        err << "cannot create " << folder << '\n';
        return 1;
    }

    int failures = 0;
    for (const auto &scene : SceneRegistry::scenes()) {
        if (!arguments.isEmpty() && !arguments.contains(scene.first))
            continue;
        QWidget *window = scene.second();
        window->show();
        window->adjustSize();
        QApplication::processEvents();
        const QString file = QDir(folder).filePath(scene.first + ".png");
        if (!window->grab().save(file)) {
            err << "cannot write " << file << '\n';
            ++failures;
        } else {
            out << file << '\n';
        }
        delete window;
        QApplication::processEvents();
    }
    return failures == 0 ? 0 : 1;
}
