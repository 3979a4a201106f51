// The scroll area a form keeps its content area in: the content gets at least the height it asks
// for at the width it is given, so that editors are never squashed; where the form has less room
// than that, the content scrolls while the header and the buttons stay. Inside the library only.
#pragma once

#include <QScrollArea>

class FormScrollArea : public QScrollArea
{
public:
    explicit FormScrollArea(QWidget *content, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The content's height at a width: for the width when it wraps text, else its size hint's.
    int contentHeight(int width) const;
    void fitContent();
};
