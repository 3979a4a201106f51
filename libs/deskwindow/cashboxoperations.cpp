/*
 * Runs the cash-box dialog: two report pages and two pages that send money operations to the cash
 * handler. Choosing a page leads through onTypeChanged() to changeContent(), which rereads the
 * cash in the box and rebuilds the fields while an animation fits the scroll area to the new
 * height. The dialog's button leads to startOperation(), which copies the input, connects to the
 * handler and waits; an answer, a refusal or the timeout ends in stopListening(). After a success
 * the orders are filled from HTML templates and leave through needPrint().
 */
#include "cashboxoperations.h"

#include "cashhandler.h"
#include "ui_cashboxcontent.h"
#include "ui_cashboxheader.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "customscrollarea.h"
#include "devicesmanager.h"
#include "fiscalprinterdevice.h"
#include "instanceholder.h"
#include "log.h"
#include "statistic.h"
#include "userinfo.h"
#include "utillity.h"

#include <QButtonGroup>
#include <QDate>
#include <QEvent>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// How long startOperation() lets the dialog wait before onWaitTimeout() takes over.
const int kWaitSeconds = 60;
// Leaves the dialog on screen for one second after a success before hideForm() runs.
const int kHideDelayMs = 1000;
const int kContentWidth = 960;

// Both row patterns share a grid of four columns: 50, 10, 20 and 20 percent in kRow4, while the
// value cell of kRow2 spans the last three. Changing the column count of one means changing the
// other and the colspans of kRule and centredRow().
const QString kRow2 = QStringLiteral("<tr><td width='50%'>%1</td><td width='50%'colspan='3' align='right'>%2</td></tr>");
const QString kRow4 = QStringLiteral("<tr><td width='50%'>%1</td><td width='10%' align='center'>%2</td>"
                                     "<td width='20%' align='center'>%3</td><td width='20%' align='center'>%4</td></tr>");
const QString kRule = QStringLiteral("<tr><td colspan='4'><hr/></td></tr>");

// Looked up at each use instead of being kept; callers test the pointer and go on without a
// database.
QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

QString bold(const QString &text)
{
    return QStringLiteral("<b>%1</b>").arg(text);
}

QString centredRow(const QString &text)
{
    return QStringLiteral("<tr><td colspan='4' align='center'>") + text + QStringLiteral("</td></tr>");
}

// The cast gives null both when there is no default printer and when it is not a fiscal one, so
// callers need a single test.
QSharedPointer<DeviceHub::FiscalPrinterDevice> fiscalRegistrator()
{
    return DeviceHub::DevicesManager::instance()->defaultPrinter().dynamicCast<DeviceHub::FiscalPrinterDevice>();
}

// Escaped here because the text goes straight into the HTML of an order; without a settings object
// it is empty.
QString settingText(const QSharedPointer<AbstractSetting> &settings, SettingKey::Id key)
{
    return settings ? settings->value(key).toHtmlEscaped() : QString();
}

} // namespace

