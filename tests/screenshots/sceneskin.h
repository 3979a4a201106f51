// The program's skins applied as the program applies them: the style sheet ":/skins/<skin>.qs" set on
// the whole application, with the fonts the skins name.
#pragma once

#include <QString>

namespace SceneSkin {

// False when there is no such skin; the application keeps its style sheet then.
bool apply(const QString &skin);

} // namespace SceneSkin
