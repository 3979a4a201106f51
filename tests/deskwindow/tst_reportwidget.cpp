// The report page over the real store: day rows, state groups, search, paging, badge colours,
// cash operation types, row clicks, an unknown operator, an invalid period reached by clicks,
// help ids and the language switch.
#include "datecombobox.h"
#include "helpcatcher.h"
#include "paginatorwidget.h"
#include "reportwidget.h"
#include "reportworld.h"
#include "savefilequestion.h"
#include "utillity.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

using namespace ReportWorld;

namespace {

using Key = QPair<qlonglong, qint32>;

// A reading of the table as the operator sees it. When each entry row has its badge and name
// labels, entries, badges and names run in step, and the cases use one index for all three; days
// and heights also cover the day rows.
struct Shown
{
    QList<Key> entries;
    QStringList days;      // texts of the day rows in order
    QList<int> heights;    // every row's height
    QStringList badges;    // badge colours of the entry rows
    QStringList names;     // operator names of the entry rows
};

Shown shown(QTableWidget *table)
{
    Shown result;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Taken before any row is skipped, so heights has one number for each table row.
        result.heights << table->rowHeight(row);
        const QTableWidgetItem *head = table->item(row, 0);
        if (!head)
            continue;
        const QVariant id = head->data(Qt::UserRole);
        // A row without an id in its first cell is a day row; only its text is kept.
        if (!id.isValid()) {
            result.days << head->text();
            continue;
        }
        // The first cell carries the id and, one role further, the operator. On the cash report
        // the id is that of the ledger operation.
        result.entries << Key(id.toLongLong(), head->data(Qt::UserRole + 1).toInt());
        // The operator's badge and name are labels inside a widget in the last column, whose
        // number differs between the two reports.
        QWidget *user = table->cellWidget(row, table->columnCount() - 1);
        if (auto *badge = user ? user->findChild<QLabel *>(QStringLiteral("userBadge")) : nullptr) {
            const QString style = badge->styleSheet();
            // Cuts the colour out of the style sheet: the hash sign and six digits, as in #5a82b3.
            result.badges << style.mid(style.indexOf(QLatin1Char('#')), 7);
        }
        if (auto *name = user ? user->findChild<QLabel *>(QStringLiteral("userName")) : nullptr)
            result.names << name->text();
    }
    return result;
}

// Sets drop both order and repeats. A case that cares about either must check it separately, as
// longReadInSlices does with the entry count.
QSet<Key> keys(const QList<Row> &rows)
{
    QSet<Key> set;
    for (const Row &row : rows)
        set << Key(row.ptId, row.userId);
    return set;
}

QSet<Key> keys(const QList<Key> &list)
{
    return QSet<Key>(list.begin(), list.end());
}

} // namespace

// Cases drive a real page by clicks and keys and compare what it shows with rows read straight
// from the store. The store is shared, the page is new for each case. QtTest runs the slots in the
// order they are declared, which is what keeps the store unchanged until the last one.
class TestReportWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void freshPaymentsPage();
    void dayRowsAndTotals();
    void stateGroups_data();
    void stateGroups();
    void search_data();
    void search();
    void pagingWithExplicitLines();
    void autoLinesFromTableHeight();
    void badgeColoursRestartPerPage();
    void cashTypes_data();
    void cashTypes();
    void rowClicks();
    void invalidPeriodReachedByClicks();
    void helpIds();
    void languageSwitch();
    void longReadInSlices();
    void unknownOperatorShowsEmptyName(); // last: it adds a payment and forgets an operator

private:
    QTableWidget *table() const { return page->findChild<QTableWidget *>(QStringLiteral("tableView")); }
    QLabel *label(const char *name) const { return page->findChild<QLabel *>(QString::fromLatin1(name)); }
    void click(const char *name) { QTest::mouseClick(page->findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton); }
    void chooseLines(int index);
    void clickPage(int pageNumber);
    QList<Key> allEntries();

    World *world = nullptr;
    ReportWidget *page = nullptr;
};