CashBoxOperations::CashBoxOperations(QWidget *parent)
    : DialogWidget(parent)
    , m_header(new Ui_CashBoxHeader)
    , m_content(new Ui_CashBoxContent)
{
    setEnableClose(false);
    setLeftButtonVisible(false);
    setRightButtonVisible(false);
    setCloseButtonVisible(true);
    connect(this, &BaseWidget::closeButtonClicked, this, &CashBoxOperations::hideForm);
    connect(this, &BaseWidget::buttonClicked, this, &CashBoxOperations::onCompleteOperation);

    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("cashBoxContainer"));
    auto *layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    m_headerWidget = new QWidget(m_container);
    m_header->setupUi(m_headerWidget);
    layout->addWidget(m_headerWidget);
    m_contentWidget = new QWidget;
    m_content->setupUi(m_contentWidget);
    m_contentWidget->setFixedWidth(kContentWidth);
    m_scrollArea = new CustomScrollArea(m_container);
    m_scrollArea->setObjectName(QStringLiteral("cashBoxScrollArea"));
    m_scrollArea->setWidget(m_contentWidget);
    // The content keeps its width: the page scrolls only up and down.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the vertical scroll bar is added to the content's fixed width, so the bar does not
    // cover the right edge, which could not be scrolled to.
    m_scrollArea->setMinimumWidth(kContentWidth + m_scrollArea->verticalScrollBar()->sizeHint().width());
    QScroller::grabGesture(m_scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    layout->addWidget(m_scrollArea);
    setContentWidget(m_container, false);
    setTitle(tr("Cashbox"));
    setHelpId(170);

    m_buttons = new QButtonGroup(this);
    m_buttons->setExclusive(true);
    // These ids are the ones changeContent() switches on; endOperation() and makeZReport() pass 3
    // and 4 directly, so the numbers must change together.
    m_buttons->addButton(m_header->bBalance, 1);
    m_buttons->addButton(m_header->bCashState, 2);
    m_buttons->addButton(m_header->bAddMoney, 3);
    m_buttons->addButton(m_header->bEncashment, 4);
    m_header->bBalance->setChecked(true);
    for (QAbstractButton *button : m_buttons->buttons())
        button->setFocusPolicy(Qt::NoFocus);
    // Connected after the first button was checked, so that opening the dialog runs no page
    // animation; the first page is built by the changeContent() call further down.
    connect(m_buttons, &QButtonGroup::idToggled, this, &CashBoxOperations::onTypeChanged);

    QDoubleSpinBox *amount = m_content->dsbAmount;
    amount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    amount->setDecimals(2);
    if (const auto db = store())
        m_currency = db->getActiveUserCurrencyId();
    QString sign;
    QString name;
    bool before = false;
    Utillity::currencyInfo(m_currency, sign, name, before, false);
    // The sign stands on one side only, with a space between it and the number, and the other side
    // is cleared.
    amount->setPrefix(before ? sign + QLatin1Char(' ') : QString());
    amount->setSuffix(before ? QString() : QLatin1Char(' ') + sign);

    connect(m_content->leInspector, &QLineEdit::textChanged, this, &CashBoxOperations::checkValues);
    connect(amount, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &CashBoxOperations::checkValues);
    connect(m_content->bMakeXReport, &QPushButton::clicked, this, &CashBoxOperations::makeXReport);
    connect(m_content->bMakeZReport, &QPushButton::clicked, this, &CashBoxOperations::makeZReport);

    // Taken once: the registrator buttons and the X and Z reports use this pointer for as long as
    // the dialog lives, while getToolTip() asks for the default printer each time. It must be set
    // before changeContent(), which decides by it whether kkmWidget shows.
    m_fiscal = fiscalRegistrator();

    // With opacity 0 the effect hides the content while it is enabled. onTypeChanged() switches it
    // on for the height animation and onResizeAnimationFinished() switches it off, so the fields
    // are not seen jumping.
    auto *effect = new QGraphicsOpacityEffect(m_contentWidget);
    effect->setOpacity(0);
    effect->setEnabled(false);
    m_contentWidget->setGraphicsEffect(effect);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(200);
    connect(m_animation, &QVariantAnimation::valueChanged, this, &CashBoxOperations::onResizeAnimationChanged);
    connect(m_animation, &QVariantAnimation::finished, this, &CashBoxOperations::onResizeAnimationFinished);

    changeContent(1);

    // The cash handler's outcomes are listened to only while this window waits for its own
    // operation (startOperation), so that no other window's operation prints here.
    connect(this, &BaseWidget::waitTimeout, this, &CashBoxOperations::onWaitTimeout);
}

CashBoxOperations::~CashBoxOperations()
{
    m_fiscal.reset();
}

