/*
 * Paints the warning picture at run time on a 48 x 48 pixmap: a filled circle, then a centred
 * white exclamation mark.
 */
#include "sceneicons.h"

#include <QColor>
#include <QFont>
#include <QPainter>

QPixmap SceneIcons::warning()
{
    QPixmap picture(48, 48);
    // A new pixmap's content is undefined; this clears the corners outside the circle.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor("#f52a55"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 44, 44);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(30);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, "!");
    return picture;
}