// One arranged store for every case: the cases only read it, but for the last one.
void TestReportWidget::initTestCase()
{
    // Set before any widget exists, so texts formatted through the default locale do not depend on
    // the machine's settings.
    QLocale::setDefault(QLocale::c());
    world = new World;
    QString error;
    QVERIFY2(world->open(error), qPrintable(error));
    QVERIFY2(world->arrange(error), qPrintable(error));
}

void TestReportWidget::cleanupTestCase()
{
    delete world;
    world = nullptr;
}

void TestReportWidget::init()
{
    page = new ReportWidget;
    page->resize(1200, 900);
    page->show();
    // The window must really be on screen: the automatic line count is taken from the table's
    // height, and rowClicks sends its clicks through the window itself.
    QVERIFY(QTest::qWaitForWindowExposed(page));
    page->prepareToShow(ReportWidget::PaymentReport);
}

void TestReportWidget::cleanup()
{
    delete page;
    page = nullptr;
}

// Moves through the list of lines per page with the arrow keys. Index 0 is "auto", 1 gives 10
// lines and 3 gives 50. The index has to exist in the list, because the loops end only when it is
// reached.
void TestReportWidget::chooseLines(int index)
{
    auto *lines = page->findChild<QComboBox *>(QStringLiteral("pagesList"));
    lines->setFocus();
    while (lines->currentIndex() < index)
        QTest::keyClick(lines, Qt::Key_Down);
    while (lines->currentIndex() > index)
        QTest::keyClick(lines, Qt::Key_Up);
}

// Page numbers count from 0 here, one row of the paginator's table for each page.
void TestReportWidget::clickPage(int pageNumber)
{
    auto *pages = page->findChild<PaginatorWidget *>()->findChild<QTableWidget *>();
    QTableWidgetItem *cell = pages->item(pageNumber, 0);
    // A failed check leaves only this helper; the calling case goes on, already marked as failed.
    QVERIFY(cell);
    // A cell out of view has its rectangle outside the viewport, where the click would miss it.
    pages->scrollToItem(cell);
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(cell).center());
}

// Every shown entry, page by page with 50 lines.
QList<Key> TestReportWidget::allEntries()
{
    chooseLines(3);
    QList<Key> entries;
    // Read after the number of lines has changed, since that changes the number of pages.
    const int pages = page->findChild<PaginatorWidget *>()->findChild<QTableWidget *>()->rowCount();
    for (int number = 0; number < pages; ++number) {
        // The table holds only the current page, so each page has to be opened before its entries
        // are read.
        clickPage(number);
        entries << shown(table()).entries;
    }
    return entries;
}

void TestReportWidget::freshPaymentsPage()
{
    auto *from = page->findChild<DateComboBox *>(QStringLiteral("fromDate"));
    auto *to = page->findChild<DateComboBox *>(QStringLiteral("toDate"));
    // A fresh page covers today and the seven days before it, eight calendar days in all.
    QCOMPARE(from->date(), world->today.addDays(-7));
    QCOMPARE(to->date(), world->today);
    QVERIFY(page->findChild<QPushButton *>(QStringLiteral("allSwitch"))->isChecked());
    QCOMPARE(page->findChild<QComboBox *>(QStringLiteral("pagesList"))->currentText(), QStringLiteral("auto"));
    QCOMPARE(table()->columnCount(), 7);
    QCOMPARE(table()->horizontalHeaderItem(0)->text(), QStringLiteral("Provider"));
    QCOMPARE(label("titleLabelFrom")->text(), QStringLiteral("History of payments from"));
    // Auto lines: (height - header - 30) / 60 rows on page 0.
    const int fit = qMax(1, (table()->height() - table()->horizontalHeader()->height() - 30) / 60);
    const QList<Row> rows = world->rows(allStates());
    // When the store has fewer payments than fit, the label ends at their number; with 20 payments
    // and room for 12 it reads 1-12 of 20.
    QCOMPARE(label("pageInfo")->text(), QStringLiteral("1-%1\nof %2").arg(qMin(fit, rows.size())).arg(rows.size()));
    QCOMPARE(shown(table()).entries.size(), qMin(fit, rows.size()));
}

