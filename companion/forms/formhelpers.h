// Small pieces the form headers share; inside the library only.
#pragma once

#include <QPixmap>
#include <QString>

class QPushButton;
class QWidget;

namespace FormHelpers {

// The header's help button ("helpButton"), hidden until the form has a help id.
QPushButton *makeHelpButton(QWidget *parent);
// The help button's tool tip in the interface language.
QString helpToolTip();
// A header or dialog icon: at most 64 x 64, the aspect kept.
QPixmap fitIcon(const QPixmap &icon);

} // namespace FormHelpers
