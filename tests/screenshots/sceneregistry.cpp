#include "sceneregistry.h"

#include <QMap>

namespace {

QMap<QString, SceneFactory> &registry()
{
    static QMap<QString, SceneFactory> scenes;
    return scenes;
}

} // namespace

bool SceneRegistry::add(const QString &name, const SceneFactory &factory)
{
    Q_ASSERT_X(!registry().contains(name), "SceneRegistry::add", "scene registered twice");
    registry().insert(name, factory);
    return true;
}

QList<QPair<QString, SceneFactory>> SceneRegistry::scenes()
{
    QList<QPair<QString, SceneFactory>> result;
    for (auto it = registry().cbegin(); it != registry().cend(); ++it)
        result.append(qMakePair(it.key(), it.value()));
    return result;
}
