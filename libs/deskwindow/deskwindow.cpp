// The main window's construction, pages, main buttons, catalogue and overlay. Scheme hosting,
// receipts, payment actions, the status panel and the balance live in deskwindow_hosting.cpp,
// deskwindow_receipt.cpp, deskwindow_actions.cpp and deskwindow_statuses.cpp.
#include "deskwindow.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "balancewidget.h"
#include "cashhandler.h"
#include "clickanimationwidget.h"
#include "dialogwidget.h"
#include "helpevent.h"
#include "favoriteproviderswidget.h"
#include "groupswidget.h"
#include "instanceholder.h"
#include "log.h"
#include "mainbutton.h"
#include "paymentstatuseswidget.h"
#include "pluginsmanager.h"
#include "providerswidget.h"
#include "reportwidget.h"
#include "seachwidget.h"
#include "transparentwidget.h"
#include "ui_deskwindow.h"
#include "userflow.h"
#include "userinfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsBlurEffect>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QSet>
#include <QShortcut>
#include <QToolButton>

namespace {

// Lower case matters: isProviderActive() lower-cases a provider's scheme name before it looks for
// it among the special schemes, which are filled from these constants.
const QString BankTransferScheme = QStringLiteral("banktransfer");
const QString CreateTransferScheme = QStringLiteral("createmoneytransfer");
const QString GrantTransferScheme = QStringLiteral("grantmoneytransfer");
const QString CardTransferScheme = QStringLiteral("cardtransfer");
const QString IdentificationScheme = QStringLiteral("identification");
const QString CheckIdentificationScheme = QStringLiteral("checkidentification");
// Offered on the card button when no provider names the card transfer scheme.
const QString CardFallbackProvider = QStringLiteral("rsb");
const QString ErrorIcon = QStringLiteral(":/error.png");
const QString QuestionIcon = QStringLiteral(":/forms/question.png");
const int DialogWidth = 700;
// The help page of the main window itself: its pages, buttons and catalogue.
const int MainWindowHelpId = 70;

// Looked up on each call instead of being kept; the callers below test the pointer before they use
// it.
QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

} // namespace

