// One of the main window's six main buttons: a tool button with its icon over its text, whose icon
// gives up its size (up to 100 x 100) to the room the layout leaves, so that the text is never cut.
// The layout may shrink the button down to its text.
#pragma once

#include <QToolButton>

class MainButton : public QToolButton
{
    Q_OBJECT
public:
    explicit MainButton(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The room inside the frame the style draws, for the icon and the text under it.
    QSize contentRoom() const;

protected:
    bool event(QEvent *event) override;

private:
    // What the style adds around the icon and the text.
    QSize chrome() const;
    void fitIcon();
};
