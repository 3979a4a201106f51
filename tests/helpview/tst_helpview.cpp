// The help window over a tiny collection built by the test's build: requests before and after the
// keyword index exists, the page a keyword with two links opens, one window at a time, the contents
// tree kept across windows, the history buttons and where the page view loads its resources from;
// and the program's own collection, which must hold a page for every help id the program sets, a page
// that explains its window and whose pictures and links are in the collection.
#include "dialogwidget.h"
#include "helpbrowser.h"
#include "helpview.h"

#include <QApplication>
#include <QFile>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

const QString Tiny = QStringLiteral(TINY_COLLECTION);

bool endsWith(const QUrl &url, const char *file)
{
    return url.toString().endsWith(QLatin1Char('/') + QLatin1String(file));
}

} // namespace

class TestHelpView : public QObject
{
    Q_OBJECT

private slots:
    void requestBeforeTheIndexIsShownOnceItExists();
    void latestRequestBeforeTheIndexWins();
    void oneWindowChangesItsPage();
    void unknownIdLeavesThePage();
    void contentsSurviveClosingTheWindow();
    void contentsSurviveDeletingTheWindow();
    void contentsFollowThePage();
    void historyButtonsFollowTheBrowser();
    void resourcesComeFromTheCollectionOrTheStandardWay();
    void missingCollectionIsNotCreated();
    void programCollectionHasEveryHelpId();
    void programPageExplainsItsWindow_data();
    void programPageExplainsItsWindow();
};

void TestHelpView::requestBeforeTheIndexIsShownOnceItExists()
{
    HelpView help(Tiny);
    QVERIFY(!help.haveWindow());
    std::unique_ptr<QWidget> window(help.createWindow());
    QVERIFY(help.haveWindow());
    help.openHelpPage(130);
    // The index is built on a thread of the engine and announced through the event loop.
    QVERIFY(!help.indexReady());
    QVERIFY(help.currentPage().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(help.indexReady(), 20000);
    // Two pages carry 130: the one whose title sorts first.
    QVERIFY2(endsWith(help.currentPage(), "alpha.html"), qPrintable(help.currentPage().toString()));
}

void TestHelpView::latestRequestBeforeTheIndexWins()
{
    HelpView help(Tiny);
    std::unique_ptr<QWidget> window(help.createWindow());
    help.openHelpPage(130);
    help.openHelpPage(80);
    QTRY_VERIFY_WITH_TIMEOUT(help.indexReady(), 20000);
    QVERIFY(endsWith(help.currentPage(), "gamma.html"));
}

void TestHelpView::oneWindowChangesItsPage()
{
    HelpView help(Tiny);
    QTRY_VERIFY_WITH_TIMEOUT(help.indexReady(), 20000);
    std::unique_ptr<QWidget> window(help.createWindow());
    auto *dialog = qobject_cast<DialogWidget *>(window.get());
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("\"Mirel\" client help"));
    QCOMPARE(dialog->width(), 1000);
    help.openHelpPage(80);
    QVERIFY(endsWith(help.currentPage(), "gamma.html"));
    help.openHelpPage(130);
    QVERIFY(endsWith(help.currentPage(), "alpha.html"));
    QVERIFY(help.haveWindow());
    QCOMPARE(window->findChildren<HelpBrowser *>().size(), 1);
}

void TestHelpView::unknownIdLeavesThePage()
{
    HelpView help(Tiny);
    QTRY_VERIFY_WITH_TIMEOUT(help.indexReady(), 20000);
    std::unique_ptr<QWidget> window(help.createWindow());
    help.openHelpPage(999);
    QVERIFY(help.currentPage().isEmpty());
    help.openHelpPage(80);
    help.openHelpPage(999);
    QVERIFY(endsWith(help.currentPage(), "gamma.html"));
}

