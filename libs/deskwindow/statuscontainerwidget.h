// The holder of one status tile: a new payment slides into the list, and the tiles below it give a
// short bounce. While it animates the holder paints a snapshot of its tile and hides the tile.
#pragma once

#include "deskwindow_global.h"

#include <QVariant>
#include <QWidget>

class PaymentStatusWidget;
class QPixmap;
class QVariantAnimation;

class DESKWINDOW_EXPORT StatusContainerWidget : public QWidget
{
    Q_OBJECT
public:
    StatusContainerWidget(PaymentStatusWidget *tile, QWidget *parent = nullptr);
    ~StatusContainerWidget() override;

    PaymentStatusWidget *content() const { return contentWidget; }
    bool isAnimating() const { return spaceAnimation || imageAnimation; }

    void showAppearAnimation();
    // Ignored while an animation runs on this holder.
    void showBounceAnimation(int delay);

public slots:
    void onDelayComplete();
    void onSpaceAnimationValueChanged(QVariant value);
    void onSpaceAnimationFinished();
    void onImageAnimationValueChanged(QVariant value);
    void onImageAnimationFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *makeAnimation(int duration, const QVariant &from, const QVariant &to);

    PaymentStatusWidget *contentWidget;
    QVariantAnimation *spaceAnimation = nullptr;
    QVariantAnimation *imageAnimation = nullptr;
    QPixmap *snapshot = nullptr;
    int imageHeight = 0;
    int space = 0;
};
