/*
 * Fills a dialog with the captioned values of one stored payment, encashment or cash refill, read
 * through the database that InstanceHolder gives. Each of the three loading methods adds its
 * fields to the shared layout, makes fieldListView the dialog's content and connects the side
 * buttons to handlers for that kind of record. For a payment, the handlers turn m_status,
 * paymentId and userId into a request signal and leave the work to the receiver. For the cash
 * records they build a document text, emit it and ask to be closed. Nothing here empties the
 * layout, so a second load would add its fields after the first's.
 */
#include "paymenttooltip.h"

#include "cashboxoperations.h"

#include "abstractdb.h"
#include "instanceholder.h"
#include "labelfieldview.h"
#include "lineeditfieldview.h"
#include "paymentfieldlistview.h"
#include "smartlayout.h"
#include "userinfo.h"
#include "utillity.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Looked up anew on each use. The callers test the pointer and go on with default-constructed
// records when it is null, so the dialog opens even without a database.
QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

// Without a database the caller gets a default UserInfo, whose name and currency then stand in the
// dialog.
UserInfo userOf(qint32 id)
{
    UserInfo user;
    if (const auto db = store())
        db->getUserInfo(id, user);
    return user;
}

} // namespace

PaymentTooltip::PaymentTooltip(QWidget *parent) : DialogWidget(parent)
{
    setButtonVisible(false);
    setCloseButtonVisible(true);
    setCloseButtonEnable(true);
    // The side buttons stay hidden until a record is loaded, because their captions and handlers
    // depend on its kind.
    setLeftButtonVisible(false);
    setRightButtonVisible(false);
    connect(this, &BaseWidget::closeButtonClicked, this, &PaymentTooltip::onCloseClick);
    layout = new SmartLayout(2);
    layout->setContentsMargins(10, 10, 10, 10);
    fieldListView = new PaymentFieldListView;
    fieldListView->setObjectName(QStringLiteral("PaymentTooltip"));
    // The view works on this same layout, so the loading methods add widgets to the layout
    // directly and the view shows them.
    fieldListView->setExternalLayout(layout);
}

PaymentTooltip::~PaymentTooltip()
{
    // Until a record is set the view is not the dialog's content and has no other owner.
    if (contentWidget() != fieldListView)
        delete fieldListView;
}

// The switch names every group and has no default, so a compiler can warn when a new group lacks
// its text. Other falls through to the empty string.
QString PaymentTooltip::statusText(PaymentProcessStatus::StatusId status)
{
    switch (status) {
    case PaymentProcessStatus::InProcess: return tr("In process");
    case PaymentProcessStatus::InError: return tr("In error");
    case PaymentProcessStatus::Passed: return tr("Passed");
    case PaymentProcessStatus::Refunded: return tr("Refunded");
    case PaymentProcessStatus::Other: break;
    }
    return QString();
}

// The empty string returned for Other makes createField leave the label's palette as it is.
QString PaymentTooltip::statusColor(PaymentProcessStatus::StatusId status)
{
    switch (status) {
    case PaymentProcessStatus::InProcess: return QStringLiteral("#aa6700");
    case PaymentProcessStatus::InError: return QStringLiteral("#e8154c");
    case PaymentProcessStatus::Passed: return QStringLiteral("#2a8742");
    case PaymentProcessStatus::Refunded: return QStringLiteral("#2777cf");
    case PaymentProcessStatus::Other: break;
    }
    return QString();
}

// Never translated, unlike statusText: a skin's selector compares the property with these exact
// words.
QString PaymentTooltip::statusName(PaymentProcessStatus::StatusId status)
{
    switch (status) {
    case PaymentProcessStatus::InProcess: return QStringLiteral("inProcess");
    case PaymentProcessStatus::InError: return QStringLiteral("inError");
    case PaymentProcessStatus::Passed: return QStringLiteral("passed");
    case PaymentProcessStatus::Refunded: return QStringLiteral("refunded");
    case PaymentProcessStatus::Other: break;
    }
    return QString();
}

// Returns a view without a parent, so the caller has to put it into a layout, which every caller
// here does at once or a few lines later. An empty colour keeps the label's normal one.
QWidget *PaymentTooltip::createField(QString caption, QString text, QString color)
{
    auto view = new LabelFieldView;
    view->setCaption(caption);
    view->textLabel()->setText(text);
    // The palette, not a style sheet of the label's own, which no skin could change.
    if (!color.isEmpty()) {
        // Starts from the label's present palette, so that only the text colour changes and the
        // other roles stay.
        QPalette colours = view->textLabel()->palette();
        colours.setColor(QPalette::WindowText, QColor(color));
        view->textLabel()->setPalette(colours);
    }
    return view;
}

