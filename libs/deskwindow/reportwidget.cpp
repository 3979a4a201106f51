/*
 * Shows one of two paged reports, payments or cash operations, for a chosen period. prepareToShow
 * sets mode and dates, the find methods read the period from the store into the found lists, the
 * filters pick the shown lists from them, and the paginator's pageSelected signal then builds the
 * table rows of a single page. Payments may arrive over several turns of the event loop; until the
 * last slice is in, the found list stays empty. Totals cover the whole shown list, not just the
 * page. Both reports share mode and shownCount, which must be right before pages are counted.
 */
#include "reportwidget.h"
#include "ui_reportwidget.h"

#include "abstractdb.h"
#include "datecombobox.h"
#include "helpevent.h"
#include "instanceholder.h"
#include "log.h"
#include "paginatorwidget.h"
#include "paymentprocessstatus.h"
#include "reportcelltips.h"
#include "tableoperationitem.h"
#include "tableprovideritem.h"
#include "tableuseritem.h"
#include "userinfo.h"
#include "utillity.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QTimer>
#include <QVector>

namespace {

const QDate earliestDate(2012, 1, 1);
const int rowHeight = 60;
const int dayRowHeight = 30;
// A slice of the payments read is one statement; the slices of one stretch of the window's thread
// stop after this long, so that the window answers between stretches.
int LoadSliceRows = 2000;
// Both limits are file variables, so setLoadSlices changes them for every ReportWidget at once.
// The time is checked after a slice, so one slow statement can run past it.
int LoadStretchMs = 40;

// Only the source texts are kept here; monthNames translates them at each call, so they follow a
// change of language. The context must stay "ReportWidget" for tr() to find them.
const char *const monthSources[] = {
    QT_TRANSLATE_NOOP("ReportWidget", "January"),   QT_TRANSLATE_NOOP("ReportWidget", "February"),
    QT_TRANSLATE_NOOP("ReportWidget", "March"),     QT_TRANSLATE_NOOP("ReportWidget", "April"),
    QT_TRANSLATE_NOOP("ReportWidget", "May"),       QT_TRANSLATE_NOOP("ReportWidget", "June"),
    QT_TRANSLATE_NOOP("ReportWidget", "July"),      QT_TRANSLATE_NOOP("ReportWidget", "August"),
    QT_TRANSLATE_NOOP("ReportWidget", "September"), QT_TRANSLATE_NOOP("ReportWidget", "October"),
    QT_TRANSLATE_NOOP("ReportWidget", "November"),  QT_TRANSLATE_NOOP("ReportWidget", "December"),
};

// Fetched anew for each use instead of being kept. The result may be null, and the callers here
// test it first.
QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

QTableWidgetItem *textItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// Both values go into one arg call, so a percent sign in the text is not taken for a place to
// fill.
QString link(const QString &text, const QColor &colour)
{
    return QStringLiteral("<a style=\"color: %2;\">%1</a>").arg(text, colour.name());
}

// The operators of one page, in the order they first occur there, each looked up once.
class PageUsers
{
public:
    // The reference points into records, so use it before the next call, which may append to that
    // list. order is the operator's index on this page, and the tables pick the operator's colour
    // by it.
    const UserInfo &user(qint32 userId, int &order)
    {
        auto it = orders.constFind(userId);
        if (it == orders.constEnd()) {
            UserInfo info; // an operator the store does not know keeps the empty record
            if (const auto db = store())
                db->getUserInfo(userId, info);
            // The size before the append is the new record's index: the second operator met gets
            // 1. Swapping these two lines would shift every index past its record.
            it = orders.insert(userId, records.size());
            records << info;
        }
        order = it.value();
        return records.at(order);
    }

private:
    QHash<qint32, int> orders;
    QList<UserInfo> records;
};

} // namespace

