#include "tableprovideritem.h"

#include "abstractdb.h"
#include "elidedlabel.h"
#include "instanceholder.h"
#include "paymentprocessstatus.h"
#include "utillity.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

TableProviderItem::TableProviderItem(FindedPayment &payment, QWidget *parent) : QWidget(parent)
{
    // A click on the cell is the table's: it selects the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *stripe = new QLabel(this);
    stripe->setObjectName(QStringLiteral("stateStripe"));
    stripe->setFixedWidth(14);
    stripe->setStyleSheet(QStringLiteral("background-color: %1; margin-right: 11px;").arg(stateColour(payment.state)));
    layout->addWidget(stripe);

    // Only a provider with a logo keeps a place for it: an empty one took the name's room.
    const QPixmap logo(Utillity::getProviderIcon(payment.providerId));
    if (!logo.isNull()) {
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("providerIcon"));
        icon->setFixedWidth(40);
        icon->setPixmap(logo.scaledToWidth(40, Qt::SmoothTransformation));
        layout->addWidget(icon);
    }

    auto *name = new ElidedLabel(providerName(payment), this);
    name->setObjectName(QStringLiteral("providerName"));
    name->setStyleSheet(QStringLiteral("font-size: 18px; padding-left: 11px;"));
    // The rows' red, darkened until it reads on the table's white. In the palette, not the label's
    // own style sheet, so that a skin can give the colour for its own ground.
    QPalette colours = name->palette();
    colours.setColor(QPalette::WindowText, QColor(0xc8, 0x4c, 0x60));
    name->setPalette(colours);
    layout->addWidget(name, 1);
}

QString TableProviderItem::stateColour(PaymentStateCode::CodeId state)
{
    switch (PaymentProcessStatus::statusOf(state)) {
    case PaymentProcessStatus::InProcess:
        return QStringLiteral("#ffae2f");
    case PaymentProcessStatus::InError:
        return QStringLiteral("#f52a55");
    case PaymentProcessStatus::Passed:
        return QStringLiteral("#6bc57a");
    case PaymentProcessStatus::Refunded:
        return QStringLiteral("#3881DA");
    default:
        return QStringLiteral("#ffffff");
    }
}

QString TableProviderItem::providerName(const FindedPayment &payment)
{
    if (!payment.providerTitle.isEmpty())
        return payment.providerTitle;
    const auto store = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    if (store) {
        const Provider provider = store->getProvider(payment.providerId, -1);
        if (!provider.providerId.isEmpty())
            return provider.getCaption();
    }
    return payment.providerId;
}
