// The list of status tiles of the panel, newest on top: the order of its items and of its layout
// are always the same.
#pragma once

#include "deskwindow_global.h"

#include <QList>
#include <QWidget>

class PaymentStatusWidget;
class QVBoxLayout;
class StatusContainerWidget;

class DESKWINDOW_EXPORT StatusesContainerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit StatusesContainerWidget(QWidget *parent = nullptr);

    // Wraps the tile in a holder on top; with animate the tile slides in and the four below bounce.
    StatusContainerWidget *addStatus(PaymentStatusWidget *tile, bool animate);
    StatusContainerWidget *findByPaymentId(qlonglong paymentId) const;
    bool removeStatusByPaymentId(qlonglong paymentId);
    QList<qlonglong> getStatusesPaymentIds() const;
    QList<StatusContainerWidget *> statusItems() const { return items; }

private:
    QVBoxLayout *m_layout;
    QList<StatusContainerWidget *> items;
};