ReportWidget::ReportWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ReportWidget)
    , userPalette{QColor(90, 130, 179), QColor(66, 184, 85),  QColor(133, 72, 235), QColor(255, 176, 52),
                  QColor(235, 53, 88),  QColor(90, 205, 222), QColor(255, 129, 80), QColor(126, 214, 68),
                  QColor(56, 129, 218), QColor(217, 83, 216)}
{
    ui->setupUi(this);

    filterGroup = new QButtonGroup(this);
    filterGroup->setExclusive(true);
    filterGroup->addButton(ui->allSwitch, 0);
    filterGroup->addButton(ui->processSwitch, 1);
    filterGroup->addButton(ui->errorSwitch, 2);
    filterGroup->addButton(ui->completeSwitch, 3);
    // idClicked answers the user's clicks only; setChecked in code does not raise it.
    connect(filterGroup, &QButtonGroup::idClicked, this, &ReportWidget::onFilterClick);
    connect(ui->backButton, &QPushButton::clicked, this, &ReportWidget::onBackClick);
    connect(ui->findButton, &QPushButton::clicked, this, &ReportWidget::onFindClick);
    connect(ui->searchInput, &QLineEdit::editingFinished, this, &ReportWidget::onFindClick);
    connect(ui->nextButton, &QPushButton::clicked, this, &ReportWidget::onNextClick);
    connect(ui->exportButton, &QPushButton::clicked, this, &ReportWidget::onExportClick);
    connect(ui->helpButton, &QPushButton::clicked, this, &ReportWidget::showHelp);
    connect(ui->tableView, &QTableWidget::itemClicked, this, &ReportWidget::onItemClick);
    ui->allSwitch->setChecked(true);

    QHeaderView *header = ui->tableView->horizontalHeader();
    header->setFixedHeight(35);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui->tableView->setSortingEnabled(false);
    // Columns keep their set widths: a text cut short shows whole as the cell's tooltip.
    new ReportCellTips(ui->tableView);

    ui->pagesList->setFixedWidth(70);
    ui->pagesList->addItem(tr("auto"), 0);
    for (int lines : {10, 25, 50})
        ui->pagesList->addItem(tr("%1 lines").arg(lines), lines);
    // Connected after the items are in, because a combo box reports a change of index when it gets
    // its first item, and the paginator that the slot drives does not exist yet at that point.
    connect(ui->pagesList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ReportWidget::onLinesCountChanged);
    ui->pageInfo->setFixedWidth(70);
    ui->pageInfo->setText(tr("%1-%2\nof %3").arg(0).arg(0).arg(0));
    paginator = new PaginatorWidget(PaginatorWidget::Vertical, this);
    ui->paginatorLayout->addWidget(paginator);
    connect(paginator, &PaginatorWidget::pageSelected, this, &ReportWidget::onPageSelected);

    QStringList months = monthNames();
    fromDate = new DateComboBox(months, this);
    fromDate->setObjectName(QStringLiteral("fromDate"));
    toDate = new DateComboBox(months, this);
    toDate->setObjectName(QStringLiteral("toDate"));
    ui->fromDateLayout->addWidget(fromDate);
    ui->toDateLayout->addWidget(toDate);
    connect(fromDate, &DateComboBox::dateChanged, this, &ReportWidget::onFromDateChanged);
    connect(toDate, &DateComboBox::dateChanged, this, &ReportWidget::onToDateChanged);

    ui->filterWidget->setFixedHeight(69);
    cashFilterBar = new QTabBar(this);
    cashFilterBar->setObjectName(QStringLiteral("cashFilterBar"));
    cashFilterBar->setDrawBase(false);
    for (int tab = 0; tab < 7; ++tab)
        cashFilterBar->addTab(QString());
    retranslateTabs();
    // Connected after the tabs are added: the first tab to be added becomes current and would
    // otherwise run the filter while the widget is still being built.
    connect(cashFilterBar, &QTabBar::currentChanged, this, &ReportWidget::onFilterClick);
    ui->cashFilterLayout->addWidget(cashFilterBar);

    loadTimer = new QTimer(this);
    loadTimer->setSingleShot(true);
    // A zero interval fires on the next turn of the event loop, which lets input and painting in
    // between two stretches of reading.
    loadTimer->setInterval(0);
    connect(loadTimer, &QTimer::timeout, this, &ReportWidget::readPaymentSlices);
}

ReportWidget::~ReportWidget()
{
    delete ui;
}

void ReportWidget::setLoadSlices(int rows, int stretchMs)
{
    // A slice of zero rows would never end the load, since no slice can be smaller than zero. A
    // stretch of zero is allowed and means one slice per turn.
    LoadSliceRows = qMax(1, rows);
    LoadStretchMs = qMax(0, stretchMs);
}

QStringList ReportWidget::monthNames() const
{
    QStringList names;
    for (const char *month : monthSources)
        names << tr(month);
    return names;
}

void ReportWidget::retranslateTabs()
{
    cashFilterBar->setTabText(0, QCoreApplication::translate("QObject", "All"));
    // Tab 0 stands for all types, so type 0 has tab 1 and type 5 has tab 6. onFilterClick undoes
    // the same shift.
    for (int type = 0; type < 6; ++type)
        cashFilterBar->setTabText(type + 1, TableOperationItem::caption(type));
}

QString ReportWidget::getStateName(PaymentStateCode::CodeId state)
{
    // A state outside these four groups gives an empty name.
    switch (PaymentProcessStatus::statusOf(state)) {
    case PaymentProcessStatus::InProcess:
        return tr("In process");
    case PaymentProcessStatus::InError:
        return tr("In error");
    case PaymentProcessStatus::Passed:
        return tr("Passed");
    case PaymentProcessStatus::Refunded:
        return tr("Refunded");
    default:
        return QString();
    }
}