// Builds the window from the inside out: the form and its pages, the overlay beside it, the
// panels, then the data that fills them. retranslate() comes last because it sets the main
// buttons' texts and touches the panels, so they must exist by then.
DeskWindow::DeskWindow(UserInfo *user, QWidget *parent)
    : QWidget(parent)
    , m_user(user)
    , ui(new Ui_DeskWindow)
{
    LOG_FN(Log::DefaultLogger);
    m_blur = new QGraphicsBlurEffect(this);
    m_blur->setBlurRadius(10);
    m_blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    // The effect stays off in normal use; takeSnapshot() switches it on just while it grabs the
    // picture behind the overlay.
    m_blur->setEnabled(false);
    m_form = new QWidget(this);
    m_form->setGraphicsEffect(m_blur);
    // The pages go into m_form and not into the window itself, so they can be blurred and hidden
    // as one while the overlay, the form's sibling, stays visible.
    ui->setupUi(m_form);
    setMinimumSize(m_form->minimumSize());
    // The window is not shown yet, so Qt holds its resize event back until it is; resizeEvent()
    // uses the overlay and the favourites, which are created further down.
    resize(m_form->size());

    createMainButtons();

    m_reportWidget = new ReportWidget(this);
    connect(m_reportWidget, &ReportWidget::showPaymentInfo, this, &DeskWindow::onShowPaymentInfo);
    connect(m_reportWidget, &ReportWidget::showEncashmentInfo, this, &DeskWindow::onShowEncashmentInfo);
    connect(m_reportWidget, &ReportWidget::showCashRefillInfo, this, &DeskWindow::onShowCashRefillInfo);
    connect(m_reportWidget, &ReportWidget::closeReport, this, &DeskWindow::showProviders);
    connect(ui->paymentReport, &QPushButton::clicked, this, &DeskWindow::showPaymentReport);
    connect(ui->cashReport, &QPushButton::clicked, this, &DeskWindow::showCashReport);
    ui->reportLayout->addWidget(m_reportWidget);

    m_overlay = new TransparentWidget(this);
    m_overlay->hide();

    m_groupsWidget = new GroupsWidget(ui->widgetProviderGroups);
    connect(m_groupsWidget, &GroupsWidget::groupSelected, this, &DeskWindow::onGroupSelected);
    ui->layoutProviderGroups->addWidget(m_groupsWidget);
    m_providersWidget = new ProvidersWidget(ui->widgetProviders);
    connect(m_providersWidget, &ProvidersWidget::providerClicked, this, &DeskWindow::onProviderSelected);
    ui->widgetProvidersLayout->addWidget(m_providersWidget);
    m_paymentStatusesWidget = new PaymentStatusesWidget;
    connect(m_paymentStatusesWidget, &PaymentStatusesWidget::showPaymentInfo, this, &DeskWindow::onShowPaymentInfo);
    connect(m_paymentStatusesWidget, &PaymentStatusesWidget::showSettings, this, &DeskWindow::showSettings);
    ui->statusesLayout->addWidget(m_paymentStatusesWidget);
    m_balanceWidget = new BalanceWidget;
    ui->layoutBalance->addWidget(m_balanceWidget);
    connect(m_balanceWidget, &BalanceWidget::balanceClicked, this, &DeskWindow::showCashBoxOperations);
    connect(m_balanceWidget, &BalanceWidget::balanceOpened, this, &DeskWindow::updateBalanceWidget);
    m_searchWidget = new SeachWidget(ui->widgetSearch);
    connect(m_searchWidget, &SeachWidget::searchTextChanged, this, &DeskWindow::onSearchWidgetTextChanged);
    connect(m_searchWidget, &SeachWidget::opened, this, &DeskWindow::onSearchWidgetOpened);
    connect(m_searchWidget, &SeachWidget::closed, this, &DeskWindow::onSearchWidgetClosed);
    connect(m_searchWidget, &SeachWidget::focused, m_providersWidget, &ProvidersWidget::disableShortcuts);
    ui->layoutSearch->addWidget(m_searchWidget);
    m_favoriteProvidersWidget = new FavoriteProvidersWidget(ui->widgetFavoriteProviders);
    ui->layoutFavoriteProviders->addWidget(m_favoriteProvidersWidget, 0, Qt::AlignCenter);
    connect(m_favoriteProvidersWidget, &FavoriteProvidersWidget::providerSelected, this,
            &DeskWindow::onProviderSelected);
    connect(ui->refreshButton, &QPushButton::clicked, this, &DeskWindow::onRefreshProviderClick);

    // Both lists must be filled before updateProvidersData(): with no loaded schemes no provider
    // counts as active, and without the special ones the transfer providers could appear in the
    // ordinary catalogue.
    m_loadedSchemes = PluginsSystem::PluginsManager::instance()->findWithType(QStringLiteral("payscheme"));
    m_specialSchemes << CreateTransferScheme << GrantTransferScheme << BankTransferScheme << CardTransferScheme
                     << IdentificationScheme;

    updateProvidersData();

    m_statusTimer.setInterval(10000);
    m_statusTimer.setSingleShot(false);
    // A child by name, so that tests and tools find it; a member, so it goes before the window's base.
    m_statusTimer.setParent(this);
    m_statusTimer.setObjectName(QStringLiteral("statusTimer"));
    connect(&m_statusTimer, &QTimer::timeout, this, &DeskWindow::updatePaymentStatusesWidget);
    connect(&m_statusTimer, &QTimer::timeout, this, &DeskWindow::updateBalanceWidget);
    // The timer's first tick comes after ten seconds, so both panels are filled once by hand.
    updateBalanceWidget();
    updatePaymentStatusesWidget();
    m_paymentStatusesWidget->setStatusesLoaded();

    connect(ui->bBack, &QToolButton::clicked, this, &DeskWindow::showMainPage);
    ui->bBack->setShortcut(QKeySequence(Qt::Key_Backspace));

    ui->stackedWidget->setCurrentIndex(0);
    retranslate();
}

