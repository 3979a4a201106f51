#include "tableuseritem.h"

#include "elidedlabel.h"

#include <QHBoxLayout>
#include <QLabel>

TableUserItem::TableUserItem(QString name, int number, QColor colour, QWidget *parent) : QWidget(parent)
{
    // A click on the cell is the table's: it selects the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *badge = new QLabel(QString::number(number), this);
    badge->setObjectName(QStringLiteral("userBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    // White reads on none of the light user colours: the colour rings a darker middle of its own hue.
    badge->setStyleSheet(
        QStringLiteral("font-size: 10px; color: white; border-radius: 20px; border: 3px solid %1; background-color: %2;")
            .arg(colour.name(), colour.darker(180).name()));
    layout->addWidget(badge);

    auto *label = new ElidedLabel(name, this);
    label->setObjectName(QStringLiteral("userName"));
    label->setStyleSheet(QStringLiteral("font-size: 18px; padding-left: 11px;"));
    // In the palette, not the label's own style sheet, so that a skin can give the colour for its ground.
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor(0x4c, 0x51, 0x55));
    label->setPalette(colours);
    layout->addWidget(label, 1);
}