// Starts a report afresh: default period, no search text, first filter, automatic page size. The
// mode is set first because the header, the search and the filter below all branch on it, and
// today is fixed here as the upper limit that periodIsValid uses until the next call.
void ReportWidget::prepareToShow(ReportWidget::ReportMode reportMode)
{
    LOG_FN(Log::DefaultLogger);
    mode = reportMode;
    today = QDate::currentDate();

    // Each date box's change handler alters the limits of the other box. They are off while both
    // boxes are set, so that the old dates do not disturb the new limits.
    disconnect(fromDate, &DateComboBox::dateChanged, this, &ReportWidget::onFromDateChanged);
    disconnect(toDate, &DateComboBox::dateChanged, this, &ReportWidget::onToDateChanged);
    fromDate->setMaxDate(today);
    fromDate->setMinDate(earliestDate);
    fromDate->setDate(today.addDays(-7));
    toDate->setMaxDate(today);
    toDate->setMinDate(today.addDays(-7));
    toDate->setDate(today);
    connect(fromDate, &DateComboBox::dateChanged, this, &ReportWidget::onFromDateChanged);
    connect(toDate, &DateComboBox::dateChanged, this, &ReportWidget::onToDateChanged);

    // A load left over from the previous showing must end before the lists are cleared, or its
    // last slice would fill them again later.
    stopPaymentLoad();
    foundPayments.clear();
    foundOperations.clear();
    ui->searchInput->setText(QString());
    ui->resultLabel->setText(QString());
    // Set to zero before the line selector goes back to "auto", because that change may count the
    // pages again, and the old count no longer matches the cleared report.
    shownCount = 0;
    ui->pagesList->setCurrentIndex(0);
    setTableHeader();

    if (mode == CashReport) {
        ui->filterWidget->setCurrentIndex(1);
        findOperations();
        // Going back to the first tab would run onFilterClick through the signal, and the call at
        // the end of this method does that already.
        const QSignalBlocker blocker(cashFilterBar);
        cashFilterBar->setCurrentIndex(0);
    } else {
        ui->filterWidget->setCurrentIndex(0);
        findPayments();
        ui->allSwitch->setChecked(true);
    }
    // Called by hand in both modes: the tab bar is blocked above, and checking a button in code
    // does not raise idClicked. This call builds the filter and shows what was found.
    onFilterClick(0);
}

bool ReportWidget::periodIsValid() const
{
    // Both ends are included, so a single day is a valid period.
    const QDate start = fromDate->date();
    const QDate end = toDate->date();
    return start.isValid() && end.isValid() && start <= end && start >= earliestDate && end <= today;
}

QString ReportWidget::invalidPeriodText() const
{
    return tr("The period from %1 to %2 cannot be shown: its start must not be after its end, and both "
              "must lie between %3 and %4.")
        .arg(fromDate->dateString(), toDate->dateString(), Utillity::dateToString(earliestDate),
             Utillity::dateToString(today));
}

// A period of a busy desk holds a hundred thousand payments: they are read in slices, as many as
// fit in a short stretch at a time, and the event loop runs between stretches. What fits in the
// first stretch (any ordinary period) is there when this returns; a longer read shows an empty
// report with a busy cursor until its last slice is in, and a new read, a new mode or the back
// button stops it.
void ReportWidget::findPayments()
{
    // Without this, slices already read for the earlier period would stay in loadedPayments and be
    // joined to the new ones.
    stopPaymentLoad();
    foundPayments.clear();
    providerNames.clear();
    // Kept for writeTotals, which shows the explanation in place of totals when the period is
    // refused. The found list is already empty by then.
    periodValid = periodIsValid();
    if (!periodValid || !store())
        return;
    // The states and the period are kept in members, so that every later slice asks for the same
    // thing even if the user moves the dates while the load runs.
    loadStates = PaymentProcessStatus::getProcessCodes();
    loadStates << PaymentProcessStatus::getErrorCodes() << PaymentProcessStatus::getCompleteCodes()
               << PaymentProcessStatus::getRefundCodes();
    loadFrom = QDateTime(fromDate->date(), QTime(0, 0));
    loadTo = QDateTime(toDate->date(), QTime(0, 0));
    readPaymentSlices();
}

