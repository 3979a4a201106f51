/*
 * Keeps one holder for each payment tile and finds or removes it by payment id. A new tile goes to
 * the front of both the list and the layout, and the holders do their own animation. Lookups are
 * linear and return the newest match.
 */
#include "statusescontainerwidget.h"

#include "paymentstatuswidget.h"
#include "statuscontainerwidget.h"

#include <QVBoxLayout>

StatusesContainerWidget::StatusesContainerWidget(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);
    m_layout->addStretch();
}

StatusContainerWidget *StatusesContainerWidget::addStatus(PaymentStatusWidget *tile, bool animate)
{
    auto holder = new StatusContainerWidget(tile, this);
    items.prepend(holder);
    if (animate) {
        static const int delays[] = {200, 300, 400, 500};
        // The new holder is item 0, so item i takes delays[i - 1]: the nearest tile moves after
        // 200 ms, the fourth after 500 ms.
        for (int i = 1; i <= 4 && i < items.size(); ++i)
            items.at(i)->showBounceAnimation(delays[i - 1]);
        // The holder is not in the layout yet, so it is given the list's width before its tile is
        // grabbed for the snapshot.
        holder->setFixedWidth(width());
        holder->showAppearAnimation();
    }
    m_layout->insertWidget(0, holder, 0, Qt::AlignTop);
    return holder;
}

StatusContainerWidget *StatusesContainerWidget::findByPaymentId(qlonglong paymentId) const
{
    for (StatusContainerWidget *item : items) {
        if (item->content()->getPaymentId() == paymentId)
            return item;
    }
    return nullptr;
}

bool StatusesContainerWidget::removeStatusByPaymentId(qlonglong paymentId)
{
    StatusContainerWidget *item = findByPaymentId(paymentId);
    if (!item)
        return false;
    // Taken out of the list before the delete, so that items holds no dangling pointer.
    items.removeOne(item);
    m_layout->removeWidget(item);
    delete item;
    return true;
}

QList<qlonglong> StatusesContainerWidget::getStatusesPaymentIds() const
{
    QList<qlonglong> ids;
    ids.reserve(items.size());
    for (StatusContainerWidget *item : items)
        ids.append(item->content()->getPaymentId());
    return ids;
}
