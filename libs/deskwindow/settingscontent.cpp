/*
 * Shows the settings as pages behind a row of exclusive buttons, inside a scroll area that takes
 * the height of the current page. A click goes through onPageChange, which switches the page and
 * animates the height from the old to the new one, with the pages invisible meanwhile; openTab
 * switches at once and sets the size itself. Both rely on changePage, which lets only the current
 * page count in the stack's size hint. Keyboard focus is steered past the hidden pages and
 * scrolled into view.
 */
#include "settingscontent.h"
#include "ui_settingscontent.h"

#include "linkcolour.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGraphicsOpacityEffect>
#include <QScrollBar>
#include <QScroller>
#include <QTabBar>
#include <QVariantAnimation>

SettingsContent::SettingsContent(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SettingsContent)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    tabGroup = new QButtonGroup(this);
    tabGroup->setExclusive(true);
    // The ids double as page indexes: onPageChange and openTab pass them straight to changePage,
    // so buttons and pages must keep the same order.
    tabGroup->addButton(ui->personalButton, 0);
    tabGroup->addButton(ui->printerButton, 1);
    tabGroup->addButton(ui->networkButton, 2);
    tabGroup->addButton(ui->feedbackButton, 3);
    // One row of equal buttons, whether a caption takes one line or two.
    for (QAbstractButton *button : tabGroup->buttons())
        button->setSizePolicy(button->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    connect(tabGroup, &QButtonGroup::idClicked, this, &SettingsContent::onPageChange);

    resizeAnimation = new QVariantAnimation(this);
    resizeAnimation->setDuration(200);
    connect(resizeAnimation, &QVariantAnimation::valueChanged, this, &SettingsContent::onResizeAnimationChanged);
    connect(resizeAnimation, &QVariantAnimation::finished, this, &SettingsContent::onResizeAnimationFinished);

    // Fully transparent but disabled, so the pages are drawn normally; enabling it for the length
    // of the resize hides them without changing the layout.
    pagesEffect = new QGraphicsOpacityEffect(this);
    pagesEffect->setOpacity(0);
    pagesEffect->setEnabled(false);
    ui->pages->setGraphicsEffect(pagesEffect);

    // The stack's size hint leaves out pages with the Ignored policy. Without this the hint would
    // be that of the largest page, not of the one shown.
    for (int page = 1; page < ui->pages->count(); ++page)
        ui->pages->widget(page)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ui->pages->currentWidget()->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    ui->tabWidget->setCurrentIndex(0);
    ui->checkPrinterInfo->setCurrentIndex(0);
    // The tabs of the printing page share its width, a name too long for its share ending in "…" and
    // whole as the tab's tooltip: scrolled behind arrows, the last one showed cut.
    ui->tabWidget->tabBar()->setUsesScrollButtons(false);
    ui->tabWidget->tabBar()->setElideMode(Qt::ElideRight);
    setTabTips();
}

SettingsContent::~SettingsContent()
{
    delete ui;
}

QStackedWidget *SettingsContent::getPages() const
{
    return ui->pages;
}

QPushButton *SettingsContent::getFindButton() const
{
    return ui->findCheckPrinterButton;
}

QPushButton *SettingsContent::getCollectButton() const
{
    return ui->collectButton;
}

QPushButton *SettingsContent::getFindScannersButton() const
{
    return ui->findScannerButton;
}

QTextEdit *SettingsContent::getScannersArea() const
{
    return ui->availableScanners;
}

void SettingsContent::setProgramInfo(const QString &text)
{
    ui->programInfoLabel->setText(text);
}

void SettingsContent::setSupportMail(const QString &text)
{
    ui->sendMailLabel->setText(text);
    LinkColour::followTextColour(ui->sendMailLabel);
}

// Index 0 holds the search, index 1 what is shown in its place.
void SettingsContent::showCheckPrinterSearch(bool show)
{
    ui->checkPrinterInfo->setCurrentIndex(show ? 0 : 1);
}

void SettingsContent::retranslate()
{
    ui->retranslateUi(this);
    // The tooltips are copies of the tab texts, so they must be taken again once the texts have
    // changed language.
    setTabTips();
}

void SettingsContent::setTabTips()
{
    for (int tab = 0; tab < ui->tabWidget->count(); ++tab)
        ui->tabWidget->setTabToolTip(tab, ui->tabWidget->tabText(tab));
}