// Runs first from findPayments and then from loadTimer until the load is complete. Slices gather
// in loadedPayments and reach foundPayments together, so a filter click during the load never
// shows part of a period.
void ReportWidget::readPaymentSlices()
{
    const auto db = store();
    QElapsedTimer stretch;
    stretch.start();
    bool complete = !db;
    // At least one slice a stretch, however short the stretch.
    while (!complete) {
        // The next slice starts after the last payment read. Its operator goes along with its id,
        // because two operators may have payments with the same id. Zeros ask for the first slice.
        const qlonglong afterId = loadedPayments.isEmpty() ? 0 : loadedPayments.last().ptId;
        const qint32 afterUserId = loadedPayments.isEmpty() ? 0 : loadedPayments.last().userId;
        const FindedPaymentList slice =
            db->findPaymentSlice(loadStates, loadFrom, loadTo, false, 0, LoadSliceRows, afterId, afterUserId);
        loadedPayments << slice;
        // A short slice is the last one. With 2000 rows a slice, 4500 payments take three
        // statements, and exactly 4000 also take three, the third being empty.
        complete = slice.size() < LoadSliceRows;
        if (stretch.elapsed() >= LoadStretchMs)
            break;
    }
    if (!complete) {
        // Done at the first pause only; later stretches find the flag set and just start the timer
        // again. Export stays off while the report is incomplete.
        if (!loadDeferred) {
            loadDeferred = true;
            setCursor(Qt::BusyCursor);
            ui->exportButton->setEnabled(false);
        }
        loadTimer->start();
        return;
    }
    // The flag and the list are both taken before stopPaymentLoad, which resets the one and clears
    // the other. The reset must also come before showPayments, because writeTotals leaves the
    // label empty while a load is pending.
    const bool deferred = loadDeferred;
    foundPayments = loadedPayments;
    stopPaymentLoad();
    // After a load that finished in its first stretch the caller shows the result itself, so
    // showing it here too would do the work twice.
    if (deferred)
        showPayments(applyFilter());
}

// Ends a load, finished or not, and does no harm when none is running. The cursor and the export
// button are restored only if readPaymentSlices had changed them.
void ReportWidget::stopPaymentLoad()
{
    loadTimer->stop();
    loadedPayments.clear();
    if (loadDeferred) {
        loadDeferred = false;
        unsetCursor();
        ui->exportButton->setEnabled(true);
    }
}

// Unlike the payments, the operations are read in one call, so they are complete when this
// returns.
void ReportWidget::findOperations()
{
    foundOperations.clear();
    periodValid = periodIsValid();
    const auto db = store();
    if (!periodValid || !db)
        return;
    foundOperations = db->getCashOperations(QDateTime(fromDate->date(), QTime(0, 0)),
                                            QDateTime(toDate->date(), QTime(0, 0)));
}

void ReportWidget::onFilterClick(int id)
{
    // Payment ids come from the button group: 0 all, 1 in process, 2 in error, 3 complete. Refunds
    // have no button of their own and are listed under errors as well as under all.
    if (mode == PaymentReport) {
        paymentFilter.clear();
        if (id == 0 || id == 1)
            paymentFilter << PaymentProcessStatus::getProcessCodes();
        if (id == 0 || id == 2)
            paymentFilter << PaymentProcessStatus::getErrorCodes();
        if (id == 0 || id == 3)
            paymentFilter << PaymentProcessStatus::getCompleteCodes();
        if (id == 0 || id == 2)
            paymentFilter << PaymentProcessStatus::getRefundCodes();
        showPayments(applyFilter());
    } else {
        cashFilter.clear();
        if (id == 0) {
            for (int type = sitPaymentAccepted; type <= sitEncashment; ++type)
                cashFilter << StatisticItemType(type);
        } else if (id >= 1 && id <= 6) {
            // Tab 1 selects type 0 and tab 6 type 5. An id outside 0 to 6 leaves the filter empty,
            // which shows no operations.
            cashFilter << StatisticItemType(id - 1);
        }
        showOperations();
    }
}

// A payment must have a state in paymentFilter and, when there is a search text, match it. The id
// has to match in full, while the key field and the comment may contain the text anywhere in
// either case: "123" finds id 123 but not id 1234, and also finds a key field of 91234.
QList<FindedPayment> ReportWidget::applyFilter()
{
    const QString text = ui->searchInput->text();
    const auto passes = [&](const FindedPayment &payment) {
        if (!paymentFilter.contains(payment.state))
            return false;
        return text.isEmpty() || text == QString::number(payment.ptId)
               || (!payment.fields.isEmpty() && payment.getMainField().contains(text, Qt::CaseInsensitive))
               || (!payment.comment.isEmpty() && payment.comment.contains(text, Qt::CaseInsensitive));
    };
    // The first pass only marks and counts, so the second can reserve the exact size, and no
    // payment is copied when all of them pass.
    QVector<bool> kept(foundPayments.size());
    int count = 0;
    for (int index = 0; index < foundPayments.size(); ++index)
        count += (kept[index] = passes(foundPayments.at(index))) ? 1 : 0;
    // Every payment passing (the usual first view) shares the loaded list instead of copying it.
    if (count == foundPayments.size())
        return foundPayments;
    QList<FindedPayment> passed;
    passed.reserve(count);
    for (int index = 0; index < foundPayments.size(); ++index) {
        if (kept.at(index))
            passed << foundPayments.at(index);
    }
    return passed;
}