// The lists hold QPointers, so a widget destroyed earlier reads as null and deleting it does
// nothing; the same covers a widget that stands in both lists. They go before the overlay, which
// may be showing one of them. Deleting ui frees only the struct of pointers, as the form's widgets
// belong to m_form.
DeskWindow::~DeskWindow()
{
    LOG_FN(Log::DefaultLogger);
    // Also what waited under a print failure and so never reached the overlay.
    for (const QPointer<QWidget> &widget : m_runWidgets + m_retired)
        delete widget.data();
    delete m_ownDialog.data();
    delete m_overlay;
    delete ui;
    delete m_receiptView.data();
}

// Each wrapper is what gets enabled and clicked, while the button inside carries text and font, so
// both are kept. applyButtonRules() switches five of the wrappers; the payments one is not touched
// there.
void DeskWindow::createMainButtons()
{
    LOG_FN(Log::DefaultLogger);
    m_bankTransferWrapper = addMainButton(QStringLiteral("toolButtonBankTransfer"), QStringLiteral(":/bank_transfer.png"),
                                          QStringLiteral("Ctrl+1"), &DeskWindow::showBankTransfer, "layoutBankTransfer");
    m_paymentsWrapper = addMainButton(QStringLiteral("toolButtonPayments"), QStringLiteral(":/payment.png"),
                                      QStringLiteral("Ctrl+2"), &DeskWindow::showPaymentsPage, "layoutPayments");
    m_sendMoneyWrapper = addMainButton(QStringLiteral("toolButtonSendMoney"), QStringLiteral(":/money_transfer.png"),
                                       QStringLiteral("Ctrl+3"), &DeskWindow::showCreateTransfer, "layoutSendMoney");
    m_receiveMoneyWrapper = addMainButton(QStringLiteral("toolButtonReceiveMoney"), QStringLiteral(":/money_grant.png"),
                                          QStringLiteral("Ctrl+4"), &DeskWindow::showGrantTransfer, "layoutReceiveMoney");
    m_moneyToCardWrapper = addMainButton(QStringLiteral("toolButtonMoneyToCard"), QStringLiteral(":/card_transfer.png"),
                                         QStringLiteral("Ctrl+5"), &DeskWindow::showCardTransfer, "layoutMoneyToCard");
    m_identificationWrapper =
        addMainButton(QStringLiteral("toolButtonIdentification"), QStringLiteral(":/identification.png"),
                      QStringLiteral("Ctrl+6"), &DeskWindow::showIdentification, "layoutIdentification");
    m_bankTransferButton = qobject_cast<QToolButton *>(m_bankTransferWrapper->content());
    m_paymentsButton = qobject_cast<QToolButton *>(m_paymentsWrapper->content());
    m_sendMoneyButton = qobject_cast<QToolButton *>(m_sendMoneyWrapper->content());
    m_receiveMoneyButton = qobject_cast<QToolButton *>(m_receiveMoneyWrapper->content());
    m_moneyToCardButton = qobject_cast<QToolButton *>(m_moneyToCardWrapper->content());
    m_identificationButton = qobject_cast<QToolButton *>(m_identificationWrapper->content());
}

// The wrapper, not the button, is enabled, connected and owns the shortcut, so that the shortcut
// acts only while its button is enabled and on screen.
ClickAnimationWidget *DeskWindow::addMainButton(const QString &objectName, const QString &icon,
                                                const QString &shortcut, void (DeskWindow::*slot)(),
                                                const char *layoutName)
{
    // Its icon, 100 x 100 where there is room, shrinks before its text would be cut.
    auto *button = new MainButton;
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(icon));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *wrapper = new ClickAnimationWidget(button);
    wrapper->setCursor(Qt::PointingHandCursor);
    connect(wrapper, &ClickAnimationWidget::clicked, this, slot);
    auto *key = new QShortcut(QKeySequence(shortcut), wrapper);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, slot);
    // The name must be that of a layout in the form, since findChild() returns null when it finds
    // none. addWidget() also gives the wrapper its parent.
    m_form->findChild<QLayout *>(QLatin1String(layoutName))->addWidget(wrapper);
    return wrapper;
}

