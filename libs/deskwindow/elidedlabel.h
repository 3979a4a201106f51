// A one-line label that takes the width it is given: a text wider than that ends in "…" and the
// whole text becomes the label's tooltip. The report's cells use it, whose columns have set widths,
// and the tiles of today's payments, as narrow as the window leaves the panel. Until it is shown it
// holds the whole text: only a laid-out label knows its room.
#pragma once

#include "deskwindow_global.h"

#include <QLabel>

class DESKWINDOW_EXPORT ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);
    // As a form made in Designer creates it; the text comes with setFullText().
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_text; }
    // Where the text gives way: at its end unless set otherwise (a line whose end matters most).
    void setElideMode(Qt::TextElideMode mode);
    // True while the label shows less than its whole text.
    bool isElided() const;

    // The whole text's width is only a wish: the label shrinks to nothing rather than push its cell.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_text;
    Qt::TextElideMode m_mode = Qt::ElideRight;
};