void SettingsContent::showTabs(bool show)
{
    ui->settingsHeader->setVisible(show);
}

void SettingsContent::hideTabButton(int id, bool hide)
{
    if (QAbstractButton *button = tabGroup->button(id))
        button->setHidden(hide);
}

// Checking a button from code does not emit idClicked, so the page has to be changed explicitly
// here, and no animation starts.
void SettingsContent::openTab(int id)
{
    if (QAbstractButton *button = tabGroup->button(id))
        button->setChecked(true);
    changePage(id);
    // Opened without the animation, the area takes the page's size (within the screen's reach).
    const QSize page = ui->pages->sizeHint().boundedTo(QSize(900, 600));
    // The width is held between 560 and 900, plus room for the scroll bar, and the height is at
    // most 600: a 400 by 300 page gives 560 by 300, a 1200 by 800 page gives 900 by 600.
    ui->scrollArea->setMinimumWidth(qMax(page.width(), 560) + ui->scrollArea->verticalScrollBar()->sizeHint().width());
    ui->scrollArea->setMinimumHeight(page.height());
}

// The policies are set anew for every page, so that the size hint read after this call is that of
// the new page.
void SettingsContent::changePage(int index)
{
    if (index == ui->pages->currentIndex())
        return;
    ui->pages->setCurrentIndex(index);
    for (int page = 0; page < ui->pages->count(); ++page) {
        const QSizePolicy::Policy policy = page == index ? QSizePolicy::Maximum : QSizePolicy::Ignored;
        ui->pages->widget(page)->setSizePolicy(policy, policy);
    }
}

void SettingsContent::onPageChange(int id)
{
    // Must be read before changePage, after which the hint already describes the new page.
    const int oldHeight = ui->pages->sizeHint().height();
    changePage(id);
    pagesEffect->setEnabled(true);
    const int newHeight = ui->pages->sizeHint().height();
    // While the height grows the contents may not fit yet; the bar is kept off so that it does not
    // flash, and comes back when the animation ends.
    ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Starting an animation that is already running does nothing, so a quick second click needs
    // the stop to run its own resize from the beginning.
    resizeAnimation->stop();
    resizeAnimation->setStartValue(oldHeight);
    resizeAnimation->setEndValue(newHeight);
    resizeAnimation->start();
}

void SettingsContent::onResizeAnimationChanged(const QVariant &value)
{
    // Fixes both the minimum and the maximum height; onResizeAnimationFinished has to release
    // them, or the area would stay at the last height.
    ui->scrollArea->setFixedHeight(value.toInt());
    updateGeometry();
    // The two levels above are told as well, so that their layouts follow each step; either may be
    // absent.
    if (QWidget *up = parentWidget()) {
        up->updateGeometry();
        if (QWidget *top = up->parentWidget())
            top->updateGeometry();
    }
}

void SettingsContent::onResizeAnimationFinished()
{
    ui->scrollArea->setMinimumHeight(0);
    ui->scrollArea->setMaximumHeight(QWIDGETSIZE_MAX);
    pagesEffect->setEnabled(false);
    ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Moves the focus on from the clicked button, by the walk below, towards the page now visible.
    focusNextPrevChild(true);
}

void SettingsContent::focusNext()
{
    focusNextPrevChild(true);
}

// Takes one ordinary step, then goes on in the same direction while the focus is outside the
// current page. The result is that of the first step alone.
bool SettingsContent::focusNextPrevChild(bool next)
{
    const bool moved = QWidget::focusNextPrevChild(next);
    QWidget *page = ui->pages->currentWidget();
    // Widgets of the hidden pages take no turn: move on until the focus lands on the current
    // page. The walk is bounded, so a page without a focusable widget cannot loop forever.
    for (int guard = 0; guard < 200; ++guard) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused || page->isAncestorOf(focused))
            break;
        // Calls the base version on purpose: calling this override would start a new walk inside
        // each step.
        QWidget::focusNextPrevChild(next);
    }
    // Asked again because the walk may have moved the focus. Only a widget within the scrolled
    // contents is brought into view, with a margin of 50 pixels.
    QWidget *focused = QApplication::focusWidget();
    if (focused && ui->scrollArea->widget()->isAncestorOf(focused))
        ui->scrollArea->ensureWidgetVisible(focused, 50, 50);
    return moved;
}
