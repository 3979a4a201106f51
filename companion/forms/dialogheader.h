// The header row of a dialog: its title ("labelTitle"), widgets its owner adds, and the help button
// ("helpButton"), which is shown only while the dialog has a help id.
#pragma once

#include "forms_global.h"

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QPushButton;

class FORMS_EXPORT DialogHeader : public QFrame
{
    Q_OBJECT
public:
    explicit DialogHeader(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // Added left to right after the title, before the help button.
    void addWidget(QWidget *widget);
    void setHelpVisible(bool visible);
    // The added widgets and the help button; the title stays readable.
    void setInputEnabled(bool enable);

signals:
    void helpClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *titleLabel;
    QWidget *widgetBox;
    QHBoxLayout *widgets;
    QPushButton *helpButton;
};