void DeskWindow::showMainPage()
{
    LOG_FN(Log::DefaultLogger);
    ui->stackedWidget->setCurrentIndex(0);
    // The font follows the size of the buttons, so it is worked out again when their page comes
    // back to the front.
    updateButtonsFont();
}

void DeskWindow::showPaymentsPage()
{
    LOG_FN(Log::DefaultLogger);
    ui->stackedWidget->setCurrentIndex(1);
}

// The bank transfer button stands for all six, so their texts get one size: at 300 by 180 pixels
// it is 480 / 30 = 16 points.
void DeskWindow::updateButtonsFont()
{
    LOG_FN(Log::DefaultLogger);
    QFont font = QApplication::font();
    // A window not yet laid out has tiny buttons: the size never drops below one point.
    const int points = qMax(1, (m_bankTransferButton->width() + m_bankTransferButton->height()) / 30);
    font.setPointSize(points);
    // The skins set a font size for every widget, which would override the font; the buttons'
    // own style sheet carries the size past them.
    const QString size = QStringLiteral("font-size: %1pt;").arg(points);
    for (QToolButton *button : {m_bankTransferButton, m_paymentsButton, m_sendMoneyButton, m_receiveMoneyButton,
                                m_moneyToCardButton, m_identificationButton}) {
        button->setFont(font);
        // Setting a style sheet makes Qt restyle the widget even when the text is the same, so an
        // unchanged size is skipped.
        if (button->styleSheet() != size)
            button->setStyleSheet(size);
    }
}

void DeskWindow::retranslate()
{
    LOG_FN(Log::DefaultLogger);
    ui->retranslateUi(m_form);
    m_paymentStatusesWidget->retranslate();
    m_bankTransferButton->setText(tr("Bank Transfer"));
    m_paymentsButton->setText(tr("Payment"));
    m_sendMoneyButton->setText(tr("Send Money"));
    m_receiveMoneyButton->setText(tr("Grant Money"));
    m_moneyToCardButton->setText(tr("Card Transfer"));
    m_identificationButton->setText(tr("Identification"));
    updateBalanceWidget();
    m_balanceWidget->retranslate();
    // The groups are added anew to get "All" in the current language, which also takes the
    // selection back to that entry.
    updateGroupsWidget();
    m_searchWidget->retranslate();
}

void DeskWindow::showEvent(QShowEvent *event)
{
    LOG_FN(Log::DefaultLogger);
    QWidget::showEvent(event);
    updateButtonsFont();
}

void DeskWindow::resizeEvent(QResizeEvent *event)
{
    LOG_FN(Log::DefaultLogger);
    const int width = event->size().width();
    // A window 1200 wide gives 300 to each of the three fixed-width parts, and the favourites are
    // aligned to the remaining 900.
    const int quarter = width / 4;
    ui->statusesPlace->setFixedWidth(quarter);
    ui->widgetProviderGroups->setFixedWidth(quarter);
    ui->widgetNavigation->setFixedWidth(quarter);
    m_favoriteProvidersWidget->alignItems(width - quarter);
    m_form->resize(event->size());
    // With a dialog up, the background picture has the old size. The form has to be visible to be
    // drawn and the overlay hidden to stay out of its own picture, so they trade places for the
    // grab and back again.
    if (!m_overlay->isHidden()) {
        m_form->show();
        m_overlay->hide();
        takeSnapshot();
        m_overlay->setFixedSize(size());
        m_overlay->show();
        m_form->hide();
    }
    updateButtonsFont();
    event->accept();
}

