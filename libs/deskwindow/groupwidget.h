// One painted group tab of the catalogue column: the group's name and icon on its colour, drawn as
// an arrow towards the grid while active. A filler tab (group id 0) is disabled and never clicked.
#pragma once

#include "deskwindow_global.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QEvent;
class QMouseEvent;
class QPaintEvent;
class Ui_GroupWidget;

class DESKWINDOW_EXPORT GroupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GroupWidget(QWidget *parent = nullptr);
    GroupWidget(int groupId, const QString &name, bool active, QWidget *parent = nullptr);
    ~GroupWidget() override;

    void setGroupId(int groupId);
    int groupId() const;

    void setGroupName(const QString &name);
    QString groupName() const;

    void setActive(bool active);
    bool isActive() const;

    void setColor(const QColor &color);
    QColor color() const;

signals:
    void clicked(qint32 groupId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void init();
    void setHover(bool hover);

    bool m_hover = false;
    Ui_GroupWidget *ui = nullptr;
    QString m_name;
    int m_groupId = 0;
    bool m_active = false;
    QColor m_color;
};
