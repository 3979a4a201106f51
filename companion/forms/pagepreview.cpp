#include "pagepreview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLayout>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Pictures are read no larger than this: enough for any preview, and a huge scan stays small in memory.
constexpr int ReadSide = 1600;
constexpr int DrawTimeoutMs = 20000;
// Mid grey: it stands out from a white page and from the light and the dark grounds of the skins.
const QColor EdgeColour(128, 128, 128);

QPixmap readPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > ReadSide || size.height() > ReadSide))
        reader.setScaledSize(size.scaled(ReadSide, ReadSide, Qt::KeepAspectRatio));
    return QPixmap::fromImage(reader.read());
}

} // namespace

PagePreview::PagePreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pagePreview"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PagePreview::~PagePreview()
{
    if (drawing) {
        drawing->disconnect(this);
        drawing->kill();
        drawing->waitForFinished(1000);
    }
    delete pageFolder;
}

void PagePreview::setFile(const QString &file)
{
    path = file;
    setToolTip(QFileInfo(file).fileName());
    if (QFileInfo(file).suffix().toLower() == QLatin1String("pdf")) {
        setPicture(QPixmap());
        drawPdfPage();
    } else {
        setPicture(readPicture(file));
    }
}

QString PagePreview::file() const
{
    return path;
}

QPixmap PagePreview::picture() const
{
    return shown;
}

bool PagePreview::isLoading() const
{
    return drawing != nullptr;
}

void PagePreview::setPicture(const QPixmap &picture)
{
    shown = picture;
    updateGeometry();
    // A page drawn after the form was laid out needs room from every enclosing layout; one that is
    // still waiting for its own pass would not pass the request on, and the form kept its old height.
    for (QWidget *outer = parentWidget(); outer; outer = outer->isWindow() ? nullptr : outer->parentWidget()) {
        if (QLayout *layout = outer->layout()) {
            layout->invalidate();
            QCoreApplication::postEvent(outer, new QEvent(QEvent::LayoutRequest));
        }
    }
    update();
}

// The first page at most ReadSide pixels on its longer side, into a folder of this preview's own.
// The path goes to the tool as one argument, made absolute so that it never reads as an option.
void PagePreview::drawPdfPage()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    delete pageFolder;
    pageFolder = new QTemporaryDir;
    if (tool.isEmpty() || !pageFolder->isValid() || !QFileInfo(path).isFile()) {
        emit loaded();
        return;
    }
    auto *process = new QProcess(this);
    drawing = process;
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &PagePreview::onPdfDrawn);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && drawing == process)
            onPdfDrawn();
    });
    QTimer::singleShot(DrawTimeoutMs, process, &QProcess::kill);
    process->start(tool, {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                          QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-scale-to"),
                          QString::number(ReadSide), QFileInfo(path).absoluteFilePath(),
                          pageFolder->filePath(QStringLiteral("page"))});
}

void PagePreview::onPdfDrawn()
{
    QProcess *process = drawing;
    drawing = nullptr;
    if (process) {
        process->disconnect(this);
        process->deleteLater();
    }
    const QString page = pageFolder ? pageFolder->filePath(QStringLiteral("page.png")) : QString();
    if (process && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
        setPicture(readPicture(page));
    emit loaded();
}

QSize PagePreview::fitted(const QSize &room) const
{
    if (shown.isNull())
        return QSize();
    QSize size = shown.size();
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room, Qt::KeepAspectRatio);
    return size;
}

QSize PagePreview::sizeHint() const
{
    if (shown.isNull()) {
        const QSize text = fontMetrics().size(Qt::TextSingleLine, QFileInfo(path).fileName());
        return text.boundedTo(QSize(LargestWidth, LargestHeight)) + QSize(16, 16);
    }
    return fitted(QSize(LargestWidth, LargestHeight) - QSize(2, 2)) + QSize(2, 2);
}

QSize PagePreview::minimumSizeHint() const
{
    return QSize(64, 48);
}

void PagePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (shown.isNull()) {
        const QString name = QFileInfo(path).fileName();
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWrapAnywhere, name);
        return;
    }
    // A pixel's edge round the page: a white page on a white window had none.
    QRect target(QPoint(0, 0), fitted(size() - QSize(2, 2)));
    target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, shown);
    painter.setPen(EdgeColour);
    painter.drawRect(target.adjusted(-1, -1, 0, 0));
}