void DeskWindow::keyPressEvent(QKeyEvent *event)
{
    // A form in front that has the focus answers F1 itself; what reaches the window is its own.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        requestHelp();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// What is in front answers: a form on the overlay, then the report page, then the main window.
// With the overlay up the search ends there even if its widget is not a BaseWidget, so help for
// the covered window does not open.
void DeskWindow::requestHelp()
{
    if (!m_overlay->isHidden()) {
        if (auto *form = qobject_cast<BaseWidget *>(m_overlay->widget()))
            form->requestHelp();
        return;
    }
    const QWidget *page = ui->pages->currentWidget();
    if (page && (page == m_reportWidget || page->isAncestorOf(m_reportWidget))) {
        m_reportWidget->showHelp();
        return;
    }
    // postEvent() takes ownership of the event, which therefore must be on the heap and not be
    // deleted here.
    QCoreApplication::postEvent(QCoreApplication::instance(), new HelpEvent(MainWindowHelpId));
}

void DeskWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        LOG_FN(Log::DefaultLogger);
        retranslate();
        return;
    }
    QWidget::changeEvent(event);
}

// ---- catalogue

void DeskWindow::updateProvidersData()
{
    LOG_FN(Log::DefaultLogger);
    // Both identification schemes have to be loaded; if one is missing, applyButtonRules() turns
    // off the transfer and identification buttons.
    const bool identificationReady =
        m_loadedSchemes.contains(IdentificationScheme) && m_loadedSchemes.contains(CheckIdentificationScheme);
    QList<Provider> providers;
    // Without a database the list stays empty and goes through the same steps, which leaves an
    // empty catalogue and those five buttons disabled.
    if (const auto db = store())
        providers = db->getProviderList(-1);
    // The button rules come before m_grantAvailable, which reads their result from the wrapper,
    // and loadProviders() before the favourites and groups, which show what it collected.
    applyButtonRules(providers, identificationReady);
    loadProviders(providers);
    m_grantAvailable = m_receiveMoneyWrapper->isEnabled();
    updateFavoriteProviders();
    updateGroupsWidget();
}

void DeskWindow::applyButtonRules(QList<Provider> &providers, bool identificationReady)
{
    LOG_FN(Log::DefaultLogger);
    // value(0) takes the first matching provider, or an empty string when there is none, and an
    // empty id keeps the button off below.
    m_bankTransferProviderId = getProviderIdsByScheme(BankTransferScheme, providers).value(0);
    m_sendMoneyProviderId = getProviderIdsByScheme(CreateTransferScheme, providers).value(0);
    m_grantMoneyProviderId = getProviderIdsByScheme(GrantTransferScheme, providers).value(0);
    m_cardTransferProviderId = getProviderIdsByScheme(CardTransferScheme, providers).value(0);
    if (m_cardTransferProviderId.isEmpty()) {
        const auto db = store();
        // The fallback must itself pass isProviderActive(), so a special scheme met first rules it
        // out.
        if (db && isProviderActive(db->getProvider(CardFallbackProvider, -1)))
            m_cardTransferProviderId = CardFallbackProvider;
    }
    const bool bank = identificationReady && !m_bankTransferProviderId.isEmpty();
    const bool send = identificationReady && !m_sendMoneyProviderId.isEmpty();
    const bool grant = identificationReady && !m_grantMoneyProviderId.isEmpty();
    const bool card = identificationReady && !m_cardTransferProviderId.isEmpty();
    m_bankTransferWrapper->setEnabled(bank);
    m_sendMoneyWrapper->setEnabled(send);
    m_receiveMoneyWrapper->setEnabled(grant);
    m_moneyToCardWrapper->setEnabled(card);
    // Card transfer does not count here: with only a card provider available, the card button is
    // on and the identification button off.
    m_identificationWrapper->setEnabled(bank || send || grant);
}

