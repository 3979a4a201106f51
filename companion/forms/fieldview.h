// One row of a form: a caption ("labelCaption") above an editor or value ("input"), with an optional
// description ("labelDescription") and an error line ("labelError") under it. Object name
// "FieldView", so that style sheets reach every row as "#FieldView #input".
#pragma once

#include "forms_global.h"

#include <QFrame>

class QLabel;
class QVBoxLayout;

class FORMS_EXPORT FieldView : public QFrame
{
    Q_OBJECT
public:
    explicit FieldView(QWidget *parent = nullptr);
    ~FieldView() override;

    void setCaption(const QString &caption);
    QString caption() const;
    QLabel *captionLabel() const;

protected:
    // Places the editor (or value label) under the caption and names it "input".
    void setEditor(QWidget *editor);
    void setRequiredMark(bool required);
    void setDescription(const QString &description);
    // Shown under the editor; an empty text hides the line.
    void setErrorText(const QString &error);

private:
    void showCaption();

    QVBoxLayout *layout;
    QLabel *captionText;
    QLabel *descriptionText;
    QLabel *errorText;
    QString captionValue;
    bool requiredMark = false;
};
