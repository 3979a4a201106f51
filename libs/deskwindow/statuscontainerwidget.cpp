/*
 * Drives the holder's fixed height from two values: space, a gap that opens and closes again, and
 * imageHeight, the part of the tile's snapshot on view. An appear animates both; a bounce animates
 * only the gap, with the image at full height. When the gap has closed, onSpaceAnimationFinished()
 * drops the snapshot, shows the tile and gives the holder the tile's size limits. A non-null
 * animation pointer marks the holder as busy.
 */
#include "statuscontainerwidget.h"

#include "paymentstatuswidget.h"

#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

StatusContainerWidget::StatusContainerWidget(PaymentStatusWidget *tile, QWidget *parent)
    : QWidget(parent), contentWidget(tile)
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tile);
}

StatusContainerWidget::~StatusContainerWidget()
{
    // The animations have no parent: a holder removed while it animates takes them along.
    delete spaceAnimation;
    delete imageAnimation;
    delete snapshot;
}

// The result has no parent and is not started; the caller keeps the pointer and connects it before
// starting.
QVariantAnimation *StatusContainerWidget::makeAnimation(int duration, const QVariant &from, const QVariant &to)
{
    auto animation = new QVariantAnimation;
    animation->setDuration(duration);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::OutSine);
    return animation;
}

void StatusContainerWidget::showAppearAnimation()
{
    // The gap runs forward and back, 2 x 300 = 600 ms, which outlasts the 550 ms of the image. The
    // snapshot is deleted at the end of the gap, so a change of either duration should keep this
    // order.
    spaceAnimation = makeAnimation(300, 0, 55);
    connect(spaceAnimation, &QVariantAnimation::valueChanged, this,
            &StatusContainerWidget::onSpaceAnimationValueChanged);
    connect(spaceAnimation, &QVariantAnimation::finished, this, &StatusContainerWidget::onSpaceAnimationFinished);
    space = 0;
    spaceAnimation->start(QAbstractAnimation::KeepWhenStopped);

    snapshot = new QPixmap(contentWidget->grab());
    contentWidget->hide();

    // Values below zero are clamped to a height of 0, which holds the image back at first. For a
    // snapshot 100 high the range is 150, and its first third shows nothing but the gap.
    imageAnimation = makeAnimation(550, -50, snapshot->height());
    connect(imageAnimation, &QVariantAnimation::valueChanged, this,
            &StatusContainerWidget::onImageAnimationValueChanged);
    connect(imageAnimation, &QVariantAnimation::finished, this, &StatusContainerWidget::onImageAnimationFinished);
    imageAnimation->start(QAbstractAnimation::KeepWhenStopped);
    onImageAnimationValueChanged(-50);
}

void StatusContainerWidget::showBounceAnimation(int delay)
{
    if (spaceAnimation || imageAnimation)
        return;
    // With this as the context object, the timer does not fire into a holder deleted during the
    // delay.
    QTimer::singleShot(delay, this, &StatusContainerWidget::onDelayComplete);
}

void StatusContainerWidget::onDelayComplete()
{
    // An appear started on this holder during the delay owns it now.
    if (spaceAnimation || imageAnimation)
        return;
    spaceAnimation = makeAnimation(200, 0, 15);
    connect(spaceAnimation, &QVariantAnimation::valueChanged, this,
            &StatusContainerWidget::onSpaceAnimationValueChanged);
    connect(spaceAnimation, &QVariantAnimation::finished, this, &StatusContainerWidget::onSpaceAnimationFinished);
    space = 0;
    spaceAnimation->start(QAbstractAnimation::KeepWhenStopped);

    snapshot = new QPixmap(contentWidget->grab());
    contentWidget->hide();
    // The image stays at full height during a bounce, so the holder only grows by 0 to 15 and
    // returns.
    imageHeight = contentWidget->height();
    onSpaceAnimationValueChanged(0);
}

void StatusContainerWidget::onSpaceAnimationValueChanged(QVariant value)
{
    space = value.toInt();
    setFixedHeight(space + imageHeight);
    update();
}

void StatusContainerWidget::onSpaceAnimationFinished()
{
    if (!spaceAnimation)
        return;
    // The first finish is the fully open gap: the same animation is turned round and reports
    // finished a second time. Only that second finish cleans up.
    if (spaceAnimation->direction() == QAbstractAnimation::Forward) {
        spaceAnimation->setDirection(QAbstractAnimation::Backward);
        spaceAnimation->start(QAbstractAnimation::KeepWhenStopped);
        return;
    }
    spaceAnimation->deleteLater();
    spaceAnimation = nullptr;
    delete snapshot;
    snapshot = nullptr;
    contentWidget->show();
    // The animation pinned the height through setFixedHeight(), and
    // StatusesContainerWidget::addStatus() pins the width of a new holder. Taking over the tile's
    // limits releases both.
    setMinimumHeight(contentWidget->minimumHeight());
    setMaximumHeight(contentWidget->maximumHeight());
    setMinimumWidth(contentWidget->minimumWidth());
    setMaximumWidth(contentWidget->maximumWidth());
}

void StatusContainerWidget::onImageAnimationValueChanged(QVariant value)
{
    imageHeight = qMax(0, value.toInt());
    setFixedHeight(imageHeight + space);
    update();
}

void StatusContainerWidget::onImageAnimationFinished()
{
    if (!imageAnimation)
        return;
    imageAnimation->deleteLater();
    imageAnimation = nullptr;
}

void StatusContainerWidget::paintEvent(QPaintEvent *event)
{
    if (snapshot && imageHeight > 0) {
        QPainter painter(this);
        // At a pixel ratio of 1, a snapshot 100 high with imageHeight 30 has its rows 70 to 99
        // drawn at the top of the holder. The gap stays empty below them.
        const int rows = qMin(imageHeight, snapshot->height());
        const qreal ratio = snapshot->devicePixelRatio();
        // The lowest rows of the tile, so that it slides in bottom edge first.
        const QRect source(0, int((snapshot->height() - rows) * ratio), int(snapshot->width() * ratio),
                           int(rows * ratio));
        painter.drawPixmap(QRect(0, 0, snapshot->width(), rows), *snapshot, source);
    }
    QWidget::paintEvent(event);
}
