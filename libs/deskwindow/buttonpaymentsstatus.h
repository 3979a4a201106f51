// A filter button of the status panel: checkable, with a small triangle under it while selected.
// Narrower than its text, as the panel of the smallest window leaves the three, it ends the text in
// "…" and gives it whole as its tooltip.
#pragma once

#include "deskwindow_global.h"

#include <QPushButton>

class DESKWINDOW_EXPORT ButtonPaymentsStatus : public QPushButton
{
    Q_OBJECT
public:
    explicit ButtonPaymentsStatus(QWidget *parent = nullptr);

    void setTextColor(const QColor &color);
    void setFullText(const QString &text);
    QString fullText() const { return m_text; }

    // The whole text's room is a wish: the button shrinks rather than push the panel wider.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_text;
};
