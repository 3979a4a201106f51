#include "reportwidget.h"

ReportWidget::ReportWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportWidget"));
}

void ReportWidget::prepareToShow(ReportMode mode)
{
    Q_UNUSED(mode)
}
