// Pictures the scenes show in place of the program's own resources, drawn so that the scenes need
// none of them.
#pragma once

#include <QPixmap>

class SceneIcons
{
public:
    // A red round warning sign, standing in for ":/error.png".
    static QPixmap warning();
};