void TestHelpView::contentsSurviveClosingTheWindow()
{
    HelpView help(Tiny);
    QTRY_VERIFY_WITH_TIMEOUT(help.indexReady(), 20000);
    QPointer<QWidget> first(help.createWindow());
    QHelpContentWidget *contents = first->findChild<QHelpContentWidget *>();
    QVERIFY(contents);
    QTRY_VERIFY_WITH_TIMEOUT(contents->model()->rowCount() > 0, 20000);
    // The close button closes the window; the contents tree is taken out of it first.
    QTest::mouseClick(first->findChild<QPushButton *>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
    QVERIFY(!help.haveWindow());
    std::unique_ptr<QWidget> second(help.createWindow());
    // The closed window goes after the next one has opened, as a deferred delete would.
    delete first.data();
    QCOMPARE(second->findChild<QHelpContentWidget *>(), contents);
    QVERIFY(contents->model()->rowCount() > 0);
    // Closed: a later index notice opens nothing, the remembered id is gone.
    help.closeWindow();
    QVERIFY(!help.haveWindow());
}

// Whoever owns the window may delete it without closing it (the end's sweep of windows does), even
// while the engine still builds the contents it marks busy in the tree.
void TestHelpView::contentsSurviveDeletingTheWindow()
{
    HelpView help(Tiny);
    QPointer<QWidget> first(help.createWindow());
    QPointer<QHelpContentWidget> contents = first->findChild<QHelpContentWidget *>();
    QVERIFY(contents);
    delete first.data();
    QVERIFY(!help.haveWindow());
    QVERIFY(contents);
    QTRY_VERIFY_WITH_TIMEOUT(help.indexReady() && contents->model()->rowCount() > 0, 20000);
    std::unique_ptr<QWidget> second(help.createWindow());
    QCOMPARE(second->findChild<QHelpContentWidget *>(), contents.data());
    help.openHelpPage(80);
    QVERIFY(endsWith(help.currentPage(), "gamma.html"));
}

// The page shown is the contents' current item, its sections open: whether the contents were made
// before or after the page opened, and through a request, the history or the contents themselves.
void TestHelpView::contentsFollowThePage()
{
    HelpView help(Tiny);
    std::unique_ptr<QWidget> window(help.createWindow());
    window->show();
    auto *contents = window->findChild<QHelpContentWidget *>();
    QVERIFY(contents);
    const auto current = [&] {
        const QModelIndex index = contents->currentIndex();
        auto *model = static_cast<QHelpContentModel *>(contents->model());
        QHelpContentItem *item = index.isValid() ? model->contentItemAt(index) : nullptr;
        return item ? item->url() : QUrl();
    };
    const auto shownInTree = [&] {
        for (QModelIndex up = contents->currentIndex().parent(); up.isValid(); up = up.parent()) {
            if (!contents->isExpanded(up))
                return false;
        }
        return contents->currentIndex().isValid();
    };
    // Asked before the index or the contents exist.
    help.openHelpPage(130);
    QTRY_VERIFY_WITH_TIMEOUT(help.indexReady() && contents->model()->rowCount() > 0, 20000);
    QTRY_COMPARE(current(), help.currentPage());
    QVERIFY(endsWith(current(), "alpha.html"));
    QVERIFY(shownInTree());
    help.openHelpPage(80);
    QCOMPARE(current(), help.currentPage());
    QVERIFY(endsWith(current(), "gamma.html"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
    QVERIFY(endsWith(current(), "alpha.html"));
    QVERIFY(shownInTree());
    // Collapsed again, a new page opens its section once more.
    contents->collapseAll();
    help.openHelpPage(80);
    help.openHelpPage(130);
    QVERIFY(endsWith(current(), "alpha.html"));
    QVERIFY(shownInTree());
}

void TestHelpView::historyButtonsFollowTheBrowser()
{
    HelpView help(Tiny);
    QTRY_VERIFY_WITH_TIMEOUT(help.indexReady(), 20000);
    std::unique_ptr<QWidget> window(help.createWindow());
    auto *back = window->findChild<QPushButton *>(QStringLiteral("backButton"));
    auto *forward = window->findChild<QPushButton *>(QStringLiteral("forwardButton"));
    QVERIFY(back && forward);
    QCOMPARE(back->size(), QSize(35, 35));
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());
    help.openHelpPage(80);
    help.openHelpPage(130);
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(endsWith(help.currentPage(), "gamma.html"));
    QVERIFY(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    QVERIFY(endsWith(help.currentPage(), "alpha.html"));
    QVERIFY(!forward->isEnabled());
}

void TestHelpView::resourcesComeFromTheCollectionOrTheStandardWay()
{
    QHelpEngine engine(Tiny);
    QVERIFY(engine.setupData());
    HelpBrowser browser(&engine);
    const QByteArray page = browser.loadResource(QTextDocument::HtmlResource,
                                                 QUrl(QStringLiteral("qthelp://test.tiny.help/doc/beta.html")))
                                .toByteArray();
    QVERIFY(page.contains("Beta page of keyword 130."));
    QTemporaryDir dir;
    QFile local(dir.path() + QStringLiteral("/local.html"));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.write("<p>local file</p>");
    local.close();
    QVERIFY(browser.loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(local.fileName()))
                .toByteArray()
                .contains("local file"));
}

void TestHelpView::missingCollectionIsNotCreated()
{
    QTemporaryDir dir;
    const QString missing = dir.path() + QStringLiteral("/Help_ru.qhc");
    {
        HelpView help(missing);
        std::unique_ptr<QWidget> window(help.createWindow());
        help.openHelpPage(60);
        QCoreApplication::processEvents();
        QVERIFY(!help.indexReady());
    }
    QVERIFY(!QFileInfo::exists(missing));
}

void TestHelpView::programCollectionHasEveryHelpId()
{
    QHelpEngineCore engine(QStringLiteral(PROGRAM_COLLECTION));
    QVERIFY(engine.setupData());
    // 70: the main window's own page, opened by F1 on it.
    const QList<int> ids = {60, 240, 70, 80, 90, 100, 130, 140, 160, 170, 180, 190, 200, 310, 350};
    for (int id : ids) {
        const QList<QHelpLink> links = engine.documentsForKeyword(QString::number(id));
        QVERIFY2(!links.isEmpty(), qPrintable(QString::number(id)));
        QVERIFY(!engine.fileData(links.first().url).isEmpty());
    }
}

void TestHelpView::programPageExplainsItsWindow_data()
{
    QTest::addColumn<int>("id");
    // The ids the program's windows set, and 70, the main window's own page.
    for (int id : {60, 240, 70, 80, 90, 100, 130, 140, 160, 170, 180, 190, 200, 310, 350})
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

// The page an id opens explains its window, which takes more than a sentence or two (what the window
// is for, the steps, the buttons, the errors), and every picture and page it names is in the
// collection: a picture that is not listed in the project, or a misspelt link, shows as an empty box
// or a dead link in the help window.
void TestHelpView::programPageExplainsItsWindow()
{
    QFETCH(int, id);
    QHelpEngineCore engine(QStringLiteral(PROGRAM_COLLECTION));
    QVERIFY(engine.setupData());
    const QList<QHelpLink> links = engine.documentsForKeyword(QString::number(id));
    QVERIFY(!links.isEmpty());
    const QUrl page = links.first().url;
    const QString html = QString::fromUtf8(engine.fileData(page));
    QTextDocument document;
    document.setHtml(html);
    const QString text = document.toPlainText();
    const int sentences = text.count(QRegularExpression(QStringLiteral("[.!?](\\s|$)")));
    QVERIFY2(sentences >= 5, qPrintable(page.toString() + QStringLiteral(": ") + text.simplified()));

    QRegularExpressionMatchIterator images =
        QRegularExpression(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""), QRegularExpression::CaseInsensitiveOption)
            .globalMatch(html);
    while (images.hasNext()) {
        const QUrl picture = page.resolved(QUrl(images.next().captured(1)));
        const QByteArray data = engine.fileData(picture);
        QVERIFY2(!data.isEmpty(), qPrintable(picture.toString()));
        QVERIFY2(!QImage::fromData(data).isNull(), qPrintable(picture.toString()));
    }
    QRegularExpressionMatchIterator pages =
        QRegularExpression(QStringLiteral("<a[^>]*\\shref=\"([^\"#:]+\\.html)\""), QRegularExpression::CaseInsensitiveOption)
            .globalMatch(html);
    while (pages.hasNext()) {
        const QUrl linked = page.resolved(QUrl(pages.next().captured(1)));
        QVERIFY2(!engine.fileData(linked).isEmpty(), qPrintable(linked.toString()));
    }

    // The collection's style sheet reaches the page in the help window's own browser: the text is
    // set in the body's size it gives (a link the browser does not take as a style sheet is ignored).
    const QString sheet = QString::fromUtf8(engine.fileData(page.resolved(QUrl(QStringLiteral("help.css")))));
    const QRegularExpressionMatch body =
        QRegularExpression(QStringLiteral("body\\s*\\{[^}]*font-size:\\s*(\\d+)px")).match(sheet);
    QVERIFY2(body.hasMatch(), qPrintable(sheet));
    QHelpEngine helpEngine(QStringLiteral(PROGRAM_COLLECTION));
    QVERIFY(helpEngine.setupData());
    HelpBrowser browser(&helpEngine);
    browser.setSource(page);
    const QTextBlock first = browser.document()->findBlock(browser.document()->toPlainText().indexOf(QLatin1String(". ")));
    QCOMPARE(first.charFormat().font().pixelSize(), body.captured(1).toInt());
}

QTEST_MAIN(TestHelpView)

#include "tst_helpview.moc"
