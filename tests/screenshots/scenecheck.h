// Whether a rendered window is the one its scene is named for, shown whole: the scene's expected
// widget and text are on screen, and the window is not squeezed below the size it asks for.
#pragma once

#include "sceneregistry.h"

#include <QString>

class QWidget;

namespace SceneCheck {

// Empty when the shown window holds what the scene expects; otherwise what is missing.
QString missing(QWidget *window, const SceneExpectation &expected);
// Empty when the shown window has at least its minimum size and, unless its size is fixed, the size
// its layout asks for; otherwise the sizes.
QString squeezed(QWidget *window);

} // namespace SceneCheck