void TestReportWidget::dayRowsAndTotals()
{
    chooseLines(3); // 50 lines: every payment on one page
    const QList<Row> rows = world->rows(allStates());
    const Shown view = shown(table());
    QCOMPARE(keys(view.entries), keys(rows));
    // Newest first, each day announced once before its payments, day rows 30 px, entries 60 px.
    QHash<Key, Row> byKey;
    for (const Row &row : rows)
        byKey.insert(Key(row.ptId, row.userId), row);
    QStringList expectedDays;
    QList<int> expectedHeights;
    QDate day;
    // Starts at the largest value so that the first entry passes the check below.
    qlonglong previous = std::numeric_limits<qlonglong>::max();
    for (const Key &key : view.entries) {
        // Equal ids are allowed, since two operators may each have a payment with the same number.
        QVERIFY(key.first <= previous);
        previous = key.first;
        const QDate posted = byKey.value(key).posted.date();
        // An invalid date differs from any real one, so the first entry opens a day as well. Two
        // payments on one day followed by one on another give the heights 30, 60, 60, 30, 60.
        if (posted != day) {
            day = posted;
            expectedDays << day.toString(QStringLiteral("dd.MM.yyyy"));
            expectedHeights << 30;
        }
        expectedHeights << 60;
    }
    QCOMPARE(view.days, expectedDays);
    QCOMPARE(view.heights, expectedHeights);
    // Guards the arranged data: with payments on one day only, the grouping would hardly be
    // tested.
    QVERIFY(QSet<QString>(expectedDays.begin(), expectedDays.end()).size() == 3);

    double toPay = 0;
    double commission = 0;
    for (const Row &row : rows) {
        toPay += row.toPay;
        commission += row.commission;
    }
    const QString totals = label("resultLabel")->text();
    // Builds a sum the way the label shows it, through the same currency formatting as the
    // program, so only the numbers and the sentence are tested here.
    const auto money = [](double value) {
        return QStringLiteral("<a style=\"color: #4c5155;\">%1</a>").arg(Utillity::currencyToString(643, value, false));
    };
    // The amount is the sum to pay plus the commission. The text is compared letter by letter, its
    // spelling included, so a change to the label has to be made here too.
    QCOMPARE(totals, QStringLiteral("Total from %1 to %2 payments count %3 in amount %4. Comission is %5. To pay %6")
                         .arg(page->findChild<DateComboBox *>(QStringLiteral("fromDate"))->dateString(),
                              page->findChild<DateComboBox *>(QStringLiteral("toDate"))->dateString(),
                              QString::number(rows.size()), money(toPay + commission), money(commission), money(toPay)));
}

void TestReportWidget::stateGroups_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("states");
    QTest::newRow("all") << "allSwitch" << allStates();
    QTest::newRow("in process") << "processSwitch" << processStates();
    // Refunded payments have no button of their own; the error group must list them together with
    // the failed ones.
    QTest::newRow("in error holds the refunded") << "errorSwitch" << (errorStates() + refundStates());
    QTest::newRow("passed") << "completeSwitch" << completeStates();
}

void TestReportWidget::stateGroups()
{
    QFETCH(QString, button);
    QFETCH(QList<int>, states);
    click(button.toLatin1().constData());
    const QList<Row> rows = world->rows(states);
    // Two empty sets would be equal, so the group must have payments for the comparison to mean
    // anything.
    QVERIFY(!rows.isEmpty());
    QCOMPARE(keys(allEntries()), keys(rows));
    // State 1 and the deleted state are in no group.
    QCOMPARE(world->rows({1, 11}).size(), 2);
    // Holds for every button, "all" included: that group is a list of states and not the absence
    // of a filter.
    QVERIFY(!keys(allEntries()).intersects(keys(world->rows({1, 11}))));
}

void TestReportWidget::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind"); // what the text was made to find: 0 id, 1 key field, 2 comment
    // An id must match as a whole, so 7 finds payment 7 but finds 17 only if its key field or
    // comment contains a 7.
    QTest::newRow("payment id") << "7" << 0;
    QTest::newRow("key field, other case") << "acc-12-кирилл" << 1;
    QTest::newRow("part of the key field") << "C-2" << 1;
    QTest::newRow("comment, other case") << "срочный платёж 15" << 2;
}

