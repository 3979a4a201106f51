// A picture of a photo or a document page ("pagePreview"), scaled down to the room it is given with
// its aspect kept, never above its own size, inside a one-pixel grey edge. A PDF shows its first page, drawn on the side by
// poppler's pdftoppm; while it is drawn, and when it cannot be, the file's name shows instead.
#pragma once

#include "forms_global.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QProcess;
class QTemporaryDir;

class FORMS_EXPORT PagePreview : public QWidget
{
    Q_OBJECT
public:
    // The most a preview asks for, so that a form with a preview fits the smallest main window.
    static constexpr int LargestWidth = 640;
    static constexpr int LargestHeight = 300;

    explicit PagePreview(QWidget *parent = nullptr);
    ~PagePreview() override;

    // An image file, or a PDF (by its suffix, in any case).
    void setFile(const QString &path);
    QString file() const;
    // Null while a PDF page is drawn or when nothing could be read.
    QPixmap picture() const;
    bool isLoading() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A PDF's page has been drawn, or could not be.
    void loaded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setPicture(const QPixmap &picture);
    void drawPdfPage();
    void onPdfDrawn();
    // The picture's size within the largest one, or within `room`, its aspect kept.
    QSize fitted(const QSize &room) const;

    QString path;
    QPixmap shown;
    QPointer<QProcess> drawing;
    QTemporaryDir *pageFolder = nullptr;
};