// Rebuilds the page for a button id; an id other than 2, 3 or 4 gives the balance page. Inspector
// and amount are reset on each call, so calling it for the current page throws away what was
// entered, which endOperation() relies on.
void CashBoxOperations::changeContent(int buttonId)
{
    switch (buttonId) {
    case 2:
        m_page = CashStatePage;
        break;
    case 3:
        m_page = CashinPage;
        break;
    case 4:
        m_page = EncashmentPage;
        break;
    default:
        m_page = BalancePage;
        break;
    }
    const auto db = store();
    double inBox = 0.0;
    // A missing database counts as a failed read, not as an empty box.
    const bool boxRead = db && db->readAmountInCashBox(inBox);
    Ui_CashBoxContent &ui = *m_content;

    const bool report = m_page == BalancePage || m_page == CashStatePage;
    if (report) {
        ui.labelInfo->setText(getToolTip(m_page == BalancePage, false, 0));
        ui.labelInfo->show();
    } else {
        ui.labelInfo->clear();
        ui.labelInfo->hide();
    }

    const bool input = m_page == CashinPage || m_page == EncashmentPage;
    ui.lInspectorCaption->setVisible(input);
    ui.leInspector->setVisible(input);
    ui.lAmountCaption->setVisible(input);
    ui.dsbAmount->setVisible(input);
    ui.leInspector->clear();
    ui.leInspector->setFocus();
    setTabOrder(ui.leInspector, ui.dsbAmount);

    ui.dsbAmount->setReadOnly(false);
    if (m_page == EncashmentPage) {
        // A box that could not be read is said so, never shown as 0; one that the books show short
        // (cash given out after an encashment was reported) shows its shortage.
        ui.dsbAmount->setSpecialValueText(boxRead ? QString() : tr("could not be read"));
        // The range comes before the value, because a spin box clamps what it is given. A box of
        // 500 gives 0 to 500 and shows 500; a shortage of 50 gives -50 to 0 and shows -50, which
        // checkValues() does not accept for sending.
        ui.dsbAmount->setRange(qMin(0.0, inBox), qMax(0.0, inBox));
        ui.dsbAmount->setValue(inBox);
        // The encashment always takes the whole cash box.
        ui.dsbAmount->setReadOnly(true);
    } else {
        ui.dsbAmount->setSpecialValueText(QString());
        ui.dsbAmount->setRange(0, 999999);
        ui.dsbAmount->setValue(0);
    }
    ui.kkmWidget->setVisible(m_page == EncashmentPage && m_fiscal);
    // The flag outlives the rebuild, so after a Z report the button stays off even though
    // makeZReport() builds the page again.
    ui.bMakeZReport->setEnabled(!m_zReportDone);

    applyPageTexts();
    setButtonVisible(m_page != BalancePage);
    if (m_page == CashStatePage)
        setButtonEnable(true);
    else
        checkValues();
    // Measured last, since the visible rows and the texts set above determine the size hint.
    m_contentWidget->setFixedHeight(m_contentWidget->sizeHint().height());
}

void CashBoxOperations::applyPageTexts()
{
    QString button;
    QString hint;
    // The balance page falls to the default with both texts empty; changeContent() hides its
    // button.
    switch (m_page) {
    case CashStatePage:
        button = tr("Cash flow");
        break;
    case CashinPage:
        button = tr("Add money");
        hint = tr("Enter amount to input in cashbox");
        break;
    case EncashmentPage:
        button = tr("Encashment");
        hint = tr("Amount to output from cashbox");
        break;
    default:
        break;
    }
    setButtonText(button);
    m_content->lAmountCaption->setText(hint);
}

// Runs on each edit of the inspector or the amount. The cash state page has no input, so its
// button, switched on by changeContent(), must not be judged by the hidden fields.
void CashBoxOperations::checkValues()
{
    if (m_page == CashStatePage)
        return;
    setButtonEnable(!m_content->leInspector->text().isEmpty() && m_content->dsbAmount->value() > 0);
}

void CashBoxOperations::onTypeChanged(int buttonId, bool checked)
{
    // The group reports each switch twice, once for the button released and once for the one
    // pressed; only the latter builds a page.
    if (!checked)
        return;
    // The operator starts anew: a Z report may be run again.
    m_zReportDone = false;
    if (auto *effect = m_contentWidget->graphicsEffect())
        effect->setEnabled(true);
    // Height before the rebuild; the second reading after changeContent() gives the other end of
    // the animation. The scroll bar is off meanwhile, as it would flash while the area is shorter
    // than its content.
    const int from = m_contentWidget->sizeHint().height();
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    changeContent(buttonId);
    const int to = m_contentWidget->sizeHint().height();
    // A quick second choice may find the last animation still running; it is stopped before it
    // gets new ends.
    m_animation->stop();
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->start();
}

