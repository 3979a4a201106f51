// The document files of a run that captures pages: new names in the documents folder that never
// collide, owner-only files, the checks a chosen file passes before it is decoded, the page view,
// the snapshot save and the join of the pages into one PDF. Shared by every scheme with image steps.
// A run removes exactly the files it made, never one the operator chose. GUI thread only.
#pragma once

#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class DocumentFiles
{
public:
    // Limits of a file the operator chooses, checked before anything is decoded; both admit an A4
    // colour page at 600 dpi (4961 x 7016 pixels, about 105 MB as an uncompressed bitmap).
    static constexpr qint64 MaxImageFileBytes = 128LL * 1024 * 1024;
    static constexpr qint64 MaxImagePixels = 40LL * 1000 * 1000;

    // Which file to open: the program asks with QFileDialog::getOpenFileName; a test answers itself.
    using OpenFileQuestion = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
    static OpenFileQuestion fileDialogQuestion();

    // The chosen file, when it exists; empty when the question was declined.
    static QString askForFile(const OpenFileQuestion &question, QWidget *parent);

    static QString documentsFolder();
    static bool isPdf(const QString &path);
    // Why a chosen file cannot be a page; empty when it can.
    static QString refusalOf(const QString &path);
    // The picture at path, or a PDF's first page, scaled to the room the form gives it.
    static QWidget *imageView(const QString &path);

    // A new path in the documents folder with the extension (".jpg", ".png", ".pdf"); never the name
    // of a file that exists or that this run made. Empty when the folder cannot be made.
    QString newFileName(const QString &extension) const;
    // The snapshot as a JPEG file of this run; empty, with nothing left behind, when it fails.
    QString saveSnapshot(const QPixmap &snapshot);
    // The pages as one PDF file of this run: images joined, a PDF first page copied (later pages
    // dropped), so that the run never sends, nor later deletes, the operator's own file.
    // Empty, with nothing left behind, when it fails.
    QString writeDocument(const QStringList &pages);

    // A file of this run: owner-only, and the only kind of file the run ever deletes.
    void adopt(const QString &path);
    bool isMade(const QString &path) const;
    void removeMade(const QString &path);
    void removeAllMade();
    // Forgets the files made so far without removing them: they belong to a payment now.
    void release();

private:
    QSet<QString> madeFiles;
};
