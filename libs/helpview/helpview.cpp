#include "helpview.h"

#include "dialogwidget.h"
#include "helpbrowser.h"
#include "helpcontentsholder.h"
#include "log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QIcon>
#include <QPushButton>
#include <QSplitter>
#include <QThread>

namespace {

QPushButton *historyButton(const QString &name, const QString &icon)
{
    auto *button = new QPushButton();
    button->setObjectName(name);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(35, 35));
    button->setFixedSize(35, 35);
    button->setCursor(Qt::PointingHandCursor);
    button->setEnabled(false);
    return button;
}

} // namespace

HelpView::HelpView(const QString &collectionFile)
{
    Q_INIT_RESOURCE(helpview);
    m_engine = new QHelpEngine(collectionFile);
    // The engine builds its keyword index and contents on threads of its own; they are counted, so
    // that the engine is never destroyed while one of them runs.
    const auto started = [this] { ++m_runningBuilds; };
    const auto finished = [this] { m_runningBuilds = qMax(0, m_runningBuilds - 1); };
    connect(m_engine->indexModel(), &QHelpIndexModel::indexCreationStarted, this, started);
    connect(m_engine->indexModel(), &QHelpIndexModel::indexCreated, this, finished);
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreationStarted, this, started);
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, finished);
    connect(m_engine->indexModel(), SIGNAL(indexCreated()), this, SLOT(onIndexCreated()));
    // A page opened before the contents existed is found in them once they do.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        if (m_browser)
            onLinkClicked(m_browser->source());
    });
    // The engine would create an empty collection in place of a missing one, beside the program.
    if (QFileInfo(collectionFile).isFile())
        m_engine->setupData();
    else
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Help collection '%1' not found").arg(collectionFile));
}

HelpView::~HelpView()
{
    closeWindow();
    // Lets a running build end before its engine goes (a bounded wait: the builds read one file).
    QElapsedTimer clock;
    clock.start();
    while (m_runningBuilds > 0 && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(2);
    }
    // The engine waits for its indexing threads; its contents tree, kept out of every window,
    // goes with it unless the engine already took it along.
    QPointer<QWidget> contents = m_contents;
    delete m_engine;
    delete contents.data();
}

bool HelpView::haveWindow() const
{
    return !m_window.isNull();
}

bool HelpView::indexReady() const
{
    return m_indexReady;
}

QUrl HelpView::currentPage() const
{
    return m_browser ? m_browser->source() : QUrl();
}

QWidget *HelpView::createWindow()
{
    m_backButton = historyButton(QStringLiteral("backButton"), QStringLiteral(":/arrow_l_dark.png"));
    connect(m_backButton, SIGNAL(clicked()), this, SLOT(onBackClicked()));
    m_forwardButton = historyButton(QStringLiteral("forwardButton"), QStringLiteral(":/arrow_r_dark.png"));
    connect(m_forwardButton, SIGNAL(clicked()), this, SLOT(onForwardClicked()));

    m_browser = new HelpBrowser(m_engine);
    connect(m_engine->contentWidget(), SIGNAL(clicked(QModelIndex)), this, SLOT(onContentItemClicked(QModelIndex)),
            Qt::UniqueConnection);
    connect(m_browser, SIGNAL(sourceChanged(QUrl)), this, SLOT(onLinkClicked(QUrl)));
    connect(m_browser, SIGNAL(backwardAvailable(bool)), this, SLOT(onBackwardAvailable(bool)));
    connect(m_browser, SIGNAL(forwardAvailable(bool)), this, SLOT(onForwardAvailable(bool)));

    m_contents = m_engine->contentWidget();
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->insertWidget(0, new HelpContentsHolder(m_engine->contentWidget()));
    splitter->insertWidget(1, m_browser);
    splitter->setFixedHeight(500);
    splitter->setSizes({300, 700});

    auto *window = new DialogWidget(nullptr);
    window->setFixedWidth(1000);
    window->adjustSize();
    window->setLeftButtonVisible(false);
    window->setRightButtonVisible(false);
    window->setCloseButtonVisible(true);
    window->addWidgetInHeader(m_backButton);
    window->addWidgetInHeader(m_forwardButton);
    window->setContentWidget(splitter, false);
    connect(window, SIGNAL(closeButtonClicked()), this, SLOT(closeWindow()));
    connect(window, SIGNAL(buttonClicked()), this, SLOT(closeWindow()));
    m_window = window;
    // The language can change while the window is open (the settings stay reachable behind it).
    window->installEventFilter(this);
    retranslate();
    return window;
}

void HelpView::retranslate()
{
    if (!m_window)
        return;
    m_window->setTitle(tr("\"Mirel\" client help"));
    m_window->setButtonText(tr("Close"));
}

bool HelpView::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the window's own destruction passes through here too, when it is no longer a
    // DialogWidget to compare with.
    if (event->type() == QEvent::LanguageChange && watched == m_window)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void HelpView::openHelpPage(int id)
{
    m_pendingId = id;
    if (!m_indexReady || !m_window || !m_browser)
        return;
    // The links of the keyword ordered by title; the first one is shown.
    QMap<QString, QUrl> links;
    for (const QHelpLink &link : m_engine->documentsForKeyword(QString::number(id, 10)))
        links.insert(link.title, link.url);
    if (!links.isEmpty())
        m_browser->setSource(links.first());
}

void HelpView::onIndexCreated()
{
    m_indexReady = true;
    if (m_pendingId >= 0 && m_window)
        openHelpPage(m_pendingId);
}

void HelpView::closeWindow()
{
    if (!m_window)
        return;
    // The contents tree is the engine's and serves the next window too.
    m_engine->contentWidget()->setParent(nullptr);
    m_window->close();
    m_pendingId = -1;
    m_window = nullptr;
}

void HelpView::onContentItemClicked(QModelIndex index)
{
    QHelpContentItem *item = m_engine->contentModel()->contentItemAt(index);
    if (item && m_browser)
        m_browser->setSource(item->url());
}

void HelpView::onLinkClicked(QUrl url)
{
    const QModelIndex index = m_engine->contentWidget()->indexOf(url);
    if (!index.isValid())
        return;
    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setCurrentIndex(index);
    contents->expand(index);
    // Opens the sections above the page, so that it shows in the tree.
    contents->scrollTo(index);
}

void HelpView::onBackClicked()
{
    if (m_browser && m_browser->isBackwardAvailable())
        m_browser->backward();
}

void HelpView::onForwardClicked()
{
    if (m_browser && m_browser->isForwardAvailable())
        m_browser->forward();
}

void HelpView::onBackwardAvailable(bool available)
{
    if (m_backButton)
        m_backButton->setEnabled(available);
}

void HelpView::onForwardAvailable(bool available)
{
    if (m_forwardButton)
        m_forwardButton->setEnabled(available);
}
