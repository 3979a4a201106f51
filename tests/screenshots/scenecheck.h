// Whether a rendered window is the one its scene is named for, shown whole: the scene's expected
// widget and text are on screen, the window is not squeezed below the size it asks for, no text,
// button or cell on it is cut short without an ellipsis, and no form scrolls what its room holds.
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
// Empty when every text shown on the window fits its widget or ends in "…" (the widget then shows the
// whole text as its tooltip), every button shows whole, every cell of a list or table that shows at
// all shows whole, and no form's own content area shows a vertical scroll bar while its room holds the
// whole content (lists and forms taller than their room scroll); otherwise each text, cell or form cut.
QString cut(QWidget *window);

} // namespace SceneCheck