void TestReportWidget::search()
{
    QFETCH(QString, text);
    // Only describes the row for the reader; the expected set below is worked out in the same way
    // for every kind.
    QFETCH(int, kind);
    Q_UNUSED(kind)
    auto *input = page->findChild<QLineEdit *>(QStringLiteral("searchInput"));
    QTest::mouseClick(input, Qt::LeftButton);
    // Each character is sent as the text of a key event without a key code, so Cyrillic letters
    // reach the field like any others.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(input, Qt::Key_Return);
    // Makes sure the whole text arrived before the result of the search is judged.
    QCOMPARE(input->text(), text);

    QSet<Key> expected;
    // Leaves out payments marked as checks only. This query knows nothing of the period or the
    // states, so the rows are narrowed by inPeriod afterwards.
    const QList<QVariantList> found = StoreFixture::rows(
        world->base(), QStringLiteral("SELECT ptId, userId, data, comment FROM payTransaction WHERE onlyCheck = 0"));
    const QSet<Key> inPeriod = keys(world->rows(allStates()));
    for (const QVariantList &values : found) {
        const Key key(values.at(0).toLongLong(), values.at(1).toInt());
        if (!inPeriod.contains(key))
            continue;
        // One search text matches the id exactly, or the key field or the comment in any case.
        const QString account = QRegularExpression(QStringLiteral(">([^<]*)</field>")).match(values.at(2).toString()).captured(1);
        // The same rule as the page's search, worked out here independently: the whole id, or any
        // part of the key field or the comment regardless of case.
        const bool match = QString::number(key.first) == text || account.contains(text, Qt::CaseInsensitive)
                           || values.at(3).toString().contains(text, Qt::CaseInsensitive);
        if (match)
            expected << key;
    }
    QVERIFY(!expected.isEmpty());
    const QSet<Key> seen = keys(allEntries());
    // Makes a readable list for the failure text. It is sorted because a set has no fixed order,
    // and two lists are easier to compare when they are.
    const auto listed = [](const QSet<Key> &set) {
        QStringList out;
        for (const Key &key : set)
            out << QStringLiteral("%1/%2").arg(key.first).arg(key.second);
        out.sort();
        return out.join(QLatin1Char(' '));
    };
    QVERIFY2(seen == expected, qPrintable(listed(seen) + QStringLiteral(" | ") + listed(expected)));
}

void TestReportWidget::pagingWithExplicitLines()
{
    chooseLines(1); // 10 lines
    const int total = world->rows(allStates()).size();
    // Rounds up, so a partly filled page counts: 23 payments give (23 + 9) / 10 = 3 pages.
    const int pages = (total + 9) / 10;
    auto *paginator = page->findChild<PaginatorWidget *>()->findChild<QTableWidget *>();
    QCOMPARE(paginator->rowCount(), pages);
    clickPage(pages - 1);
    // With 23 payments the last page starts at 2 * 10 + 1 = 21 and shows 23 - 21 + 1 = 3 entries.
    const int first = (pages - 1) * 10 + 1;
    QCOMPARE(label("pageInfo")->text(), QStringLiteral("%1-%2\nof %3").arg(first).arg(total).arg(total));
    QCOMPARE(shown(table()).entries.size(), total - first + 1);
    // The second page, as page numbers start at 0. The arranged store has to hold at least 20
    // payments for it to be full.
    clickPage(1);
    QCOMPARE(label("pageInfo")->text(), QStringLiteral("11-20\nof %1").arg(total));
    QCOMPARE(shown(table()).entries.size(), 10);
}

