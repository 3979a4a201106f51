// The windows the screenshot program renders: each is a name (the PNG's file name), what the
// window must show for the picture to count, and a function that builds the window with demo data,
// ready to show.
//
// Adding windows: make a file scenes_<area>.cpp, list it in SCENE_SOURCES of this folder's
// CMakeLists.txt, and register each window at namespace scope:
//
//     static const bool registered = SceneRegistry::add("area_window", {"formObjectName", "a text"}, [] {
//         auto *window = new SomeWindow;
//         ... demo data ...
//         return window;
//     });
//
// The program renders each scene in a process of its own, so a scene may change the registry, the
// settings and the data folder freely. The program owns and deletes what the function returns.
// What every scene of a run would make alike and at length (a large demo store) may be made once in
// sceneSharedFolder(), each scene working on a copy of its own.
// Names are unique; tst_screenshots lists the names it insists on.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A folder the scene processes of one run share; empty when a scene runs on its own.
inline QString sceneSharedFolder()
{
    return qEnvironmentVariable("SCREENSHOTS_SHARED");
}

using SceneFactory = std::function<QWidget *()>;

// What a window must show: a visible widget of this object name (the window itself counts) and, when
// given, a visible label, button, editor or text view whose text holds `text`; rendered in Russian,
// `russianText` instead (none given: only the window is checked).
struct SceneExpectation
{
    QString objectName;
    QString text = {};
    QString russianText = {};
};

struct Scene
{
    QString name;
    SceneExpectation expected;
    SceneFactory factory;
    // The skin the scene is rendered under whatever the run's skin; empty: the run's.
    QString skin;
};

class SceneRegistry
{
public:
    // Always true, so that a scene file can register from a static initialiser.
    static bool add(const QString &name, const SceneExpectation &expected, const SceneFactory &factory);
    // One scene per skin, named name + "_" + the skin, each rendered under its skin.
    static bool addSkinned(const QString &name, const SceneExpectation &expected, const SceneFactory &factory);
    // In name order.
    static QList<Scene> scenes();
    // The scene of a name; null when there is none.
    static const Scene *find(const QString &name);
    // The program's skins: "win8", "new", "dark".
    static QStringList skins();
};
