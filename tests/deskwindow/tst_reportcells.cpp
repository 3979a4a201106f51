// The report's cells at the window widths of the desks (1200, 1280 and 1366 pixels), in English and
// in Russian, in both reports, over the real store with long operator and provider names and a
// large payment: every name in a row widget and every text cell either shows its whole text inside
// the table or gives it as the tooltip the table shows when the mouse rests on the cell; every
// column's title shows whole; a name is shortened only while no column of names has room to spare,
// and a provider without a logo keeps no empty place for one.
#include "elidedlabel.h"
#include "reportwidget.h"
#include "reportworld.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

using namespace ReportWorld;

namespace {

const QList<QPair<int, QString>> Operators{{1, QStringLiteral("Демо Оператор")},
                                           {2, QStringLiteral("Анна Смирнова-Перепёлкина")}};
const QList<QPair<QString, QString>> Providers{
    {QStringLiteral("0001"), QStringLiteral("Горводоканал «Северные водопроводные сети»")},
    {QStringLiteral("SEND"), QStringLiteral("Денежный перевод")},
    {QStringLiteral("PAID"), QStringLiteral("Выплата денежного перевода")}};
const char *const Operations[] = {"Create payment", "Refund money", "Send money", "Cash withdraw", "Cash refill",
                                  "Encashment"};

// The tooltip the table shows for the viewport point; empty when it shows none.
QString tooltipAt(QTableWidget *table, const QPoint &pos)
{
    const auto tips = [] {
        QList<QLabel *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("qtooltip_label"))
                found << static_cast<QLabel *>(widget);
        }
        return found;
    };
    // A tip left from the last probe would answer for this one.
    for (QLabel *tip : tips())
        tip->hide();
    QHelpEvent event(QEvent::ToolTip, pos, table->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(table->viewport(), &event);
    for (QLabel *tip : tips()) {
        if (tip->isVisible())
            return tip->text();
    }
    return QString();
}

// The label's text within its room and within the table's visible width.
bool wholeInside(QLabel *label, QWidget *viewport)
{
    const QRect room = label->contentsRect();
    const QPoint left = label->mapTo(viewport, room.topLeft());
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= room.width() && left.x() >= 0
           && left.x() + room.width() <= viewport->width();
}

// The item's text, wrapped at blanks as the table wraps it, within its cell and the visible width.
bool wholeInside(QTableWidget *table, QTableWidgetItem *item)
{
    const QRect cell = table->visualItemRect(item);
    const QRect text = QFontMetrics(table->font())
                           .boundingRect(QRect(0, 0, cell.width(), 10 * cell.height()), Qt::TextWordWrap, item->text());
    return text.width() <= cell.width() && text.height() <= cell.height() && cell.right() < table->viewport()->width();
}

// The rows of both reports in both languages at each of the widths.
void addPageRows(std::initializer_list<int> widths)
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<int>("mode");
    for (int width : widths) {
        for (bool russian : {false, true}) {
            for (int mode : {int(ReportWidget::PaymentReport), int(ReportWidget::CashReport)}) {
                QTest::addRow("%d %s %s", width, russian ? "ru" : "en", mode == ReportWidget::CashReport ? "cash" : "payments")
                    << width << russian << mode;
            }
        }
    }
}

// The page on screen at the width, showing the report of the mode.
bool showReport(ReportWidget &page, int width, int mode)
{
    page.resize(width, 760);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return false;
    page.prepareToShow(ReportWidget::ReportMode(mode));
    return true;
}

} // namespace

class TestReportCells : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wholeTextOrTooltip_data();
    void wholeTextOrTooltip();
    void namesHaveTheRoomThereIs_data();
    void namesHaveTheRoomThereIs();

private:
    World *world = nullptr;
};

void TestReportCells::initTestCase()
{
    world = new World;
    QString error;
    QVERIFY2(world->open(error), qPrintable(error));
    QVERIFY2(world->arrange(error), qPrintable(error));
    // The newest row: a long key field and amounts of seven figures.
    QVERIFY(world->pay(2, QStringLiteral("0001"), 7, QDateTime(world->today, QTime(23, 0)),
                       QStringLiteral("4410023-0087-лицевой"), QString(), 1234567.89, 12345.67)
            > 0);
    for (const auto &op : Operators)
        QVERIFY(StoreFixture::execBound(world->store.file(QStringLiteral("users")),
                                        QStringLiteral("UPDATE users SET userName = ? WHERE userId = ?"),
                                        {op.second, op.first}));
    for (const auto &provider : Providers)
        QVERIFY(StoreFixture::execBound(world->store.file(QStringLiteral("static")),
                                        QStringLiteral("UPDATE provider SET name = ? WHERE providerId = ?"),
                                        {provider.second, provider.first}));
}

void TestReportCells::cleanupTestCase()
{
    delete world;
    world = nullptr;
}

void TestReportCells::wholeTextOrTooltip_data()
{
    addPageRows({1200, 1280, 1366});
}

