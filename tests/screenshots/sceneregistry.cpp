/*
 * Keeps the scenes in one map keyed by name, which the scene files fill and the lookups read. The
 * key order of the map gives scenes() its name order.
 */
#include "sceneregistry.h"

#include <QMap>

namespace {

QMap<QString, Scene> &registry()
{
    // Built on first use, because scene files register from static initialisers whose order across
    // files is not defined.
    static QMap<QString, Scene> scenes;
    return scenes;
}

} // namespace

bool SceneRegistry::add(const QString &name, const SceneExpectation &expected, const SceneFactory &factory)
{
    // insert() replaces an entry of the same name, so a duplicate would silently drop the earlier
    // scene.
    Q_ASSERT_X(!registry().contains(name), "SceneRegistry::add", "scene registered twice");
    registry().insert(name, Scene{name, expected, factory, QString()});
    return true;
}

bool SceneRegistry::addSkinned(const QString &name, const SceneExpectation &expected, const SceneFactory &factory)
{
    for (const QString &skin : skins()) {
        const QString skinned = name + QLatin1Char('_') + skin;
        Q_ASSERT_X(!registry().contains(skinned), "SceneRegistry::addSkinned", "scene registered twice");
        registry().insert(skinned, Scene{skinned, expected, factory, skin});
    }
    return true;
}

QList<Scene> SceneRegistry::scenes()
{
    return registry().values();
}

const Scene *SceneRegistry::find(const QString &name)
{
    const auto it = registry().constFind(name);
    // Points into the registry itself, not at a copy.
    return it == registry().cend() ? nullptr : &it.value();
}

QStringList SceneRegistry::skins()
{
    return {QStringLiteral("win8"), QStringLiteral("new"), QStringLiteral("dark")};
}
