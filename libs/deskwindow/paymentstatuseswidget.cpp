/*
 * Builds the filter row and the scrolled list of tiles, and keeps the tiles in step with the
 * payment lists handed to it. A filter click passes through the signal mapper to
 * filterPaymentWidgets(), which stores the number and shows or hides the existing tiles.
 * updatePaymentStatusWidgets() drops, refreshes or adds tiles by payment id and applies the same
 * filter through isItemVisible(). setStatusesLoaded() belongs after the first list, since from
 * then on new visible tiles are added with the flag set.
 */
#include "paymentstatuseswidget.h"
#include "ui_paymentstatuseswidget.h"

#include "buttonpaymentsstatus.h"
#include "paymentstatuswidget.h"
#include "statuscontainerwidget.h"
#include "statusescontainerwidget.h"

#include "helpevent.h"
#include "log.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QScroller>
#include <QSignalMapper>

PaymentStatusesWidget::PaymentStatusesWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui_PaymentStatusesWidget)
{
    ui->setupUi(this);

    allButton = new ButtonPaymentsStatus(this);
    allButton->setObjectName(QStringLiteral("allButton"));
    allButton->setFullText(tr("All"));
    allButton->setTextColor(Qt::black);
    allButton->setChecked(true);
    processingButton = new ButtonPaymentsStatus(this);
    processingButton->setObjectName(QStringLiteral("processingButton"));
    processingButton->setFullText(tr("Processing"));
    processingButton->setTextColor(QColor(255, 176, 52));
    processingButton->setStyleSheet(QStringLiteral("border-left: 1px solid #dde1e2; border-right: 1px solid #dde1e2"));
    errorButton = new ButtonPaymentsStatus(this);
    errorButton->setObjectName(QStringLiteral("errorButton"));
    errorButton->setFullText(tr("Error"));
    errorButton->setTextColor(QColor(235, 53, 88));

    // Exclusive, so checking one button unchecks the other two; the group handles the look only,
    // the mapper does the filtering.
    filterGroup = new QButtonGroup(this);
    filterGroup->setExclusive(true);
    filterGroup->addButton(allButton);
    filterGroup->addButton(processingButton);
    filterGroup->addButton(errorButton);
    ui->horizontalLayout->addWidget(allButton, 1);
    ui->horizontalLayout->addWidget(processingButton, 2);
    ui->horizontalLayout->addWidget(errorButton, 2);

    filterMapper = new QSignalMapper(this);
    // These numbers are the filter values that isItemVisible() switches on, so both places must
    // change together.
    filterMapper->setMapping(allButton, 0);
    filterMapper->setMapping(processingButton, 1);
    filterMapper->setMapping(errorButton, 2);
    // QSignalMapper::map() is overloaded, so the version without arguments has to be picked by
    // hand.
    for (ButtonPaymentsStatus *button : {allButton, processingButton, errorButton})
        connect(button, &QPushButton::clicked, filterMapper, qOverload<>(&QSignalMapper::map));
    connect(filterMapper, &QSignalMapper::mappedInt, this, &PaymentStatusesWidget::filterPaymentWidgets);

    connect(ui->settingsButton, &QPushButton::clicked, this, &PaymentStatusesWidget::showSettings);
    connect(ui->helpButton, &QPushButton::clicked, this, &PaymentStatusesWidget::showHelp);

    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    container = new StatusesContainerWidget;
    container->setObjectName(QStringLiteral("statusesContainer"));
    ui->scrollArea->setWidget(container);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
}

PaymentStatusesWidget::~PaymentStatusesWidget()
{
    delete ui;
}

// Decides by the stored filter, not by the buttons. Refunded payments appear under the error
// filter (2) as well as under 0, and a filter number outside 0 to 2 hides all tiles.
bool PaymentStatusesWidget::isItemVisible(PaymentProcessStatus::StatusId status) const
{
    switch (filter) {
    case 0:
        return status != PaymentProcessStatus::Other;
    case 1:
        return status == PaymentProcessStatus::InProcess;
    case 2:
        return status == PaymentProcessStatus::InError || status == PaymentProcessStatus::Refunded;
    default:
        return false;
    }
}