// Builds the dialog from top to bottom in the order of the calls: entered fields, attributes,
// money, status, then date, number, user and comment. The provider supplies the field descriptions
// and the payment supplies the values.
void PaymentTooltip::setPayment(FindedPayment payment)
{
    setHelpId(160);
    // The button handlers and the saving of the comment need both ids later. For the cash records
    // paymentId stays 0, which turns those paths off.
    paymentId = payment.ptId;
    userId = payment.userId;

    const auto db = store();
    // If no database is there, the provider has no fields, and each entered value below takes the
    // path of an extra text field.
    const Provider provider = db ? db->getProvider(payment.providerId, -1) : Provider();
    FieldList fields = provider.fields;

    // The title stored with the payment comes first. Without it the provider's caption is used, or
    // the bare provider id when the lookup gave an empty provider.
    QString caption = payment.providerTitle;
    if (caption.isEmpty())
        caption = provider.providerId.isEmpty() ? payment.providerId : provider.getCaption();
    // The bracket around the provider is the catalogue's, which writes it as its language does.
    setTitle(tr("Payment info") + tr(" ( %1 )", "the provider after the title").arg(caption));

    for (const FieldShortInfo &entered : qAsConst(payment.fields)) {
        if (entered.type == QLatin1String("image"))
            continue;
        // A value that finds no field in the provider's description is still shown, as a text
        // field. Its caption falls back to the field's name, so the line is never without a label
        // unless the name is empty too.
        if (!fields.setFieldValue(entered.name, entered.value)) {
            Field extra;
            extra.type = QStringLiteral("text");
            extra.maxLength = 255;
            extra.caption = entered.caption.isEmpty() ? entered.name : entered.caption;
            extra.value = entered.value;
            fields.addField(extra);
        }
    }
    for (const Field &field : qAsConst(fields)) {
        // Fields of the provider that this payment did not fill are left out, as are those for
        // which no view is created.
        if (field.value.isEmpty())
            continue;
        if (AbstractPaymentFieldView *view = PaymentFieldListView::createFieldViewFromField(field)) {
            view->setPaymentField(field);
            view->setReadOnly(true);
            view->setRequired(false);
            layout->addWidgetAtNextPos(view);
        }
    }
    for (const Attribute &attribute : qAsConst(payment.attributes)) {
        if (attribute.needShow())
            layout->addWidgetAtNextPos(createField(attribute.displayName(), attribute.value, QString()));
    }
    layout->addSeparator();

    // The amounts below are all written in the currency of the payment's user, not in one taken
    // from the provider.
    const UserInfo user = userOf(payment.userId);
    const int currency = user.currencyId;
    const bool grant = provider.schemes.contains(QStringLiteral("GrantMoneyTransfer"), Qt::CaseInsensitive);
    if (grant) {
        for (const FieldShortInfo &service : qAsConst(payment.serviceFields)) {
            if (service.name == QLatin1String("amount"))
                layout->addWidgetAtNextPos(createField(tr("Paid"),
                    Utillity::currencyToString(currency, service.value.toDouble(), false), QString()));
        }
    } else {
        // The amount is the sum of the two figures that follow: 100 to pay and 3 commission show
        // as 103, 100 and 3.
        layout->addWidgetAtNextPos(createField(tr("Amount"),
            Utillity::currencyToString(currency, payment.dealerToPay + payment.dealerCommission, false), QString()));
        layout->addWidgetAtNextPos(createField(tr("To pay"),
            Utillity::currencyToString(currency, payment.dealerToPay, false), QString()));
        layout->addWidgetAtNextPos(createField(tr("Commission"),
            Utillity::currencyToString(currency, payment.dealerCommission, false), QString()));
    }

    const PaymentProcessStatus::StatusId group = PaymentProcessStatus::statusOf(payment.state);
    QWidget *statusField = createField(tr("Status"), statusText(group), statusColor(group));
    // Set before the field enters the layout, so a style sheet that selects on the property finds
    // it when the widget is first polished.
    statusField->setProperty("paymentStatus", statusName(group));
    layout->addWidgetAtNextPos(statusField);
    // The message gets a row of its own, and only in these two groups; a text left on a payment of
    // another group is not shown.
    if ((group == PaymentProcessStatus::InError || group == PaymentProcessStatus::Refunded)
        && !payment.errorMsg.isEmpty())
        layout->addWidgetAtNewRow(createField(tr("Error message"), payment.errorMsg, QString()), true);
    layout->addSeparator();

    layout->addWidgetAtNextPos(createField(tr("Post date"),
        Utillity::dateTimeToString(payment.postDate), QString()));
    layout->addWidgetAtNextPos(createField(tr("Numb. transaction"), QString::number(payment.ptId), QString()));
    layout->addWidgetAtNextPos(createField(tr("User"),
        user.userName + QStringLiteral(" (") + QString::number(payment.userId) + QLatin1Char(')'), QString()));

    // The one field the user can edit. The pointer is kept because onCloseClick reads the text
    // back from it.
    commentView = new LineEditFieldView;
    commentView->setObjectName(QStringLiteral("commentView"));
    commentView->setCaption(tr("Comment"));
    commentView->lineEdit()->setText(payment.comment);
    layout->addWidgetAtNextPos(commentView);
    // The text as loaded, against which onCloseClick decides whether anything has to be written.
    comment = payment.comment;

    setStatus(group);
    // From here the view is the dialog's content, so the destructor no longer deletes it itself.
    setContentWidget(fieldListView, false);
    // A unique connection, since a second one to the same slot would emit the request twice for
    // one click.
    connect(this, &BaseWidget::leftButtonClicked, this, &PaymentTooltip::onLeftButtonClick, Qt::UniqueConnection);
    connect(this, &BaseWidget::rightButtonClicked, this, &PaymentTooltip::onRightButtonClick, Qt::UniqueConnection);
}