QString ReportWidget::money(double amount) const
{
    // Totals are written in the active user's currency, whereas each table row uses the currency
    // of its own operator.
    const auto db = store();
    return link(Utillity::currencyToString(db ? db->getActiveUserCurrencyId() : -1, amount, false), m_figureColour);
}

void ReportWidget::setFigureColour(const QColor &colour)
{
    m_figureColour = colour;
    // The colour is part of the label's markup, so totals already on show must be written again.
    // An empty label has nothing to recolour.
    if (!ui->resultLabel->text().isEmpty())
        writeTotals();
}

void ReportWidget::showPayments(QList<FindedPayment> payments)
{
    // The list and its count must be in place before the pages are counted, because the
    // paginator's signal leads to onPageSelected, which reads both.
    shownPayments = payments;
    shownCount = shownPayments.size();
    updatePagesCount();
    writeTotals();
}

// The order of the checks matters: a pending load has no totals yet, and a refused period gets its
// explanation rather than a row of zeros. Only then does the mode decide which shown list is
// summed.
void ReportWidget::writeTotals()
{
    if (loadDeferred) {
        ui->resultLabel->clear();
        return;
    }
    if (!periodValid) {
        ui->resultLabel->setText(invalidPeriodText());
        return;
    }
    if (mode == CashReport) {
        double debit = 0;
        double credit = 0;
        for (const CashOperation &operation : qAsConst(shownOperations))
            (operation.toBox ? debit : credit) += operation.amount;
        ui->resultLabel->setText(
            tr("Total from %1 to %2 debit operations in amount of %3, credit operations in amount of %4")
                .arg(fromDate->dateString(), toDate->dateString(), money(debit), money(credit)));
        return;
    }
    double commission = 0;
    double toPay = 0;
    for (const FindedPayment &payment : qAsConst(shownPayments)) {
        // The amount is the sum of the two parts: a commission of 5 and 95 to pay are shown as
        // 100.
        commission += payment.dealerCommission;
        toPay += payment.dealerToPay;
    }
    ui->resultLabel->setText(tr("Total from %1 to %2 payments count %3 in amount %4. Comission is %5. To pay %6")
                                 .arg(fromDate->dateString(), toDate->dateString(), QString::number(shownCount),
                                      money(toPay + commission), money(commission), money(toPay)));
}

void ReportWidget::showOperations()
{
    shownOperations.clear();
    for (const CashOperation &operation : qAsConst(foundOperations)) {
        if (cashFilter.contains(operation.type))
            shownOperations << operation;
    }
    shownCount = shownOperations.size();
    updatePagesCount();
    writeTotals();
}

// Rounds up: 51 rows at 25 a page give (51 + 24) / 25 = 3 pages, and no rows give 0. Nothing is
// drawn here; the table is filled when the paginator emits pageSelected.
void ReportWidget::updatePagesCount()
{
    // Without a known page size the selector shows a single page.
    const int pages = rowsPerPage > 0 ? (shownCount + rowsPerPage - 1) / rowsPerPage : 0;
    paginator->setPagesCount(pages);
}

void ReportWidget::updateVisibleRowsCount()
{
    if (!autoRows)
        return;
    // With a table 665 high and a header of 35, (665 - 35 - 30) / 60 gives 10 rows. A table too
    // low for one row still gets one, so the page size is never zero here.
    const int fit = qMax(1, (ui->tableView->height() - ui->tableView->horizontalHeader()->height() - 30) / rowHeight);
    // Pages are counted again only when the number changes, so that small changes of height do not
    // rebuild the table.
    if (fit != rowsPerPage) {
        rowsPerPage = fit;
        updatePagesCount();
    }
}

void ReportWidget::onLinesCountChanged(int index)
{
    if (index < 0 || index >= ui->pagesList->count())
        return;
    // Each entry carries its number of lines as data, and 0 marks the automatic choice.
    const int lines = ui->pagesList->itemData(index).toInt();
    if (lines != 0) {
        rowsPerPage = lines;
        autoRows = false;
        updatePagesCount();
    } else {
        autoRows = true;
        // Since the fitted number is at least 1, a zero here always differs from it and makes
        // updateVisibleRowsCount count the pages again.
        rowsPerPage = 0;
        updateVisibleRowsCount();
    }
}