QStringList DeskWindow::getProviderIdsByScheme(QString scheme, QList<Provider> &providers)
{
    LOG_FN(Log::DefaultLogger);
    QStringList ids;
    // A scheme whose plugin is not loaded yields no ids, whatever the providers say.
    if (!m_loadedSchemes.contains(scheme))
        return ids;
    for (const Provider &provider : qAsConst(providers)) {
        if (provider.active && !provider.schemes.isEmpty() && provider.schemes.contains(scheme, Qt::CaseInsensitive))
            ids << provider.providerId;
    }
    return ids;
}

// The first scheme that is special or loaded decides: special ones are reached by the main buttons only.
bool DeskWindow::isProviderActive(const Provider &provider) const
{
    if (!provider.active || provider.schemes.isEmpty())
        return false;
    // Names that are neither special nor loaded are passed over. For the schemes "unknown",
    // "BankTransfer" and a loaded one, the loop skips the first, meets a special name at the
    // second and returns false; the third is not looked at.
    for (const QString &scheme : provider.schemes) {
        const QString name = scheme.toLower();
        if (m_specialSchemes.contains(name))
            return false;
        if (m_loadedSchemes.contains(name))
            return true;
    }
    return false;
}

void DeskWindow::loadProviders(QList<Provider> &providers)
{
    LOG_FN(Log::DefaultLogger);
    m_activeProviders.clear();
    m_groups.clear();
    // Groups are collected from active providers only, each id once, in the order they first turn
    // up; a group without an active provider is therefore not offered.
    QSet<int> seen;
    for (const Provider &provider : qAsConst(providers)) {
        if (!isProviderActive(provider))
            continue;
        m_activeProviders << provider;
        for (const Group &group : provider.groups) {
            if (!seen.contains(group.groupId)) {
                seen.insert(group.groupId);
                m_groups << group;
            }
        }
    }
}

void DeskWindow::updateGroupsWidget()
{
    LOG_FN(Log::DefaultLogger);
    m_groupsWidget->clear();
    // The id -1 stands for the whole catalogue; onGroupSelected() tests for it.
    m_groupsWidget->addGroup(-1, tr("All"));
    for (const Group &group : qAsConst(m_groups))
        m_groupsWidget->addGroup(group.groupId, group.name);
    m_groupsWidget->setActiveGroup(-1);
    m_groupsWidget->colorize();
    m_groupsWidget->addEmptyGroups();
}

void DeskWindow::onGroupSelected(int groupId)
{
    LOG_FN(Log::DefaultLogger);
    m_providersWidget->clear();
    if (groupId == -1) {
        m_providersWidget->addProviderList(m_activeProviders);
        return;
    }
    QList<Provider> members;
    for (const Provider &provider : qAsConst(m_activeProviders)) {
        if (provider.inGroup(groupId))
            members << provider;
    }
    m_providersWidget->addProviderList(members);
}

void DeskWindow::updateFavoriteProviders()
{
    LOG_FN(Log::DefaultLogger);
    m_favoriteProvidersWidget->setProviders(m_activeProviders);
}

void DeskWindow::onSearchWidgetTextChanged(QString text)
{
    LOG_FN(Log::DefaultLogger);
    const int group = m_groupsWidget->acitveGroup();
    const int found = m_providersWidget->setFilterByName(text);
    // Nothing in the group: the search goes on over the whole catalogue.
    if (group != -1 && found == 0)
        m_groupsWidget->setActiveGroup(-1);
}

void DeskWindow::onSearchWidgetOpened()
{
    LOG_FN(Log::DefaultLogger);
    m_searchWidget->setSearchText(QString());
}

void DeskWindow::onSearchWidgetClosed()
{
    LOG_FN(Log::DefaultLogger);
    m_providersWidget->setFilterByName(QString());
    m_groupsWidget->showAllGroup();
}