void TestReportCells::wholeTextOrTooltip()
{
    QFETCH(int, width);
    QFETCH(bool, russian);
    QFETCH(int, mode);
    QTranslator translator;
    if (russian) {
        QVERIFY(translator.load(QStringLiteral(VELTO_LANGUAGE_DIR "/lang_ru.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    // Every whole text a row widget may show.
    QStringList known;
    for (const auto &op : Operators)
        known << op.second << QString::number(op.first);
    for (const auto &provider : Providers)
        known << provider.second;
    for (const char *operation : Operations)
        known << QCoreApplication::translate("QObject", operation);

    ReportWidget page;
    QVERIFY(showReport(page, width, mode));
    auto *table = page.findChild<QTableWidget *>(QStringLiteral("tableView"));
    QVERIFY(table->rowCount() > 3);
    QWidget *viewport = table->viewport();
    int cut = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Rows scrolled below the view are not cut; they are further down.
        if (table->rowViewportPosition(row) + table->rowHeight(row) > viewport->height())
            break;
        for (int column = 0; column < table->columnCount(); ++column) {
            if (QWidget *cell = table->cellWidget(row, column)) {
                for (QLabel *label : cell->findChildren<QLabel *>()) {
                    const QString shown = label->text();
                    if (shown.isEmpty() || (known.contains(shown) && wholeInside(label, viewport)))
                        continue;
                    ++cut;
                    const QString tip = tooltipAt(table, label->mapTo(viewport, label->rect().center()));
                    const QString stem = shown.endsWith(QChar(0x2026)) ? shown.chopped(1) : shown;
                    QVERIFY2(known.contains(tip) && tip.startsWith(stem),
                             qPrintable(QStringLiteral("row %1, column %2 shows \"%3\", tooltip \"%4\"")
                                            .arg(row).arg(column).arg(shown, tip)));
                }
                continue;
            }
            QTableWidgetItem *item = table->item(row, column);
            if (!item || item->text().isEmpty() || wholeInside(table, item))
                continue;
            ++cut;
            const QString tip = tooltipAt(table, table->visualItemRect(item).center());
            QVERIFY2(tip == item->text(), qPrintable(QStringLiteral("row %1, column %2 holds \"%3\", tooltip \"%4\"")
                                                         .arg(row).arg(column).arg(item->text(), tip)));
        }
    }
    if (russian)
        QCoreApplication::removeTranslator(&translator);
    qInfo("%d cut texts carry their tooltip", cut);
}

void TestReportCells::namesHaveTheRoomThereIs_data()
{
    // Wider desks too: there the providers' column has more than its names want.
    addPageRows({1200, 1280, 1366, 1600, 1920});
}

void TestReportCells::namesHaveTheRoomThereIs()
{
    QFETCH(int, width);
    QFETCH(bool, russian);
    QFETCH(int, mode);
    QTranslator translator;
    if (russian) {
        QVERIFY(translator.load(QStringLiteral(VELTO_LANGUAGE_DIR "/lang_ru.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    ReportWidget page;
    QVERIFY(showReport(page, width, mode));
    // The table places its row widgets in the new widths on its next turn of the event loop.
    QApplication::processEvents();
    auto *table = page.findChild<QTableWidget *>(QStringLiteral("tableView"));
    QHeaderView *header = table->horizontalHeader();
    QStringList problems;
    for (int column = 0; column < table->columnCount(); ++column) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, header->sectionSize(column), header->height());
        option.section = column;
        option.text = table->horizontalHeaderItem(column)->text();
        const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        const int needed = header->fontMetrics().horizontalAdvance(option.text);
        if (needed > room.width())
            problems << QStringLiteral("title \"%1\" needs %2 pixels, has %3").arg(option.text).arg(needed).arg(room.width());
    }
    // What each column of names has beyond its widest name, and the names shortened.
    QStringList shortened;
    QMap<int, int> spare;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QWidget *cell = table->cellWidget(row, column);
            if (!cell)
                continue;
            const int left = table->columnWidth(column) - cell->sizeHint().width();
            spare[column] = spare.contains(column) ? qMin(spare.value(column), left) : left;
            for (ElidedLabel *name : cell->findChildren<ElidedLabel *>()) {
                if (name->isElided())
                    shortened << name->fullText();
            }
            for (QLabel *icon : cell->findChildren<QLabel *>(QStringLiteral("providerIcon"))) {
                if (icon->pixmap(Qt::ReturnByValue).isNull())
                    problems << QStringLiteral("row %1 keeps an empty logo place").arg(row);
            }
        }
    }
    if (!shortened.isEmpty()) {
        for (auto it = spare.cbegin(); it != spare.cend(); ++it) {
            if (it.value() > 1)
                problems << QStringLiteral("\"%1\" shortened while column %2 has %3 pixels to spare")
                                .arg(shortened.first())
                                .arg(it.key())
                                .arg(it.value());
        }
    }
    if (russian)
        QCoreApplication::removeTranslator(&translator);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    qInfo("%d names shortened", int(shortened.size()));
}

QTEST_MAIN(TestReportCells)
#include "tst_reportcells.moc"
