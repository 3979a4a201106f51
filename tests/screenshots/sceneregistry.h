// The windows the screenshot program renders: each is a name (the PNG's file name) and a function
// that builds the window with demo data, ready to show.
//
// Adding windows: make a file scenes_<area>.cpp, list it in SCENE_SOURCES of this folder's
// CMakeLists.txt, and register each window at namespace scope:
//
//     static const bool registered = SceneRegistry::add("area_window", [] {
//         auto *window = new SomeWindow;
//         ... demo data ...
//         return window;
//     });
//
// The program owns and deletes what the function returns. Names are unique; tst_screenshots lists
// the names it insists on.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;

using SceneFactory = std::function<QWidget *()>;

class SceneRegistry
{
public:
    // Always true, so that a scene file can register from a static initialiser.
    static bool add(const QString &name, const SceneFactory &factory);
    // In name order.
    static QList<QPair<QString, SceneFactory>> scenes();
};