void TestReportWidget::autoLinesFromTableHeight()
{
    // Goes to another choice first, so that returning to "auto" is a real change of the list.
    chooseLines(1);
    chooseLines(0); // back to "auto"
    table()->setFixedHeight(400);
    QTRY_COMPARE(table()->height(), 400);
    page->resize(page->width() + 1, page->height()); // the page re-measures on its own resize
    // The new size takes effect through the event loop, so the count is awaited and not read at
    // once.
    QTRY_COMPARE(shown(table()).entries.size(), (400 - table()->horizontalHeader()->height() - 30) / 60);
    QCOMPARE(table()->horizontalHeader()->height(), 35);
    // With a header of 35 px, (400 - 35 - 30) / 60 gives 5 whole rows; the 30 px are kept for a
    // day row. A sixth entry would need 425 px.
    QCOMPARE(shown(table()).entries.size(), 5);
}

void TestReportWidget::badgeColoursRestartPerPage()
{
    chooseLines(1);
    // The arranged store has to fill at least three pages of 10 lines, each with two or more
    // entries.
    for (int number : {0, 1, 2}) {
        clickPage(number);
        const Shown view = shown(table());
        QVERIFY(view.badges.size() >= 2);
        QCOMPARE(view.badges.first(), QStringLiteral("#5a82b3"));
        // One colour per operator, in the order they first show on the page.
        QHash<qint32, QString> colours;
        QStringList order{QStringLiteral("#5a82b3"), QStringLiteral("#42b855"), QStringLiteral("#8548eb")};
        for (int index = 0; index < view.entries.size(); ++index) {
            const qint32 user = view.entries.at(index).second;
            // The number of operators met so far is the index of the next colour. Operators 2, 1,
            // 2 on a page get the first, the second and again the first colour. The list covers
            // three operators on one page.
            if (!colours.contains(user))
                colours.insert(user, order.at(colours.size()));
            QCOMPARE(view.badges.at(index), colours.value(user));
        }
    }
}

void TestReportWidget::cashTypes_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<int>>("types");
    QTest::newRow("All") << 0 << QList<int>{0, 1, 2, 3, 4, 5};
    // Tab 0 shows all types, so type n sits on tab n + 1.
    for (int type = 0; type < 6; ++type)
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type))) << type + 1 << QList<int>{type};
}

