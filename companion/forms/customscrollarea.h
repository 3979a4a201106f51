// A plain scroll area without a frame whose size hint is its widget's, so that a form grows with its
// content and scrolls only where the screen limits it.
#pragma once

#include "forms_global.h"

#include <QScrollArea>

class FORMS_EXPORT CustomScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit CustomScrollArea(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