void CashBoxOperations::onResizeAnimationChanged(QVariant value)
{
    // Fixing the height forces the area to follow the animation; the size hints are then
    // invalidated upwards so that the dialog resizes with it.
    m_scrollArea->setFixedHeight(value.toInt());
    m_container->updateGeometry();
    updateGeometry();
    if (parentWidget())
        parentWidget()->updateGeometry();
}

void CashBoxOperations::onResizeAnimationFinished()
{
    if (auto *effect = m_contentWidget->graphicsEffect())
        effect->setEnabled(false);
    // Lifts the fixed height set during the animation. Without this the area would keep its last
    // height and could not follow the window.
    m_scrollArea->setMinimumHeight(0);
    m_scrollArea->setMaximumHeight(QWIDGETSIZE_MAX);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_contentWidget->setFixedHeight(m_contentWidget->sizeHint().height());
    m_scrollArea->updateGeometry();
}

void CashBoxOperations::onCompleteOperation()
{
    // A second press while waiting (a key, a click that slipped through) starts nothing, nor one
    // that reaches here while the button is off: after an answer it stays off until the operator
    // enters a new operation.
    if (isWaiting() || m_listening)
        return;
    switch (m_page) {
    case CashinPage:
    case EncashmentPage:
        if (isButtonEnable())
            startOperation();
        break;
    case CashStatePage:
        emit showCashReport();
        break;
    default:
        break;
    }
}

// Copies the input, since the page is rebuilt before the order is printed. The waiting state and
// the connections are in place before the handler is called, so that an outcome emitted from
// within the call is heard and can end the wait.
void CashBoxOperations::startOperation()
{
    CashHandler *handler = CashHandler::instance();
    m_inspector = m_content->leInspector->text();
    m_amount = m_content->dsbAmount->value();
    m_listening = true;
    setWaitState(true, kWaitSeconds);
    // An operation the handler will not send (one still out, or no known last id) is refused at once.
    connect(handler, &CashHandler::operationRefused, this, &CashBoxOperations::onOperationRefused,
            Qt::UniqueConnection);
    if (m_page == CashinPage) {
        connect(handler, &CashHandler::cashinComplete, this, &CashBoxOperations::onCashinComplete,
                Qt::UniqueConnection);
        handler->doCashin(m_amount, m_inspector);
    } else {
        connect(handler, &CashHandler::encashmentComplete, this, &CashBoxOperations::onEncashmentComplete,
                Qt::UniqueConnection);
        // Only the inspector is passed, not the figure on the page; the booked amount is asked for
        // after the answer.
        handler->doEncashment(m_inspector);
    }
}

// Ends the wait and drops every connection from the handler to this window, so an operation
// started elsewhere does not reach it. The next startOperation() connects again.
void CashBoxOperations::stopListening()
{
    m_listening = false;
    disconnect(CashHandler::instance(), nullptr, this, nullptr);
    setWaitState(false, 0);
}

void CashBoxOperations::endOperation()
{
    // The listening ends first, then the same page is built again: 4 for an encashment, 3 for
    // added money.
    stopListening();
    // The page is built anew with the cash now in the box and no inspector: what was entered for
    // the operation just answered cannot be sent a second time by another press.
    changeContent(m_page == EncashmentPage ? 4 : 3);
}

// Ends the operation before looking at the outcome, so a failure frees the window too. The order
// is still complete after the page was cleared, because the inspector is kept in m_inspector.
void CashBoxOperations::onCashinComplete(bool isSuccess)
{
    endOperation();
    if (!isSuccess) {
        emit showError(tr("Cashin error"));
        return;
    }
    // Replaces the entered figure with the handler's before the order is printed.
    m_amount = CashHandler::instance()->getLastOperationAmount();
    printCashinReport();
    emit balanceChanged();
    QTimer::singleShot(kHideDelayMs, this, &CashBoxOperations::hideForm);
}

