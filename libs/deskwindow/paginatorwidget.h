// The page selector: a strip of numbered cells, one a page, of which one is current. A click on a
// cell, selectPage() or one of the two arrow buttons of the horizontal form selects a page, and
// every selection is reported 0-based with pageSelected(). It knows nothing of what it pages.
// The horizontal form shows only whole cells, with the arrows after the last one shown.
#pragma once

#include "deskwindow_global.h"

#include <QWidget>

class QResizeEvent;
class QTableWidget;

class DESKWINDOW_EXPORT PaginatorWidget : public QWidget
{
    Q_OBJECT
public:
    enum Orientation { Horizontal = 0, Vertical = 1 };
    Q_ENUM(Orientation)

    explicit PaginatorWidget(PaginatorWidget::Orientation orientation, QWidget *parent = nullptr);

    // Ignores a page outside 0 .. count - 1.
    void selectPage(int page);
    // A count of 0 or less makes one page; always ends by selecting page 0.
    void setPagesCount(int count);

signals:
    void pageSelected(int page);

public slots:
    void onCellActivated(int row, int column);
    void onScrollLeft();
    void onScrollRight();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateArrows();

    Orientation m_orientation;
    QTableWidget *m_table = nullptr;
    QWidget *m_arrows = nullptr; // horizontal only
    int m_count = 0;
};
