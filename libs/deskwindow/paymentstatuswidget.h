// One payment of the status panel: provider, amount, date and main field, with a bar at its left
// edge in the colour of the payment's display group. Any mouse release asks for the details.
// The amount always shows whole; the provider and the line under it give way to it.
#pragma once

#include "deskwindow_global.h"
#include "paymentprocessstatus.h"

#include "findedpayment.h"

#include <QColor>
#include <QWidget>

class Ui_PaymentStatusWidget;

class DESKWINDOW_EXPORT PaymentStatusWidget : public QWidget
{
    Q_OBJECT
    // The tile's painted ground, rgb(239, 241, 242); a skin gives its own as qproperty-backgroundColor.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
public:
    explicit PaymentStatusWidget(QWidget *parent = nullptr);
    ~PaymentStatusWidget() override;

    void setPayment(FindedPayment &payment);
    // Takes the new record and state; the texts stay those of setPayment.
    void updatePayment(FindedPayment &payment);
    void setStatus(const PaymentStateCode::CodeId &state);
    void updateIndicator();

    PaymentProcessStatus::StatusId status() const { return m_status; }
    qlonglong getPaymentId() const { return payment.ptId; }
    QColor indicatorColor() const { return m_indicatorColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    // The bar's colour of a display group; Other has none (the tile's background shows).
    static QColor groupColor(PaymentProcessStatus::StatusId status);

signals:
    void showPaymentInfo(qlonglong paymentId, qint32 userId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Ui_PaymentStatusWidget *ui;
    PaymentProcessStatus::StatusId m_status = PaymentProcessStatus::Other;
    FindedPayment payment;
    QColor m_backgroundColor;
    QColor m_indicatorColor;
};
