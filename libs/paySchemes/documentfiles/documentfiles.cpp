/*
 * Vets image and PDF files picked by the operator, and creates and cleans up the files a run
 * produces itself. A picked file goes through askForFile() and refusalOf() and is never recorded.
 * Snapshots and joined documents take a name from newFileName() and are recorded in madeFiles by
 * adopt() once written. Removal works from that set alone, so release() is what makes the files
 * outlive the run.
 */
#include "documentfiles.h"

#include "log.h"
#include "pagepreview.h"
#include "privatefiles.h"
#include "utillity.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>

namespace {

// DocumentFiles is not a QObject and has no tr() of its own; the context string here must match
// the one in the translation files.
QString tr(const char *text)
{
    return QCoreApplication::translate("DocumentFiles", text);
}

} // namespace

DocumentFiles::OpenFileQuestion DocumentFiles::fileDialogQuestion()
{
    return [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
}

QString DocumentFiles::askForFile(const OpenFileQuestion &question, QWidget *parent)
{
    if (!question)
        return QString();
    const QString path = question(parent, tr("Select file"),
                                  QStringLiteral("Images (*.png *.bmp *.jpg *.jpeg *.tif *.tiff *.svg *.pdf)"));
    // A folder or a path that does not exist gives the same empty answer as a declined question.
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

QString DocumentFiles::documentsFolder()
{
    return Utillity::getWritablePath() + QStringLiteral("documents");
}

// Judges by the suffix alone, in either case, so "SCAN.PDF" counts; refusalOf() looks at the
// content.
bool DocumentFiles::isPdf(const QString &path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("pdf");
}

// Checked before a byte is decoded: a small PNG may claim 100,000 x 100,000 pixels.
QString DocumentFiles::refusalOf(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.isReadable())
        return tr("The file %1 cannot be read").arg(name);
    if (info.size() > MaxImageFileBytes)
        return tr("The file %1 is too large").arg(name);
    if (isPdf(path)) {
        QFile file(path);
        // Only the five signature bytes are read; the rest of the PDF is not examined here.
        if (!file.open(QIODevice::ReadOnly) || file.read(5) != "%PDF-")
            return tr("The file %1 is not a PDF document").arg(name);
        return QString();
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    // The product is taken in 64 bits because 100,000 x 100,000 is 10,000,000,000, beyond a 32-bit
    // int. An A4 page of 4961 x 7016 gives 34,806,376 and passes the limit of 40,000,000.
    if (size.isValid() && qint64(size.width()) * size.height() > MaxImagePixels)
        return tr("The picture in the file %1 is too large").arg(name);
    if (!size.isValid() || !reader.canRead())
        return tr("The file %1 is not a readable image").arg(name);
    return QString();
}

// The view is returned without a parent, so the caller has to place it in a form or delete it.
QWidget *DocumentFiles::imageView(const QString &path)
{
    auto *preview = new PagePreview;
    preview->setFile(path);
    return preview;
}

QString DocumentFiles::newFileName(const QString &extension) const
{
    const QString folder = documentsFolder();
    if (!PrivateFiles::makeFolder(folder)) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Cannot create the documents folder"));
        return QString();
    }
    // The second stays the name's resolution; a suffix keeps two captures of one second apart.
    const QString base = folder + QStringLiteral("/img_")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    // Tries the plain name, then the suffixes _1, _2 and so on. The set is asked too, so a
    // recorded name stays taken even if its file has gone from the disk. Nothing is created here:
    // the name is reserved only once the file is written or adopted.
    QString path = base + extension;
    for (int n = 1; QFileInfo::exists(path) || madeFiles.contains(path); ++n)
        path = base + QLatin1Char('_') + QString::number(n) + extension;
    return path;
}

QString DocumentFiles::saveSnapshot(const QPixmap &snapshot)
{
    if (snapshot.isNull())
        return QString();
    const QString path = newFileName(QStringLiteral(".jpg"));
    if (path.isEmpty() || !snapshot.save(path, "JPEG")) {
        // A failed save can leave a partial file, which is not in madeFiles and would escape the
        // later cleanup.
        if (!path.isEmpty())
            QFile::remove(path);
        return QString();
    }
    adopt(path);
    return path;
}

QString DocumentFiles::writeDocument(const QStringList &pages)
{
    if (pages.isEmpty())
        return QString();
    const QString target = newFileName(QStringLiteral(".pdf"));
    // The first page decides: a PDF is copied as a whole file, otherwise the full list goes to the
    // converter.
    const bool written = !target.isEmpty()
                         && (isPdf(pages.first()) ? QFile::copy(pages.first(), target)
                                                  : Utillity::convertImagesToPDF(pages, target));
    if (!written) {
        if (!target.isEmpty())
            QFile::remove(target);
        return QString();
    }
    adopt(target);
    return target;
}

void DocumentFiles::adopt(const QString &path)
{
    PrivateFiles::makeOwnerOnly(path);
    madeFiles.insert(path);
}

bool DocumentFiles::isMade(const QString &path) const
{
    return madeFiles.contains(path);
}

void DocumentFiles::removeMade(const QString &path)
{
    if (path.isEmpty() || !madeFiles.contains(path))
        return;
    // A file already gone counts as removed. One that cannot be deleted stays in the set, so a
    // later removeAllMade() tries it again.
    if (QFile::exists(path) && !QFile::remove(path)) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Cannot remove a document file"));
        return;
    }
    madeFiles.remove(path);
}

void DocumentFiles::removeAllMade()
{
    // removeMade() changes madeFiles, so the loop walks a copy.
    const QSet<QString> made = madeFiles;
    for (const QString &path : made)
        removeMade(path);
}

void DocumentFiles::release()
{
    madeFiles.clear();
}
