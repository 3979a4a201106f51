// A wrapper that shows a content widget and emits clicked() once for each click on it: a press and
// a release of the left button inside the wrapper while it is enabled. While pressed the content is
// drawn slightly faded. Enabling or disabling the wrapper enables or disables its content.
#pragma once

#include "forms_global.h"

#include <QWidget>

class QGraphicsOpacityEffect;

class FORMS_EXPORT ClickAnimationWidget : public QWidget
{
    Q_OBJECT
public:
    ClickAnimationWidget(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const;

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void watch(QObject *object);
    void press();
    void release(const QPoint &globalPos);

    QWidget *inner;
    QGraphicsOpacityEffect *fade;
    bool pressed = false;
};