void CashBoxOperations::onEncashmentComplete(bool isSuccess)
{
    endOperation();
    if (!isSuccess) {
        emit showError(tr("Encashment error"));
        return;
    }
    // The order says what the store booked, which is what the service accepted: not the figure the
    // page showed, which payments taken since it opened may have changed.
    m_amount = CashHandler::instance()->getLastOperationAmount();
    // The Z report runs before the orders are printed, and its error is held back until they are
    // out and the balance is announced. An empty text also covers a workplace without a
    // registrator.
    const QString zError = runZReport();
    printEncashmentReports();
    emit balanceChanged();
    // The encashment stands; a failed Z report is told in place of closing the window.
    if (zError.isEmpty())
        QTimer::singleShot(kHideDelayMs, this, &CashBoxOperations::hideForm);
    else
        emit showError(zError);
}

void CashBoxOperations::onOperationRefused(const QString &reason)
{
    // Unlike endOperation() this leaves the page as it is: nothing was sent, so the inspector and
    // the amount stay for another try.
    stopListening();
    emit showError(reason);
}

void CashBoxOperations::onWaitTimeout()
{
    // The connections go as well, so an answer that comes after this prints no order and shows no
    // error in this window.
    endOperation();
    // The handler still records an answer that comes later: the operator must not repeat it blindly.
    emit showError(tr("The cash service has not answered yet, so the outcome of the operation is not known. "
                      "Do not repeat it: once the service answers, it shows in the balance and in the cash-flow report"));
}

// Needs m_fiscal to be set; makeXReport() and runZReport() return before this when it is null.
QString CashBoxOperations::registratorError() const
{
    const DeviceHub::PrinterDevice::PrinterError error = m_fiscal->lastPrinterError();
    return m_fiscal->printerErrorDescription(error);
}

void CashBoxOperations::makeXReport()
{
    if (!m_fiscal)
        return;
    // Unlike the Z report this leaves m_zReportDone alone and may be repeated.
    if (!m_fiscal->xReport())
        emit showError(tr("X report error: %1").arg(registratorError()));
}

QString CashBoxOperations::runZReport()
{
    // Returns the error text, empty on success or without a registrator. The flag is set before
    // the result is known, so a failed report also keeps the button off until a page is chosen
    // again.
    if (!m_fiscal)
        return QString();
    // The registrator closes its shift once: a second press, one queued while the report printed
    // included, finds the button off until the operator chooses a page again.
    m_zReportDone = true;
    m_content->bMakeZReport->setEnabled(false);
    const bool done = m_fiscal->zReport();
    return done ? QString() : tr("Z report error: %1").arg(registratorError());
}

void CashBoxOperations::makeZReport()
{
    if (!m_fiscal || m_zReportDone || isWaiting())
        return;
    const QString error = runZReport();
    // Reads the cash again and clears the inspector; the error is shown after the page has been
    // rebuilt.
    changeContent(4);
    if (!error.isEmpty())
        emit showError(error);
}

void CashBoxOperations::print(const QString &document)
{
    // getReportText() returns an empty text when its template is missing, unreadable or empty;
    // then no print request goes out.
    if (document.isEmpty())
        return;
    PrintablePaymentReceipt receipt;
    receipt.amount = QStringLiteral("0");
    receipt.text = document;
    receipt.needRegister = false;
    receipt.printOnDevice = false;
    receipt.isHtml = true;
    receipt.isSale = true;
    emit needPrint(receipt);
}

void CashBoxOperations::printCashinReport()
{
    print(getReportText(false, m_amount, m_inspector));
}

void CashBoxOperations::printEncashmentReports()
{
    print(getReportText(true, m_amount, m_inspector));
    // The second sheet lists the operations of the encashment just made, grouped by user. The id
    // is needed because 0 would select the current state instead.
    print(getToolTip(false, true, CashHandler::instance()->getLastEncashmentId()));
}

