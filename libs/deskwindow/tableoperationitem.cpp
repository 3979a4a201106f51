/*
 * Builds the cell from a stripe, an icon and a caption laid out in a row. The stripe follows the
 * direction of the money, while icon and caption are looked up by operation type in one table. A
 * type outside the table gives empty texts, so the cell keeps its stripe and an empty icon column.
 */
#include "tableoperationitem.h"

#include "elidedlabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace {

struct OperationKind {
    const char *caption;
    const char *icon;
};

// The operation type is the index into this table, so the order of the rows is the mapping: type 1
// is "Refund money". A row inserted in the middle would shift the types after it.
// QT_TRANSLATE_NOOP only marks the text for translation; caption() translates it.
const OperationKind kinds[] = {
    {QT_TRANSLATE_NOOP("QObject", "Create payment"), ":/createpayment.png"},
    {QT_TRANSLATE_NOOP("QObject", "Refund money"), ":/refund.png"},
    {QT_TRANSLATE_NOOP("QObject", "Send money"), ":/sendmoney.png"},
    {QT_TRANSLATE_NOOP("QObject", "Cash withdraw"), ":/receivemoney.png"},
    {QT_TRANSLATE_NOOP("QObject", "Cash refill"), ":/cashin.png"},
    {QT_TRANSLATE_NOOP("QObject", "Encashment"), ":/cashout.png"},
};

// Guards each access to kinds. The bound comes from the array size, so an appended row is covered
// without a change here.
bool known(int type)
{
    return type >= 0 && type < int(sizeof(kinds) / sizeof(kinds[0]));
}

} // namespace

TableOperationItem::TableOperationItem(CashOperation &operation, QWidget *parent) : QWidget(parent)
{
    // A click on the cell is the table's: it selects the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *stripe = new QLabel(this);
    stripe->setObjectName(QStringLiteral("stateStripe"));
    stripe->setFixedWidth(14);
    // The margin takes 11 of the label's 14 pixels and is not painted, which leaves a coloured
    // stripe 3 pixels wide.
    stripe->setStyleSheet(QStringLiteral("background-color: %1; margin-right: 11px;")
                              .arg(operation.toBox ? QStringLiteral("#6bc57a") : QStringLiteral("#f52a55")));
    layout->addWidget(stripe);

    auto *iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("operationIcon"));
    iconLabel->setFixedWidth(40);
    const QString file = icon(operation.type);
    if (!file.isEmpty())
        iconLabel->setPixmap(QPixmap(file).scaledToWidth(40, Qt::SmoothTransformation));
    layout->addWidget(iconLabel);

    auto *name = new ElidedLabel(caption(operation.type), this);
    name->setObjectName(QStringLiteral("operationName"));
    name->setStyleSheet(QStringLiteral("font-size: 18px; padding-left: 11px;"));
    // In the palette, not the label's own style sheet, so that a skin can give the colour for its ground.
    QPalette colours = name->palette();
    colours.setColor(QPalette::WindowText, QColor(0x4c, 0x51, 0x55));
    name->setPalette(colours);
    // The stretch of 1 gives the name all the width left by the fixed stripe and icon.
    layout->addWidget(name, 1);
}

QString TableOperationItem::caption(int type)
{
    // Translated at the time of the call, so the text follows the translator installed then.
    return known(type) ? QCoreApplication::translate("QObject", kinds[type].caption) : QString();
}

QString TableOperationItem::icon(int type)
{
    return known(type) ? QString::fromLatin1(kinds[type].icon) : QString();
}
