// The partner edition's frame: like the standard one, but always application-modal, without a
// meta-object, and a close request of the window system closes the frame with its content at once.
#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

class Windowframe : public QWidget
{
public:
    Windowframe();
    ~Windowframe() override;

    void setContent(QWidget *widget);
    // Deletes the content later and closes the frame; the content stays its child until then.
    void closeFrame();
    QWidget *content() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    int m_dragX = 0;
    int m_dragY = 0;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
};
