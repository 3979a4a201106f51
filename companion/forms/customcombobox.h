// A combo box that can show a placeholder text while no item is current.
#pragma once

#include "forms_global.h"

#include <QComboBox>

class FORMS_EXPORT CustomComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CustomComboBox(QWidget *parent = nullptr);

    void setPlaceholder(const QString &text);
    QString placeholder() const;
    // No item current: the placeholder shows and currentText() is empty.
    void showPlaceholder();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString placeholderText;
};