void DeskWindow::onRefreshProviderClick()
{
    LOG_FN(Log::DefaultLogger);
    DialogWidget *question =
        makeQuestion(tr("Update providers"), tr("Do you really want to update providers information?"));
    connect(question, &DialogWidget::buttonClicked, this, &DeskWindow::onConfirmUpdate);
    connect(question, &DialogWidget::secondButtonClicked, this, &DeskWindow::hideBack);
    showBack(question, Qt::AlignCenter);
    // Stored after showBack(), which uses m_ownDialog to dispose of the previous dialog; stored
    // before, that pointer would be overwritten and the old dialog left undeleted.
    m_ownDialog = question;
}

void DeskWindow::onConfirmUpdate()
{
    LOG_FN(Log::DefaultLogger);
    hideBack();
    // By key name: the library serves both editions, whose key numbers differ.
    if (const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings")))
        settings->setValueByName(SettingKey::getName(SettingKey::main__updateProviders), QStringLiteral("1"));
    // Sent after the setting is written, so a receiver that reads the setting finds it in place;
    // the signal goes out even without a settings object.
    emit startUpdateProviders();
}

// ---- overlay and dialogs

void DeskWindow::takeSnapshot()
{
    // Blurs for the grab only. grab() draws the window with its visible children, so callers must
    // have the form shown and the overlay hidden.
    m_blur->setEnabled(true);
    const QPixmap picture = grab(rect());
    m_overlay->setBg(picture);
    m_blur->setEnabled(false);
}

// Puts a widget in front of the form: takes the background picture if the overlay is not up yet,
// drops the window's former own dialog, hands the widget to the overlay and moves the focus. When
// holdUnderPrintFailure() returns true, none of this happens now.
void DeskWindow::showBack(QWidget *widget, Qt::Alignment align)
{
    LOG_FN(Log::DefaultLogger);
    scheduleSweep();
    if (holdUnderPrintFailure(widget, align))
        return;
    // Hidden, not merely invisible: the window may be off screen while a dialog is up.
    if (m_overlay->isHidden()) {
        m_overlay->setFixedSize(width(), height());
        // Only the first widget triggers a picture. While the overlay is up the form is hidden and
        // could not be drawn, so a following widget keeps the old background.
        takeSnapshot();
        m_overlay->show();
        m_overlay->raise();
    }
    dropOwnDialog(widget);
    m_overlay->setWidget(widget, align);
    // Hidden after the snapshot, because a hidden form would be missing from it.
    m_form->hide();
    // Keys go to what is in front, not to a form the overlay just hid or to the covered window; a
    // form's first field takes them, as the operator types at once.
    QWidget *focus = QApplication::focusWidget();
    if (widget && !(focus && widget->isAncestorOf(focus)))
        widget->setFocus(Qt::OtherFocusReason);
    if (auto *form = qobject_cast<BaseWidget *>(widget))
        form->focusField();
}

// Takes the front widget away and shows the form again, unless keepPrintFailure() returns true and
// things stay as they are. With the overlay already hidden, only the form and the focus are
// restored.
void DeskWindow::hideBack()
{
    LOG_FN(Log::DefaultLogger);
    scheduleSweep();
    if (keepPrintFailure())
        return;
    if (!m_overlay->isHidden()) {
        dropOwnDialog(nullptr);
        m_overlay->setWidget(nullptr, Qt::Alignment());
    }
    m_form->show();
    // The form that had the focus is gone or hidden; the window takes the keys again.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible() || m_overlay->isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
}

// Deletes the dialog this window made itself, unless it is the one about to be shown; other
// widgets are left alone. deleteLater() is needed because a click on the dialog's own button leads
// here through hideBack(), with the dialog still inside its signal.
void DeskWindow::dropOwnDialog(QWidget *next)
{
    if (m_ownDialog && m_ownDialog != next) {
        m_ownDialog->deleteLater();
        m_ownDialog.clear();
    }
}

// Yes arrives as buttonClicked and No as secondButtonClicked; the caller connects both and passes
// the dialog to showBack(). The other buttons are hidden, so the operator has to pick one of the
// two.
DialogWidget *DeskWindow::makeQuestion(const QString &title, const QString &text)
{
    auto *dialog = new DialogWidget;
    dialog->setFixedWidth(DialogWidth);
    dialog->setTitle(title);
    dialog->setText(text);
    dialog->setIcon(QPixmap(QuestionIcon));
    dialog->setEnableClose(false);
    dialog->setLeftButtonVisible(false);
    dialog->setRightButtonVisible(false);
    dialog->setCloseButtonVisible(false);
    dialog->setSecondButtonVisible(true);
    dialog->setButtonText(tr("Yes"));
    dialog->setSecondButtonText(tr("No"));
    return dialog;
}

void DeskWindow::showErrorMessage(QString errorText)
{
    showErrorWithAdvice(errorText, tr("Close this message and try again. If the error repeats, contact support."));
}

void DeskWindow::showErrorWithAdvice(const QString &errorText, const QString &advice, const QString &title)
{
    // Logged before anything else, so the text is on record even if showBack() holds the dialog
    // back.
    LOG_ERROR(Log::DefaultLogger, errorText);
    auto *dialog = new DialogWidget;
    dialog->setFixedWidth(DialogWidth);
    dialog->setTitle(title.isEmpty() ? tr("Error") : title);
    dialog->setLeftButtonVisible(false);
    dialog->setRightButtonVisible(false);
    dialog->setCloseButtonVisible(false);
    dialog->setButtonText(tr("Close"));
    dialog->setIcon(QPixmap(ErrorIcon));
    dialog->setText(errorText);
    dialog->setInformativeText(advice);
    connect(dialog, &DialogWidget::buttonClicked, this, &DeskWindow::hideBack);
    showBack(dialog, Qt::AlignCenter);
    m_ownDialog = dialog;
}

void DeskWindow::showLogoutWidget()
{
    LOG_FN(Log::DefaultLogger);
    DialogWidget *question = makeQuestion(tr("Logout"), tr("Do you really want to quit?"));
    m_logoutDialog = question;
    connect(question, &DialogWidget::buttonClicked, this, &DeskWindow::onLogoutDialogButtonClicked);
    connect(question, &DialogWidget::secondButtonClicked, this, &DeskWindow::onLogoutDialogLeftButtonClicked);
    showBack(question, Qt::AlignCenter);
    m_ownDialog = question;
}

void DeskWindow::onLogoutDialogButtonClicked()
{
    LOG_FN(Log::DefaultLogger);
    // Asked again although closeEvent() already did: a cash operation may have gone out while the
    // question was open.
    if (refuseQuitWhileCashOut())
        return;
    emit closeWindow();
}

bool DeskWindow::refuseQuitWhileCashOut()
{
    // The store closes with the program: the service's answer to a cash operation still out would
    // then be taken at the service and never recorded at the desk.
    if (!CashHandler::operationOut())
        return false;
    // The message replaces a logout question that may be up: showErrorWithAdvice() goes through
    // showBack(), which drops the former dialog. The true result tells the caller to stop.
    showErrorWithAdvice(tr("A cash operation is waiting for the cash service's answer, so the program cannot "
                           "be closed now: the answer would not be recorded at the desk."),
                        tr("Wait for the answer, then close the program again."), tr("Logout"));
    return true;
}

void DeskWindow::onLogoutDialogLeftButtonClicked()
{
    LOG_FN(Log::DefaultLogger);
    hideBack();
}

// The close event itself is always refused; quitting goes through the closeWindow() signal, sent
// after a Yes. While m_currentProcess is set the request is dropped without a question, and while
// a cash operation is out the error message takes the question's place.
void DeskWindow::closeEvent(QCloseEvent *event)
{
    LOG_FN(Log::DefaultLogger);
    event->ignore();
    if (!m_currentProcess && !refuseQuitWhileCashOut())
        showLogoutWidget();
}