void ReportWidget::onPageSelected(int page)
{
    if (rowsPerPage <= 0)
        rowsPerPage = 1;
    QTableWidget *table = ui->tableView;
    table->clearContents();
    // Pages count from 0 and rows from 0. For 51 payments at 25 a page, page 2 gives last =
    // min(74, 50) = 50 and first = 50, shown as "51-51". An empty list gives -1 for both, which
    // reads "0-0" and leaves the table without rows.
    const int last = qMin(rowsPerPage * page + rowsPerPage - 1, shownCount - 1);
    const int first = qMin(rowsPerPage * page, last);
    ui->pageInfo->setText(tr("%1-%2\nof %3").arg(first + 1).arg(last + 1).arg(shownCount));
    if (first < 0 || first >= shownCount) {
        table->setRowCount(0);
    } else {
        // This is room for the payments or operations alone; the table builders add a row for each
        // day heading.
        table->setRowCount(last - first + 1);
        if (mode == PaymentReport)
            createPaymentsTable(first, last);
        else
            createCashTable(first, last);
        table->scrollToTop();
    }
    // The page's names decide what their columns want.
    setColumnWidths();
    // Setting a style sheet polishes every cell again: only when it is not set yet.
    const QString style = QStringLiteral("#ReportWidget #tableView::item {border-top: 1px solid #d6d9db;}");
    if (table->styleSheet() != style)
        table->setStyleSheet(style);
}

void ReportWidget::createPaymentsTable(int first, int last)
{
    // shownCount serves both modes, so the range is checked against the list that is really drawn
    // from.
    if (first < 0 || first >= shownPayments.size() || last >= shownPayments.size())
        return;
    QTableWidget *table = ui->tableView;
    PageUsers users;
    QDate day;
    int row = 0;
    for (int index = first; index <= last; ++index) {
        // A copy, because the provider title may be filled in below and the shown list must stay
        // as it was loaded.
        FindedPayment payment = shownPayments.at(index);
        // A heading goes in wherever the date differs from the payment before. day starts as a
        // null date, so the first dated payment gets one too, even when its day began on the
        // previous page.
        if (payment.postDate.date() != day) {
            day = payment.postDate.date();
            table->setItem(row, 0, textItem(Utillity::dateToString(day)));
            table->setRowHeight(row, dayRowHeight);
            // Keeps room for the payments still to come: ten payments over three days end with 13
            // rows. Without it the last rows would fall outside the table.
            table->setRowCount(table->rowCount() + 1);
            ++row;
        }
        table->setRowHeight(row, rowHeight);
        int order = 0;
        const UserInfo &user = users.user(payment.userId, order);
        // The item lies under the provider widget and carries the keys onItemClick reads. Day
        // headings have no such data, which is how a click tells them apart.
        auto *idItem = new QTableWidgetItem;
        idItem->setData(Qt::UserRole, payment.ptId);
        // Operators number their payments apart, so the id alone may name two of them.
        idItem->setData(Qt::UserRole + 1, payment.userId);
        table->setItem(row, 0, idItem);
        if (payment.providerTitle.isEmpty()) {
            // One catalogue lookup per provider and load, not one per row and page.
            auto name = providerNames.constFind(payment.providerId);
            if (name == providerNames.constEnd())
                name = providerNames.insert(payment.providerId, TableProviderItem::providerName(payment));
            payment.providerTitle = name.value();
        }
        table->setCellWidget(row, 0, new TableProviderItem(payment, table));
        table->setItem(row, 1, textItem(payment.getMainField()));
        table->setItem(row, 2, textItem(Utillity::dateTimeToString(payment.postDate)));
        table->setItem(row, 3, textItem(Utillity::currencyToString(user.currencyId,
                                                                   payment.dealerToPay + payment.dealerCommission, false)));
        table->setItem(row, 4, textItem(Utillity::currencyToString(user.currencyId, payment.dealerCommission, false)));
        table->setItem(row, 5, textItem(Utillity::currencyToString(user.currencyId, payment.dealerToPay, false)));
        // The empty item makes this cell clickable: itemClicked is raised only for a cell that has
        // an item, not for a widget alone.
        table->setItem(row, 6, new QTableWidgetItem);
        table->setCellWidget(row, 6, new TableUserItem(user.userName, payment.userId,
                                                       userPalette.at(order % userPalette.size()), table));
        ++row;
    }
}