// Builds one of two HTML tables. With balanceInfo it holds only the dealer's balance, and the
// other two arguments are ignored. Otherwise it is a cash statement: encashmentId 0 takes the
// current state, another id that encashment, and byOperator splits the operations by user.
QString CashBoxOperations::getToolTip(bool balanceInfo, bool byOperator, int encashmentId)
{
    const auto db = store();
    const int currency = db ? db->getActiveUserCurrencyId() : -1;
    const auto money = [currency](double amount) { return Utillity::currencyToString(currency, amount, true); };

    QString text = QStringLiteral("<table width='80%' align='center'>");
    if (balanceInfo) {
        qreal balance = 0;
        qreal overdraft = 0;
        if (db)
            db->getBalance(balance, overdraft);
        // The last row is the sum of the two above it: a balance of 100 and an overdraft of 50
        // give a bold 150. Without a database the figures stay at 0.
        text += QStringLiteral("%1%2<tr><td colspan='4'><hr/></td></tr>%3")
                    .arg(kRow2.arg(tr("Dealer balance"), money(balance)),
                         kRow2.arg(tr("Dealer overdraft"), money(overdraft)),
                         kRow2.arg(QString(), bold(money(balance + overdraft))));
        return text + QStringLiteral("</table>");
    }

    Encashment encashment;
    if (db)
        encashment = encashmentId != 0 ? db->getEncashmentInfo(encashmentId, true)
                                       : db->getEncashmentInfoForCurrentState(true);
    const QString dateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    text += centredRow(bold(tr("Current state")));
    text += centredRow(QStringLiteral("<b>") + tr("From") + QStringLiteral("</b>   ")
                       + encashment.startDate.toString(dateFormat) + QStringLiteral("   <b>") + tr("To")
                       + QStringLiteral("</b>  ") + encashment.postDate.toString(dateFormat));

    const Statistic &statistic = encashment.statistic;
    // Both directions are counted; with no operations the header, the rows and the total are left
    // out, while the cash rows below still appear.
    const int total = statistic.totalCount(true) + statistic.totalCount(false);
    if (total > 0) {
        const QString header = kRow4.arg(bold(tr("Operations")), bold(tr("Count")), bold(tr("Income")),
                                         bold(tr("Expense")));
        // An item's amount goes into one column and 0 into the other: 200 of a type that reduces
        // the cash shows as income 0 and expense 200.
        const auto itemRow = [&money](const StatisticItem &item) {
            const bool out = Statistic::operationIsReducesAmountInCashbox(item.type);
            return kRow4.arg(Statistic::getStatisticTypeName(item.type), QString::number(item.count),
                             money(out ? 0.0 : item.amount), money(out ? item.amount : 0.0));
        };
        if (byOperator) {
            const QList<int> users = statistic.users();
            const int active = db ? db->getActiveUserId() : 0;
            for (int user : users) {
                // A caption is needed only to tell several users apart; a single user's rows stand
                // without one.
                if (users.size() > 1) {
                    QString caption;
                    if (user == active) {
                        caption = tr("Operations current user");
                    } else {
                        UserInfo info;
                        if (db)
                            db->getUserInfo(qint32(user), info);
                        caption = tr("Operations user '%1'").arg(info.userName.toHtmlEscaped());
                    }
                    text += centredRow(caption);
                }
                text += header;
                for (int i = 0; i < statistic.count(user); ++i)
                    text += itemRow(statistic.at(i, user));
            }
        } else {
            text += header;
            for (const StatisticItem &item : statistic.getSummaryItems())
                text += itemRow(item);
        }
        text += kRule;
        // One total for the whole statement, also when the rows are split by user. The argument
        // true selects the income column, false the expense column.
        text += kRow4.arg(bold(tr("Total")), bold(QString::number(total)), bold(money(statistic.totalSumm(true))),
                          bold(money(statistic.totalSumm(false))));
    }
    if (encashment.otherUsersAmount > 0)
        text += kRow2.arg(tr("Incomming amount"), money(encashment.otherUsersAmount));
    text += kRow2.arg(tr("Collected fee"), money(encashment.commission));
    // The current state's figure is read here, where a failed read can be told from an empty box.
    QString inBox = money(encashment.amount);
    double current = 0.0;
    // For a past encashment the recorded amount stays. For the current state the box is read
    // again, and a failed read is put into words.
    if (encashmentId == 0)
        inBox = db && db->readAmountInCashBox(current) ? money(current) : tr("could not be read");
    text += kRow2.arg(tr("Amount in cashbox"), inBox);
    if (const auto fiscal = fiscalRegistrator()) {
        // The drivers answer "-1" when the registrator could not tell its cash.
        const QString cash = fiscal->cashAmount().trimmed();
        // An answer that is empty or no number leaves the row out, as "-1" does; "0" is a valid
        // sum and is printed.
        bool isNumber = false;
        const double value = cash.toDouble(&isNumber);
        if (isNumber && cash != QLatin1String("-1"))
            text += kRow2.arg(tr("Amount in KKM"), money(value));
    }
    return text + QStringLiteral("</table>");
}

