/*
 * Shows a scrolling column of group tabs, of which one at most is active, and announces the chosen
 * one through groupSelected(). The layout itself is the only list of tabs: tabs() reads it afresh,
 * and searching, showing, clearing and colouring go through that. On each resize addEmptyGroups()
 * pads the column with disabled fillers up to the visible height, or takes trailing tabs with
 * group id 0 away. m_active only refers to a tab that the widget tree owns.
 */
#include "groupswidget.h"

#include "groupwidget.h"

#include <customscrollarea.h>

#include <QResizeEvent>
#include <QScroller>
#include <QVBoxLayout>

// The column's form: the widgets belong to the widget tree, the structure only names them.
struct GroupsWidget::Form
{
    QVBoxLayout *verticalLayout_1 = nullptr;
    CustomScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
};

namespace {
const double TabHeight = 63.0;
} // namespace

GroupsWidget::GroupsWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(new Form)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GroupsWidget"));
    resize(220, 536);
    setWindowTitle(tr("Form"));

    m_form->verticalLayout_1 = new QVBoxLayout(this);
    m_form->verticalLayout_1->setObjectName(QStringLiteral("verticalLayout_1"));
    m_form->verticalLayout_1->setSpacing(0);
    m_form->verticalLayout_1->setContentsMargins(0, 0, 0, 0);

    m_form->scrollArea = new CustomScrollArea(this);
    m_form->scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_form->scrollArea->setWidgetResizable(true);
    // The scroll bar stands at the left; the tabs inherit the direction.
    m_form->scrollArea->setLayoutDirection(Qt::RightToLeft);
    // Lets the operator scroll by dragging with the left mouse button. The gesture is grabbed on
    // the viewport, the part of a scroll area that receives the mouse events.
    QScroller::grabGesture(m_form->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    m_form->scrollAreaWidgetContents = new QWidget;
    m_form->scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_form->scrollAreaWidgetContents->setGeometry(0, 0, 218, 534);
    m_form->verticalLayout = new QVBoxLayout(m_form->scrollAreaWidgetContents);
    m_form->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_form->verticalLayout->setSpacing(0);
    m_form->verticalLayout->setContentsMargins(0, 0, 0, 0);
    // The scroll area takes ownership of the contents widget here. Its layout is already
    // installed, which QScrollArea needs if widgets added later are to be seen.
    m_form->scrollArea->setWidget(m_form->scrollAreaWidgetContents);
    m_form->verticalLayout_1->addWidget(m_form->scrollArea);

    m_colors << QColor(90, 130, 179) << QColor(66, 184, 85) << QColor(133, 72, 235) << QColor(255, 176, 52)
             << QColor(235, 53, 88) << QColor(90, 205, 222) << QColor(255, 129, 80) << QColor(126, 214, 68)
             << QColor(56, 129, 218) << QColor(217, 83, 216);
}

GroupsWidget::~GroupsWidget()
{
    // Frees the structure only; the widgets it names are deleted by the widget tree.
    delete m_form;
}

// Returns the tabs from top to bottom, hidden ones and fillers included. Layout items that are not
// a GroupWidget are skipped. The list is a separate copy, so a caller may delete tabs while going
// through it.
QList<GroupWidget *> GroupsWidget::tabs() const
{
    QList<GroupWidget *> result;
    QVBoxLayout *layout = m_form->verticalLayout;
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *tab = qobject_cast<GroupWidget *>(layout->itemAt(i)->widget()))
            result.append(tab);
    }
    return result;
}

GroupWidget *GroupsWidget::findTab(int groupId) const
{
    const QList<GroupWidget *> all = tabs();
    for (GroupWidget *tab : all) {
        if (tab->groupId() == groupId)
            return tab;
    }
    return nullptr;
}

void GroupsWidget::addGroup(int groupId, const QString &name)
{
    addGroupWidget(new GroupWidget(groupId, name, false, nullptr));
}

void GroupsWidget::addEmptyGroup()
{
    auto *filler = new GroupWidget(nullptr);
    filler->setEnabled(false);
    addGroupWidget(filler);
}

void GroupsWidget::addGroupWidget(GroupWidget *widget)
{
    // Inserting at the current count appends the tab, and the layout makes it a child of the
    // contents widget, which then owns it.
    m_form->verticalLayout->insertWidget(m_form->verticalLayout->count(), widget);
    connect(widget, &GroupWidget::clicked, this, &GroupsWidget::groupWidgetClicked);
}

// Takes away the last tab only if its group id is 0, so a real group at the end stops the removal.
// Deleting the tab also removes it from the layout, so the next call sees the shorter column.
void GroupsWidget::removeGroup()
{
    const QList<GroupWidget *> all = tabs();
    if (all.isEmpty() || all.last()->groupId() != 0)
        return;
    delete all.last();
}

// An unknown group id changes nothing and sends no signal. Choosing the group that is already
// active sends groupSelected() again.
void GroupsWidget::setActiveGroup(int groupId)
{
    GroupWidget *tab = findTab(groupId);
    if (!tab)
        return;
    setActiveGroupWidget(tab);
    emit groupSelected(groupId);
}

void GroupsWidget::setActiveGroupWidget(GroupWidget *widget)
{
    // The old tab is switched off first: if widget is the active tab already, the opposite order
    // would leave it inactive.
    if (m_active)
        m_active->setActive(false);
    widget->setActive(true);
    m_active = widget;
}

int GroupsWidget::acitveGroup() const
{
    // No tab is active between clear() and the next activation: that reads as "All".
    return m_active ? m_active->groupId() : -1;
}

void GroupsWidget::hideGroup(int groupId)
{
    if (GroupWidget *tab = findTab(groupId))
        tab->hide();
}

void GroupsWidget::showGroup(int groupId)
{
    if (GroupWidget *tab = findTab(groupId))
        tab->show();
}

void GroupsWidget::showAllGroup()
{
    const QList<GroupWidget *> all = tabs();
    for (GroupWidget *tab : all)
        tab->show();
}

// Deletes the fillers along with the groups and sends no signal. The fillers return with the next
// addEmptyGroups().
void GroupsWidget::clear()
{
    qDeleteAll(tabs());
    m_active = nullptr;
}

// Colours go by position in the column, hidden tabs included, and start over after the last: with
// ten colours the eleventh tab gets the first again.
void GroupsWidget::colorize()
{
    const QList<GroupWidget *> all = tabs();
    for (int i = 0; i < all.size(); ++i)
        all.at(i)->setColor(m_colors.at(i % m_colors.size()));
}

void GroupsWidget::addEmptyGroups()
{
    // Rounded down to whole tabs: a height of 536 gives 8. With 5 tabs present, 3 fillers are
    // added. With 12 present, removal is tried 4 times, but only trailing tabs with id 0 go, so
    // the real groups stay and the column scrolls.
    const int wanted = int(height() / TabHeight);
    const int present = m_form->verticalLayout->count();
    if (present < wanted) {
        for (int i = present; i < wanted; ++i)
            addEmptyGroup();
        colorize();
    } else {
        for (int i = wanted; i < present; ++i)
            removeGroup();
    }
}

void GroupsWidget::groupWidgetClicked(qint32 groupId)
{
    // The signal carries only the group id, so the tab itself is taken from sender(). Called
    // directly and not through a signal, the method finds no tab and does nothing.
    auto *tab = qobject_cast<GroupWidget *>(sender());
    if (!tab)
        return;
    setActiveGroupWidget(tab);
    emit groupSelected(groupId);
}

// height() already holds the new size when the event arrives, so the fillers are counted for the
// new height.
void GroupsWidget::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event)
    addEmptyGroups();
}
