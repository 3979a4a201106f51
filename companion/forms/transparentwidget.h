// An overlay: paints a background picture and holds at most one widget, placed with an alignment.
//
// Choices this class makes for its callers:
// - setWidget(widget, alignment) takes the widget as a child and shows it; a widget handed over
//   earlier is hidden and stays a child (its owner may show it again; the overlay never deletes
//   it). setWidget(nullptr, ...) hides the overlay itself. Showing the overlay is its owner's call.
// - setBg: the picture is drawn scaled to the overlay's size.
#pragma once

#include "forms_global.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QGridLayout;

class FORMS_EXPORT TransparentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TransparentWidget(QWidget *parent = nullptr);

    void setBg(const QPixmap &picture);
    void setWidget(QWidget *widget, Qt::Alignment alignment);
    QWidget *widget() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGridLayout *grid;
    QPixmap background;
    QPointer<QWidget> current;
};