// Fills the order's template and returns it as HTML, or an empty text when the template cannot be
// used. The path is relative to the process's working directory, so starting the program from
// elsewhere changes where the templates are looked for.
QString CashBoxOperations::getReportText(bool isEncashment, double amount, QString person)
{
    const QString path = QStringLiteral("../templates/") + QStringLiteral("ru")
                         + (isEncashment ? QStringLiteral("/rko_template.html") : QStringLiteral("/pko_template.html"));
    const QString description = isEncashment ? tr("Making a encashment") : tr("Adding money to the cashier");
    QFile file(path);
    if (!file.exists()) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Not found check template %1").arg(path));
        return QString();
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Can't open check template file: %1").arg(path));
        return QString();
    }
    QTextStream in(&file);
    QString text = in.readAll();
    file.close();
    if (text.isEmpty())
        return QString();

    // Splits the amount for the separate number and word fields: 1250.75 gives 1250 and 75.
    // Rounding matters because 0.29 * 100 comes out just under 29 in binary, and plain truncation
    // would give 28.
    const qlonglong whole = qlonglong(amount);
    const qlonglong hundredths = qRound64((amount - double(whole)) * 100);
    const QDate today = QDate::currentDate();
    const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    // Names and settings are typed by people: they go into the HTML as text, never as markup.
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("%%dealerName%%"), settingText(settings, SettingKey::info__dealerName)},
        {QStringLiteral("%%okpo%%"), settingText(settings, SettingKey::info__okpo)},
        {QStringLiteral("%%postDate%%"), today.toString(QStringLiteral("dd.MM.yyyy"))},
        {QStringLiteral("%%postDay%%"), QString::number(today.day())},
        {QStringLiteral("%%postMonth%%"), Utillity::monthToWords(today.month())},
        {QStringLiteral("%%postYear%%"), QString::number(today.year())},
        {QStringLiteral("%%amount%%"), QString::number(amount, 'f', 2)},
        {QStringLiteral("%%person%%"), person.toHtmlEscaped()},
        {QStringLiteral("%%description%%"), description},
        {QStringLiteral("%%amountWords%%"), Utillity::intToWords(whole)},
        {QStringLiteral("%%amountFracWords%%"), Utillity::intToWords(hundredths)},
        {QStringLiteral("%%amountInt%%"), QString::number(whole)},
        {QStringLiteral("%%amountFrac%%"), QString::number(hundredths)},
        {QStringLiteral("%%directorFunction%%"), settingText(settings, SettingKey::info__directorFunction)},
        {QStringLiteral("%%directorName%%"), settingText(settings, SettingKey::info__directorName)},
        {QStringLiteral("%%accountantName%%"), settingText(settings, SettingKey::info__accountantName)},
        {QStringLiteral("%%document%%"), QString()},
    };
    // Replaces every occurrence, in whatever case the template writes the marker. The closing "%%"
    // keeps the marker for amount from matching inside the one for amountWords.
    for (const auto &value : values)
        text.replace(value.first, value.second, Qt::CaseInsensitive);
    return text;
}

void CashBoxOperations::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_header->retranslateUi(m_headerWidget);
        m_content->retranslateUi(m_contentWidget);
        setTitle(tr("Cashbox"));
        // retranslateUi() puts back the form's own texts, so those set at run time are applied
        // again. changeContent() is not used for this, as it would clear the inspector and the
        // amount being entered.
        const bool report = m_page == BalancePage || m_page == CashStatePage;
        if (report)
            m_content->labelInfo->setText(getToolTip(m_page == BalancePage, false, 0));
        else
            m_content->labelInfo->clear();
        applyPageTexts();
    }
    DialogWidget::changeEvent(event);
}
