/*
 * Makes the help button and fits icons to size for the form headers.
 */
#include "formhelpers.h"

#include <QCoreApplication>
#include <QPushButton>

namespace FormHelpers {

QPushButton *makeHelpButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("?"), parent);
    button->setObjectName("helpButton");
    button->setCursor(Qt::PointingHandCursor);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // open the help.
    button->setAutoDefault(false);
    button->setFixedSize(32, 32);
    button->setToolTip(helpToolTip());
    button->hide();
    return button;
}

QString helpToolTip()
{
    return QCoreApplication::translate("BaseWidget", "Help");
}

QPixmap fitIcon(const QPixmap &icon)
{
    // Smaller icons are never enlarged; a 128 x 32 one becomes 64 x 16.
    if (icon.isNull() || (icon.width() <= 64 && icon.height() <= 64))
        return icon;
    return icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace FormHelpers