// Sets the side buttons and the status their handlers act on. The status field written by
// setPayment keeps its text and colour. Each branch sets the visibility of both buttons, so none
// lingers from the status before.
void PaymentTooltip::setStatus(PaymentProcessStatus::StatusId status)
{
    m_status = status;
    switch (status) {
    case PaymentProcessStatus::Passed:
        setLeftButtonVisible(true);
        setLeftButtonText(tr("Duplicate payment"));
        setRightButtonVisible(true);
        setRightButtonText(tr("Check copy"));
        break;
    case PaymentProcessStatus::InProcess:
        setLeftButtonVisible(true);
        setLeftButtonText(tr("Update status"));
        setRightButtonVisible(false);
        break;
    case PaymentProcessStatus::InError:
        setLeftButtonVisible(true);
        setLeftButtonText(tr("Retry payment"));
        setRightButtonVisible(true);
        setRightButtonText(tr("Refund money"));
        break;
    case PaymentProcessStatus::Refunded:
        setLeftButtonVisible(true);
        setLeftButtonText(tr("Print documents"));
        setRightButtonVisible(false);
        break;
    default:
        setLeftButtonVisible(false);
        setRightButtonVisible(false);
        break;
    }
}

// The request follows m_status, not the button's caption, so a change to the captions in setStatus
// has to be matched here. Without a loaded payment the id is 0 and nothing is emitted.
void PaymentTooltip::onLeftButtonClick()
{
    if (paymentId <= 0)
        return;
    switch (m_status) {
    case PaymentProcessStatus::Passed: emit duplicatePayment(paymentId, userId); break;
    case PaymentProcessStatus::InProcess: emit updatePaymentState(paymentId, userId); break;
    case PaymentProcessStatus::InError: emit retryPayment(paymentId, userId); break;
    case PaymentProcessStatus::Refunded: emit returnPayment(paymentId, userId); break;
    default: break;
    }
}

// Has cases for just the two groups in which setStatus shows the right button.
void PaymentTooltip::onRightButtonClick()
{
    if (paymentId <= 0)
        return;
    switch (m_status) {
    case PaymentProcessStatus::Passed: emit makeCheckCopy(paymentId, userId); break;
    case PaymentProcessStatus::InError: emit returnPayment(paymentId, userId); break;
    default: break;
    }
}

// Writes the comment only if it was changed, and remembers the new text first, so closing again
// does not write it twice. The cash records have no commentView and go straight to the signal,
// which is emitted in every case.
void PaymentTooltip::onCloseClick()
{
    if (paymentId > 0 && commentView && commentView->lineEdit()->text() != comment) {
        comment = commentView->lineEdit()->text();
        // Under the payment's own operator: payment ids repeat across operators, and the payment
        // shown may be another operator's.
        if (const auto db = store())
            db->setPaymentComment(paymentId, comment, userId);
    }
    emit closeTooltip();
}

