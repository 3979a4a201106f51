// The report table's tooltips: a cell too narrow for its text shows the whole text when the mouse
// rests on it. Text cells are judged by what the table's delegate needs for them; a row widget's
// label says it by its own tooltip, which the table shows for it (row widgets let the mouse through).
#pragma once

#include "deskwindow_global.h"

#include <QObject>
#include <QPointer>

class QPoint;
class QTableWidget;

class DESKWINDOW_EXPORT ReportCellTips : public QObject
{
    Q_OBJECT
public:
    // Watches the table's viewport; owned by the table.
    explicit ReportCellTips(QTableWidget *table);

    // The whole text of the cell at the viewport point when the cell shows less of it; else empty.
    QString tipAt(const QPoint &pos) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QTableWidget> m_table;
};