void TestReportWidget::cashTypes()
{
    QFETCH(int, tab);
    QFETCH(QList<int>, types);
    // The page was prepared for payments in init; the same widget now changes to the cash report
    // with its own columns.
    page->prepareToShow(ReportWidget::CashReport);
    QCOMPARE(table()->columnCount(), 5);
    QCOMPARE(label("titleLabelFrom")->text(), QStringLiteral("Cash flow from"));
    auto *bar = page->findChild<QTabBar *>(QStringLiteral("cashFilterBar"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QCOMPARE(bar->currentIndex(), tab);
    // Only the first page is read below, so the ledger of the arranged store must not exceed 50
    // rows.
    chooseLines(3);
    // The ledger by the store's own reading; every shown row carries one of the tab's types.
    const QDateTime from(world->today.addDays(-7), QTime(0, 0));
    const QDateTime to(world->today, QTime(0, 0));
    QSet<qlonglong> expected;
    QMultiHash<int, qlonglong> byType;
    for (const CashOperation &operation : world->db()->getCashOperations(from, to)) {
        byType.insert(int(operation.type), operation.id);
        if (types.contains(int(operation.type)))
            expected << operation.id;
    }
    // A type without any ledger row would make its tab pass with two empty sets, so each type must
    // be present.
    for (int type = 0; type < 6; ++type)
        QVERIFY2(byType.contains(type), qPrintable(QStringLiteral("no ledger row of type %1").arg(type)));
    // The count of the whole ledger equals that of the period, so no operation lies outside the
    // days shown.
    QCOMPARE(world->ledgerCount(), byType.size());
    QSet<qlonglong> seen;
    for (const Key &key : shown(table()).entries)
        seen << key.first;
    QCOMPARE(seen, expected);
    // Captions of the shown rows follow their type.
    for (int row = 0; row < table()->rowCount(); ++row) {
        // Rows without a widget in the first column, such as the day rows, have no caption to
        // compare.
        if (auto *cell = table()->cellWidget(row, 0)) {
            const QString caption = cell->findChild<QLabel *>(QStringLiteral("operationName"))->text();
            // Under "All" the captions are mixed and are not compared; on any other tab each must
            // equal the text of that tab.
            QVERIFY(types.size() > 1 || caption == bar->tabText(tab));
        }
    }
}

void TestReportWidget::rowClicks()
{
    chooseLines(3);
    QSignalSpy payments(page, &ReportWidget::showPaymentInfo);
    QSignalSpy refills(page, &ReportWidget::showCashRefillInfo);
    QSignalSpy encashments(page, &ReportWidget::showEncashmentInfo);
    // Two operators number their payments apart: a click names the row's own operator.
    QTableWidget *view = table();
    int clicked = 0;
    // Stops after four payments, while day rows met on the way are clicked too but do not count.
    for (int row = 0; row < view->rowCount() && clicked < 4; ++row) {
        const QTableWidgetItem *head = view->item(row, 0);
        view->scrollToItem(view->item(row, 0));
        // On the provider cell, through the window as a real click: the row widget lets it through.
        const QPoint centre = view->visualItemRect(view->item(row, 0)).center();
        QTest::mouseClick(page->window()->windowHandle(), Qt::LeftButton, {},
                          view->viewport()->mapTo(page->window(), centre));
        if (!head->data(Qt::UserRole).isValid()) {
            // The count is still that of the payments clicked before, so the day row added
            // nothing.
            QCOMPARE(payments.count(), clicked); // a day row emits nothing
            continue;
        }
        ++clicked;
        // Exactly one signal for each click; a second handler on the same row would show here.
        QCOMPARE(payments.count(), clicked);
        QCOMPARE(payments.last().at(0).toLongLong(), head->data(Qt::UserRole).toLongLong());
        QCOMPARE(payments.last().at(1).toInt(), head->data(Qt::UserRole + 1).toInt());
    }
    QCOMPARE(clicked, 4);

    page->prepareToShow(ReportWidget::CashReport);
    chooseLines(3);
    // Forgets the four payment clicks, so the counts at the end belong to the cash report alone.
    payments.clear();
    view = table();
    for (int row = 0; row < view->rowCount(); ++row) {
        view->scrollToItem(view->item(row, 0));
        // Clicks the second column where it has an item and the first one otherwise. The rows are
        // not checked one by one; the totals by kind are compared after the loop.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(row, 1) ? view->item(row, 1) : view->item(row, 0)).center());
    }
    const QList<CashOperation> ledger = world->db()->getCashOperations(QDateTime(world->today.addDays(-7), QTime(0, 0)),
                                                                       QDateTime(world->today, QTime(0, 0)));
    int withPayment = 0;
    int withRefill = 0;
    int withEncashment = 0;
    // An operation opens one view at most: its payment comes first, then its refill, then its
    // encashment. One with both a payment and a refill id counts only as a payment, and one with
    // none of the three emits nothing.
    for (const CashOperation &operation : ledger) {
        withPayment += operation.ptId > 0 ? 1 : 0;
        withRefill += operation.ptId <= 0 && operation.operationId > 0 ? 1 : 0;
        withEncashment += operation.ptId <= 0 && operation.operationId <= 0 && operation.encId > 0 ? 1 : 0;
    }
    QCOMPARE(payments.count(), withPayment);
    QCOMPARE(refills.count(), withRefill);
    QCOMPARE(encashments.count(), withEncashment);
    // Guards the arranged ledger, so that the two rarer kinds of click are known to have been
    // tried.
    QVERIFY(withRefill >= 1 && withEncashment == 1);
}

void TestReportWidget::longReadInSlices()
{
    // Three payments a read and one read a stretch: the page shows an empty, busy report until
    // the last slice is in, with the window's event loop running between slices.
    ReportWidget::setLoadSlices(3, 0);
    // The slice sizes belong to the class and reach every later page. The destructor puts 2000 and
    // 40 back even when a failed check leaves the case early.
    struct Restore {
        ~Restore() { ReportWidget::setLoadSlices(2000, 40); }
    } restore;
    auto *exportButton = page->findChild<QPushButton *>(QStringLiteral("exportButton"));
    page->prepareToShow(ReportWidget::PaymentReport);
    // Checked before the event loop runs again, so these lines see the page as it stands while the
    // read has only begun.
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(label("pageInfo")->text(), QStringLiteral("0-0\nof 0"));
    QVERIFY(label("resultLabel")->text().isEmpty());
    QVERIFY(!exportButton->isEnabled());
    QCOMPARE(page->cursor().shape(), Qt::BusyCursor);
    int passes = 0;
    QTimer counter;
    connect(&counter, &QTimer::timeout, [&passes] { ++passes; });
    // A timer with no delay fires on each pass of the event loop, so its count shows how often the
    // window had its turn during the read.
    counter.start(0);
    QTRY_VERIFY(!label("resultLabel")->text().isEmpty());
    const QList<Row> rows = world->rows(allStates());
    // At three payments a read, 30 rows need ten slices, so at least nine passes must have been
    // counted.
    QVERIFY(passes >= rows.size() / 3 - 1);
    QVERIFY(exportButton->isEnabled());
    QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);
    const QList<Key> entries = allEntries();
    // The sets below would hide a payment read twice at the border of two slices; the count would
    // not.
    QCOMPARE(entries.size(), rows.size());
    QCOMPARE(keys(entries), keys(rows));

    // Back while a read runs stops it: nothing is shown later.
    click("nextButton");
    QVERIFY(label("resultLabel")->text().isEmpty());
    click("backButton");
    // Gives a slice that is still waiting time to arrive, in case leaving the page did not stop
    // the read.
    QTest::qWait(100);
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(label("resultLabel")->text().isEmpty());
    // Stopping has to undo the busy state as well, or the export button would stay disabled.
    QVERIFY(exportButton->isEnabled());
}

void TestReportWidget::unknownOperatorShowsEmptyName()
{
    // The payment is added while operator 3 still exists; the operator is deleted only after that,
    // so the payment is left without its owner.
    const qlonglong id = world->pay(3, QStringLiteral("0001"), 7, QDateTime(world->today, QTime(2, 0)), QStringLiteral("gone"));
    QVERIFY(id > 0);
    QVERIFY(StoreFixture::exec(world->store.file(QStringLiteral("users")),
                               {QStringLiteral("DELETE FROM users WHERE userId = 3")}).isEmpty());
    UserInfo probe;
    // Confirms that the program no longer finds the operator, so the empty name below has this
    // cause.
    QVERIFY(!world->db()->getUserInfo(3, probe));
    // Reads the report again, because the page was filled in init before the payment was added.
    click("nextButton");
    chooseLines(3);
    const Shown view = shown(table());
    const int at = view.entries.indexOf(Key(id, 3));
    QVERIFY(at >= 0);
    // The entry stays in the list with an empty name, and the names still run in step with the
    // entries, so one index serves both.
    QCOMPARE(view.names.at(at), QString());
    QVERIFY(view.names.contains(QStringLiteral("Operator 1")));
    QVERIFY(view.names.contains(QStringLiteral("Operator 2")));
}

void TestReportWidget::invalidPeriodReachedByClicks()
{
    auto *from = page->findChild<DateComboBox *>(QStringLiteral("fromDate"));
    auto *to = page->findChild<DateComboBox *>(QStringLiteral("toDate"));
    // Gives the inner list the focus before the key is sent to it, as an operator would by
    // clicking on it.
    const auto box = [](DateComboBox *picker, const char *name) {
        auto *combo = picker->findChild<QComboBox *>(QString::fromLatin1(name));
        combo->setFocus();
        return combo;
    };
    // Both ends a year back; the start then goes to the last day of an earlier month and asks for
    // the end's month again: past its upper limit it is clamped there without telling, so the end
    // keeps a lower limit that lets it go before the start.
    QTest::keyClick(box(from, "yearBox"), Qt::Key_Down);
    QTest::keyClick(box(to, "yearBox"), Qt::Key_Down);
    QTest::keyClick(box(from, "monthBox"), Qt::Key_Up);
    QTest::keyClick(box(from, "dayBox"), Qt::Key_End);
    // Remembers the start at its earlier month, for example 28 February when the end is 15 March.
    // This is the lower limit the end took last.
    const QDate staleLimit = from->date();
    QTest::keyClick(box(from, "monthBox"), Qt::Key_Down);
    // In the same example the start has come back to March and was held at the 15th; moving the
    // end one day up gives the 14th, before the start.
    QTest::keyClick(box(to, "dayBox"), Qt::Key_Up);
    // The path depends on the day the test runs, so a date that does not lead there skips the case
    // instead of failing it.
    if (from->date() <= to->date())
        QSKIP("Today's date leaves no such path through the pickers");
    // Shows why the period could turn round: the end still has the earlier start as its lower
    // limit.
    QCOMPARE(to->minDate(), staleLimit);
    QVERIFY(from->date() > to->date());

    click("nextButton");
    QCOMPARE(shown(table()).entries.size(), 0);
    QCOMPARE(label("pageInfo")->text(), QStringLiteral("0-0\nof 0"));
    QVERIFY(label("resultLabel")->text().contains(QStringLiteral("cannot be shown")));
    // The message takes the place of the totals and is not added to them.
    QVERIFY(!label("resultLabel")->text().startsWith(QStringLiteral("Total")));

    int asked = 0;
    SaveFileQuestion::setAnswerer([&asked](QWidget *, const QString &, const QString &) {
        ++asked;
        // This path is never used if the page behaves: the export has to stop before it asks for a
        // file name.
        return QStringLiteral("/nonexistent/never.xml");
    });
    click("exportButton");
    // Taken back before the checks, because a failed check returns at once and cleanup here does
    // not reset the answerer, which refers to the local counter.
    SaveFileQuestion::setAnswerer({});
    QCOMPARE(asked, 0);
    auto *message = page->findChild<QMessageBox *>(QStringLiteral("exportMessage"));
    QVERIFY(message);
    QVERIFY(message->text().contains(QStringLiteral("Nothing was exported")));
    message->close();
}

void TestReportWidget::helpIds()
{
    // Has to exist before the first click in order to catch both requests.
    HelpCatcher catcher;
    click("helpButton");
    page->prepareToShow(ReportWidget::CashReport);
    click("helpButton");
    // The order matters: 180 comes from the payments report and 190 from the cash report opened
    // after it.
    QTRY_COMPARE(catcher.ids, (QList<int>{180, 190}));
}

void TestReportWidget::languageSwitch()
{
    QTranslator translator;
    // The path of the translation file is a macro that the build has to define.
    QVERIFY(translator.load(QStringLiteral(VELTO_REPORT_TRANSLATION)));
    QCoreApplication::installTranslator(&translator);
    // The page learns of the new language through events, so the first text is awaited; once it
    // has changed, the others are read directly.
    QTRY_COMPARE(table()->horizontalHeaderItem(0)->text(), QStringLiteral("Поставщик"));
    QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("backButton"))->toolTip(), QStringLiteral("На главный экран"));
    // Tab 2 stands for operation type 1, as tab 0 is "All".
    QCOMPARE(page->findChild<QTabBar *>(QStringLiteral("cashFilterBar"))->tabText(2), QStringLiteral("Возврат денег"));
    // The pickers take the new month names at their next rebuild.
    page->prepareToShow(ReportWidget::PaymentReport);
    auto *from = page->findChild<DateComboBox *>(QStringLiteral("fromDate"));
    auto *months = from->findChild<QComboBox *>(QStringLiteral("monthBox"));
    // The list may hold only the months its limits allow. When January is not among them there is
    // nothing to compare, and the check passes.
    QVERIFY(months->findData(1) < 0 || months->itemText(months->findData(1)) == QStringLiteral("Январь"));
    QCoreApplication::removeTranslator(&translator);
    // With the translator gone the page must return to its source texts without being rebuilt.
    QTRY_COMPARE(table()->horizontalHeaderItem(0)->text(), QStringLiteral("Provider"));
}

QTEST_MAIN(TestReportWidget)
#include "tst_reportwidget.moc"