// Merges instead of rebuilding, so a payment that stays in the list keeps its tile. With tiles 5,
// 6 and a list of 6, 7, tile 5 is removed, 6 is updated and 7 is added.
void PaymentStatusesWidget::updatePaymentStatusWidgets(QList<FindedPayment> &payments)
{
    // The ids are taken as a list of their own, so removing tiles inside the loop does not disturb
    // the iteration.
    const QList<qlonglong> shown = container->getStatusesPaymentIds();
    for (qlonglong id : shown) {
        const bool kept = std::any_of(payments.cbegin(), payments.cend(),
                                      [id](const FindedPayment &payment) { return payment.ptId == id; });
        if (!kept)
            container->removeStatusByPaymentId(id);
    }
    // Runs from the end, so the first payment of the list is the last to be added.
    for (int i = payments.size() - 1; i >= 0; --i) {
        FindedPayment &payment = payments[i];
        const PaymentProcessStatus::StatusId group = PaymentProcessStatus::statusOf(payment.state);
        if (group == PaymentProcessStatus::Other)
            continue;
        const bool visible = isItemVisible(group);
        StatusContainerWidget *item = container->findByPaymentId(payment.ptId);
        if (item) {
            item->content()->updatePayment(payment);
        } else {
            auto tile = new PaymentStatusWidget;
            tile->setPayment(payment);
            // The flag is false during the first load and for a tile the current filter hides.
            item = container->addStatus(tile, statusesLoaded && visible);
            // Connected only when the tile is created; doing it on each update would report one
            // click several times.
            connect(tile, &PaymentStatusWidget::showPaymentInfo, this, &PaymentStatusesWidget::showPaymentInfo);
        }
        // Needed for old tiles too: a payment that went from processing to passed must leave the
        // view under filter 1.
        item->setVisible(visible);
    }
}

void PaymentStatusesWidget::filterPaymentWidgets(int status)
{
    filter = status;
    // The search is recursive, which is how it reaches the tiles nested inside the scroll area.
    const QList<StatusContainerWidget *> holders = findChildren<StatusContainerWidget *>();
    for (StatusContainerWidget *holder : holders)
        holder->setVisible(isItemVisible(holder->content()->status()));
}

void PaymentStatusesWidget::setStatusesLoaded()
{
    statusesLoaded = true;
}

// Sets again the texts that the constructor gave the filter buttons, along with those of the form;
// call it after the translator has changed. The tiles are not touched.
void PaymentStatusesWidget::retranslate()
{
    setWindowTitle(QCoreApplication::translate("PaymentStatusesWidget", "Form"));
    ui->labelPayments->setText(QCoreApplication::translate("PaymentStatusesWidget", "Платежи"));
    ui->helpButton->setText(QString());
    ui->settingsButton->setText(QString());
    ui->settingsButton->setToolTip(QCoreApplication::translate("PaymentStatusesWidget", "Open settings"));
    allButton->setFullText(tr("All"));
    processingButton->setFullText(tr("Processing"));
    errorButton->setFullText(tr("Error"));
}

void PaymentStatusesWidget::showHelp()
{
    LOG_FN(Log::DefaultLogger);
    // The event must be on the heap: postEvent() takes ownership and the event loop deletes it
    // after delivery.
    QCoreApplication::postEvent(QCoreApplication::instance(), new HelpEvent(HelpId), Qt::NormalEventPriority);
}

void PaymentStatusesWidget::resizeEvent(QResizeEvent *event)
{
    // The width is fixed by hand from the panel's new width: a panel 316 wide gives a container of
    // 300.
    container->setFixedWidth(event->size().width() - 16);
    QWidget::resizeEvent(event);
}
