// A read-only row: a caption and a value label ("input") that takes rich text.
#pragma once

#include "forms_global.h"

#include "fieldview.h"

class FORMS_EXPORT LabelFieldView : public FieldView
{
    Q_OBJECT
public:
    explicit LabelFieldView(QWidget *parent = nullptr);

    QLabel *textLabel() const;

private:
    QLabel *label;
};
