// The frameless, translucent top-level window that shows every window of the program but the
// main window: it holds one widget, centres itself on the primary screen, is dragged by its
// content, turns a close request into a click on the content's close button and deletes itself
// when it closes.
#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

class WindowFrame : public QWidget
{
    Q_OBJECT
public:
    explicit WindowFrame(bool modal = false, QWidget *parent = nullptr);
    ~WindowFrame() override;

    // Replaces the content (the old one is deleted later), shows the frame and centres it.
    void setContent(QWidget *widget);
    // Drops the content (deleted later) and closes the frame, which then deletes itself.
    void closeFrame();
    QWidget *content() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int m_dragX = 0;
    int m_dragY = 0;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
};