// Built like the payments table, with day headings between the rows. Here the operation's id is
// the only key stored in column 0, and the operator's widget stands in column 4.
void ReportWidget::createCashTable(int first, int last)
{
    if (first < 0 || first >= shownOperations.size() || last >= shownOperations.size())
        return;
    QTableWidget *table = ui->tableView;
    PageUsers users;
    QDate day;
    int row = 0;
    for (int index = first; index <= last; ++index) {
        CashOperation operation = shownOperations.at(index);
        if (operation.postDate.date() != day) {
            day = operation.postDate.date();
            table->setItem(row, 0, textItem(Utillity::dateToString(day)));
            table->setRowHeight(row, dayRowHeight);
            table->setRowCount(table->rowCount() + 1);
            ++row;
        }
        table->setRowHeight(row, rowHeight);
        int order = 0;
        const UserInfo &user = users.user(operation.userId, order);
        auto *idItem = new QTableWidgetItem;
        idItem->setData(Qt::UserRole, operation.id);
        table->setItem(row, 0, idItem);
        table->setCellWidget(row, 0, new TableOperationItem(operation, table));
        table->setItem(row, 1, textItem(Utillity::dateTimeToString(operation.postDate)));
        table->setItem(row, 2, textItem(Utillity::currencyToString(user.currencyId, operation.amount, false)));
        table->setItem(row, 3, textItem(Utillity::currencyToString(user.currencyId, operation.balance, false)));
        table->setItem(row, 4, new QTableWidgetItem);
        table->setCellWidget(row, 4, new TableUserItem(user.userName, operation.userId,
                                                       userPalette.at(order % userPalette.size()), table));
        ++row;
    }
}

void ReportWidget::onItemClick(QTableWidgetItem *item)
{
    if (!item)
        return;
    // Whichever cell was clicked, the row's keys are in column 0.
    const QTableWidgetItem *head = ui->tableView->item(item->row(), 0);
    const QVariant data = head ? head->data(Qt::UserRole) : QVariant();
    if (!data.isValid())
        return; // a day row
    const qlonglong id = data.toLongLong();
    if (mode == PaymentReport) {
        const qint32 userId = head->data(Qt::UserRole + 1).toInt();
        for (const FindedPayment &payment : qAsConst(shownPayments)) {
            if (payment.ptId == id && payment.userId == userId) {
                emit showPaymentInfo(payment.ptId, payment.userId);
                return;
            }
        }
        return;
    }
    for (const CashOperation &operation : qAsConst(shownOperations)) {
        if (operation.id != id)
            continue;
        // The first id above zero decides, in this order: payment, refill, encashment. An
        // operation with none of them opens nothing.
        if (operation.ptId > 0)
            emit showPaymentInfo(operation.ptId, operation.userId);
        else if (operation.operationId > 0)
            emit showCashRefillInfo(operation.operationId);
        else if (operation.encId > 0)
            emit showEncashmentInfo(operation.encId);
        return;
    }
}

void ReportWidget::onFromDateChanged(QDate date)
{
    // The new start becomes the lower limit of the end box, and onToDateChanged does the reverse,
    // so the two boxes hold each other in order.
    toDate->setMinDate(date);
    toDate->updateDateLimits();
}

void ReportWidget::onToDateChanged(QDate date)
{
    fromDate->setMaxDate(date);
    fromDate->updateDateLimits();
}

void ReportWidget::onNextClick()
{
    if (mode == CashReport) {
        findOperations();
        showOperations();
    } else {
        // If the read needs more than one stretch, the line below shows an empty report for now,
        // and readPaymentSlices shows the full one when it ends.
        findPayments();
        showPayments(applyFilter());
    }
}

// Reads the payments from the store again rather than only filtering the loaded ones. It also runs
// when the search field loses focus, since editingFinished is raised then too.
void ReportWidget::onFindClick()
{
    findPayments();
    showPayments(applyFilter());
}

void ReportWidget::onBackClick()
{
    // Stopped first, so that reading does not go on behind a closed report and the busy cursor
    // goes away.
    stopPaymentLoad();
    emit closeReport();
}

void ReportWidget::setTableHeader()
{
    QTableWidget *table = ui->tableView;
    QStringList titles;
    if (mode == CashReport) {
        titles << tr("Operation type") << tr("Date") << tr("Sum") << tr("In cashbox") << tr("User");
        ui->titleLabelFrom->setText(tr("Cash flow from"));
    } else {
        titles << tr("Provider") << tr("Key field") << tr("Post date") << tr("Amount") << tr("Comission")
               << tr("Sum to pay") << tr("User");
        ui->titleLabelFrom->setText(tr("History of payments from"));
    }
    // The number of titles sets the column count, and the lists of fractions in setColumnWidths
    // must have as many entries in the same order.
    table->setColumnCount(titles.size());
    table->setHorizontalHeaderLabels(titles);
    setColumnWidths();
}

void ReportWidget::setColumnWidths()
{
    // A widget 1090 wide leaves 1000 to share: the cash columns start at 400, 200, 100, 100 and
    // 200. Before the widget has a real width nothing is changed.
    const int usable = width() - 90;
    if (usable <= 0)
        return;
    static const QList<double> cashWidths{0.4, 0.2, 0.1, 0.1, 0.2};
    static const QList<double> paymentWidths{0.31, 0.12, 0.14, 0.098, 0.091, 0.098, 0.12};
    const QList<double> &fractions = mode == CashReport ? cashWidths : paymentWidths;
    QVector<int> widths;
    for (int column = 0; column < fractions.size() && column < ui->tableView->columnCount(); ++column)
        widths << int(usable * fractions.at(column));
    // This evens out the starting widths by the names on the current page, so the result can
    // differ from page to page.
    fitColumns(widths);
    for (int column = 0; column < widths.size(); ++column)
        ui->tableView->setColumnWidth(column, widths.at(column));
}

