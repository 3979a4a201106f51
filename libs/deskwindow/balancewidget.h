// The balance strip: a grey tag with the link "Баланс"; the mouse over the tag slides a panel open
// with the money that may be spent and the cash in the box, the mouse anywhere else slides it shut.
// A click on the link asks for the cash-box dialog.
#pragma once

#include "deskwindow_global.h"

#include <QWidget>

class Ui_BalanceWidget;

class DESKWINDOW_EXPORT BalanceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BalanceWidget(QWidget *parent = nullptr);
    ~BalanceWidget() override;

    void open();
    void close();
    void retranslate();
    bool isAnimating() const { return animating; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void balanceClicked();
    void balanceOpened();

public slots:
    void setBalance(int currencyId, double dealerBalance, double inCashbox);
    // The cash in the box could not be read: said so in place of a sum.
    void setCashUnread(int currencyId, double dealerBalance);
    void onOpenAnimationFinished();
    void onCloseAnimationFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui_BalanceWidget *ui;
    bool animating = false;
};
