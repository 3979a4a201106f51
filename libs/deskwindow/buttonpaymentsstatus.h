// A filter button of the status panel: checkable, with a small triangle under it while selected.
#pragma once

#include "deskwindow_global.h"

#include <QPushButton>

class DESKWINDOW_EXPORT ButtonPaymentsStatus : public QPushButton
{
    Q_OBJECT
public:
    explicit ButtonPaymentsStatus(QWidget *parent = nullptr);

    void setTextColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
};
