#pragma once

#include <QPointer>
#include <QWidget>

// Carries the help engine's contents tree in a help window and hands it back when the window goes,
// whoever deletes it: the engine keeps the tree by a plain pointer, serves it to the next window
// and marks it busy while it rebuilds the contents.
class HelpContentsHolder : public QWidget
{
    Q_OBJECT

public:
    explicit HelpContentsHolder(QWidget *contents, QWidget *parent = nullptr);
    ~HelpContentsHolder() override;

private:
    QPointer<QWidget> m_contents;
};
