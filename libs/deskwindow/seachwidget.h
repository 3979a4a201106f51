// The provider search box above the catalogue grid: closed, a small rounded frame with a search
// button; opened by the button or Ctrl+F it slides to full width and shows a text field and a
// close button; Esc slides it shut. Text changes are reported only while it is open.
#pragma once

#include "deskwindow_global.h"

#include <QString>
#include <QWidget>

class QPaintEvent;
class Ui_SeachWidget;

class DESKWINDOW_EXPORT SeachWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SeachWidget(QWidget *parent = nullptr);
    ~SeachWidget() override;

    void setSearchText(const QString &text);
    QString searchText() const;
    void retranslate();

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void searchTextChanged(QString text);
    void opened();
    void closed();
    void focused(bool value);

public slots:
    void onButtonOpenClicked();
    void onButtonCloseClicked();
    void onOpenShortcut();
    void onOpenAnimationFinished();
    void onCloseAnimationFinished();
    void onTextChanged(QString text);
    void onFinishedEdit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void slide(int from, int to, bool opening);

    Ui_SeachWidget *ui = nullptr;
    bool m_opened = false;
    bool m_animating = false;
    bool m_editing = false; // the field has the focus and its end was not reported yet
    int m_collapsedWidth = 0;
};
