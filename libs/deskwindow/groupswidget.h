// The column of provider group tabs left of the catalogue grid, filled to its height with disabled
// filler tabs in the rotating colours. A click makes a tab active and reports its group id.
#pragma once

#include "deskwindow_global.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class GroupWidget;
class QResizeEvent;

class DESKWINDOW_EXPORT GroupsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GroupsWidget(QWidget *parent = nullptr);
    ~GroupsWidget() override;

    void addGroup(int groupId, const QString &name);
    void addEmptyGroup();
    void addGroupWidget(GroupWidget *widget);
    // Removes the last tab only when it is a filler.
    void removeGroup();
    void setActiveGroup(int groupId);
    void setActiveGroupWidget(GroupWidget *widget);
    // The active tab's group id, -1 ("All") when no tab is active.
    int acitveGroup() const;
    void hideGroup(int groupId);
    void showGroup(int groupId);
    void showAllGroup();
    void clear();
    void colorize();
    void addEmptyGroups();

signals:
    void groupSelected(qint32 groupId);

public slots:
    void groupWidgetClicked(qint32 groupId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Form;
    QList<GroupWidget *> tabs() const;
    GroupWidget *findTab(int groupId) const;

    Form *m_form = nullptr;
    QList<QColor> m_colors;
    QPointer<GroupWidget> m_active;
};