// The record is kept in a member because the print handlers use it after this method has returned.
void PaymentTooltip::setEncashment(qlonglong id)
{
    const auto db = store();
    encashment = db ? db->getEncashmentInfo(int(id), true) : Encashment();
    setTitle(tr("Encashment info"));
    const UserInfo user = userOf(encashment.userId);
    layout->addWidgetAtNextPos(createField(tr("Inspector"), encashment.inspector, QString()));
    layout->addWidgetAtNextPos(createField(tr("Encashment amount"),
        Utillity::currencyToString(user.currencyId, encashment.amount, false), QString()));
    layout->addWidgetAtNextPos(createField(tr("User"), user.userName, QString()));
    layout->addWidgetAtNextPos(createField(tr("Date"),
        Utillity::dateTimeToString(encashment.postDate), QString()));
    layout->addSeparator();
    auto summary = new QLabel(CashBoxOperations::getToolTip(false, false, int(id)));
    summary->setObjectName(QStringLiteral("encashmentSummary"));
    summary->setStyleSheet(QStringLiteral("font-size: 18px;"));
    layout->addWidgetAtNewRow(summary, true);
    setContentWidget(fieldListView, false);
    setLeftButtonVisible(true);
    setLeftButtonText(tr("Print RKO"));
    // Connected to handlers of its own, not to onLeftButtonClick, which would return at once as no
    // payment id is set.
    connect(this, &BaseWidget::leftButtonClicked, this, &PaymentTooltip::onEncashmentLeftClick, Qt::UniqueConnection);
    setRightButtonVisible(true);
    setRightButtonText(tr("Print current state"));
    connect(this, &BaseWidget::rightButtonClicked, this, &PaymentTooltip::onEncashmentRightClick, Qt::UniqueConnection);
}

// Works as setEncashment does, but with one action: the right button stays hidden, as the
// constructor left it.
void PaymentTooltip::setCashRefill(qlonglong id)
{
    const auto db = store();
    cashRefill = db ? db->getCashRefillInfo(int(id)) : CashRefillInfo();
    setTitle(tr("Cash refill info"));
    const UserInfo user = userOf(cashRefill.userId);
    layout->addWidgetAtNextPos(createField(tr("Inspector"), cashRefill.inspector, QString()));
    layout->addWidgetAtNextPos(createField(tr("Refill amount"),
        Utillity::currencyToString(user.currencyId, cashRefill.amount, false), QString()));
    layout->addWidgetAtNextPos(createField(tr("User"), user.userName, QString()));
    layout->addWidgetAtNextPos(createField(tr("Date"),
        Utillity::dateTimeToString(cashRefill.postDate), QString()));
    setContentWidget(fieldListView, false);
    setLeftButtonVisible(true);
    setLeftButtonText(tr("Print PKO"));
    connect(this, &BaseWidget::leftButtonClicked, this, &PaymentTooltip::onCashRefillLeftClick, Qt::UniqueConnection);
}

// The shared end of the three cash print handlers. An empty text prints nothing, yet the dialog
// still asks to be closed. Both ids are 0 because no payment stands behind the document.
void PaymentTooltip::printCashDocument(const QString &text)
{
    if (!text.isEmpty()) {
        PrintablePaymentReceipt receipt;
        receipt.text = text;
        receipt.needRegister = false;
        receipt.printOnDevice = false;
        receipt.isHtml = true;
        receipt.isSale = true;
        receipt.paymentId = 0;
        receipt.userId = 0;
        emit printText(receipt);
    }
    emit closeTooltip();
}

void PaymentTooltip::onEncashmentLeftClick()
{
    // The first argument tells the two orders apart: true for an encashment, false for a refill.
    // The figures are those loaded with the dialog, not read again.
    printCashDocument(CashBoxOperations::getReportText(true, encashment.amount, encashment.inspector));
}

void PaymentTooltip::onCashRefillLeftClick()
{
    printCashDocument(CashBoxOperations::getReportText(false, cashRefill.amount, cashRefill.inspector));
}

void PaymentTooltip::onEncashmentRightClick()
{
    // The text comes from the same function as the summary on the dialog, called here with its
    // second flag set.
    printCashDocument(CashBoxOperations::getToolTip(false, true, encashment.ecId));
}