// The set widths are where the columns start from. A title or a row's name that wants more than its
// column has takes it from the columns of names that have more than their widest name wants (in the
// payments the provider's, which kept an operator's name short); the plain cells wrap to their width
// and give nothing.
void ReportWidget::fitColumns(QVector<int> &widths) const
{
    // Example: the provider column has 310 and wants 250, the user column has 120 and wants 150,
    // and the others have enough. Then 30 are lacking and 60 spare, so 30 move and the columns end
    // at 280 and 150.
    const QTableWidget *table = ui->tableView;
    const QHeaderView *header = table->horizontalHeader();
    QVector<int> wanted(widths.size(), 0);
    QVector<bool> names(widths.size(), false);
    for (int column = 0; column < widths.size(); ++column) {
        // The title's width is the least a column wants. Text cells add nothing to it; only cells
        // with a widget raise it and mark the column as one of names.
        wanted[column] = header->sectionSizeHint(column);
        for (int row = 0; row < table->rowCount(); ++row) {
            QWidget *cell = table->cellWidget(row, column);
            if (!cell)
                continue;
            // The skin's fonts and paddings come with the polish.
            cell->ensurePolished();
            wanted[column] = qMax(wanted.at(column), cell->sizeHint().width());
            names[column] = true;
        }
    }
    int lacking = 0;
    int spare = 0;
    for (int column = 0; column < widths.size(); ++column) {
        lacking += qMax(0, wanted.at(column) - widths.at(column));
        if (names.at(column))
            spare += qMax(0, widths.at(column) - wanted.at(column));
    }
    // No more moves than is needed or can be spared. Past the check below both sums are above
    // zero, so the divisions by them are sound.
    const int moved = qMin(lacking, spare);
    if (moved <= 0)
        return;
    QVector<int> fitted = widths;
    int given = 0;
    for (int column = 0; column < widths.size(); ++column) {
        const int lack = qMax(0, wanted.at(column) - widths.at(column));
        // When there is too little to go round, each column gets a part in proportion to its lack,
        // rounded down: 40 to share between lacks of 50 and 30 gives 25 and 15. The products are
        // 64-bit to keep them from overflowing.
        const int add = moved == lacking ? lack : int(qint64(moved) * lack / lacking);
        fitted[column] += add;
        given += add;
    }
    // Each column of names gives its share of what was given, rounded up, never more than it spares.
    int left = given;
    for (int column = 0; column < widths.size() && left > 0; ++column) {
        const int extra = names.at(column) ? qMax(0, widths.at(column) - wanted.at(column)) : 0;
        // Rounding up makes sure the shares reach the whole of given, and left stops them from
        // passing it. To give 10 from spares of 5 and 10, the first column gives 4 and the second
        // the remaining 6. The total width therefore stays the same.
        const int take = qMin(left, qMin(extra, int((qint64(given) * extra + spare - 1) / spare)));
        fitted[column] -= take;
        left -= take;
    }
    widths = fitted;
}

void ReportWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setColumnWidths();
    // With the automatic page size a new height can change the number of rows, and so the pages; a
    // fixed size is left alone.
    updateVisibleRowsCount();
}

void ReportWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // This puts back the form's own texts, so the titles that depend on the mode have to be set
    // after it.
    ui->retranslateUi(this);
    setTableHeader();
    QStringList months = monthNames();
    fromDate->updateMonthes(months);
    toDate->updateMonthes(months);
    retranslateTabs();
    // Only the captions change. The selected entry and the line numbers held as data stay, so the
    // report keeps its page.
    ui->pagesList->setItemText(0, tr("auto"));
    if (!ui->resultLabel->text().isEmpty())
        writeTotals();
    for (int index = 1; index < ui->pagesList->count(); ++index)
        ui->pagesList->setItemText(index, tr("%1 lines").arg(ui->pagesList->itemData(index).toInt()));
}

void ReportWidget::showHelp()
{
    // The event must be created with new, because the queue takes it over and deletes it after
    // delivery. The mode picks the number it carries.
    QCoreApplication::postEvent(QCoreApplication::instance(), new HelpEvent(mode == PaymentReport ? 180 : 190));
}

void ReportWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // White goes down first, so the page has a ground even when the style draws none.
    painter.fillRect(rect(), Qt::white);
    // A skin may give the page a ground of its own (background-color by the page's name).
    QStyleOption option;
    // A plain QWidget subclass does not draw its style sheet background by itself; handing the
    // widget's state to PE_Widget does it.
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
