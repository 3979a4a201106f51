// The report page of the main window: the payments history (grouped by day, filtered by state
// group and search text, exportable to XML, text or CSV) and the cash flow of the cash-box ledger,
// over a period of days, paged beside the table. Everything shown is read from the local store;
// a row click asks the host, by signal, to show that payment, cash-in or encashment.
#pragma once

#include "deskwindow_global.h"

#include "cashoperation.h"
#include "findedpayment.h"
#include "paymentstatecode.h"
#include "statisticitemtype.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVector>
#include <QWidget>

class DateComboBox;
class PaginatorWidget;
class QButtonGroup;
class QTabBar;
class QTimer;
class QTableWidgetItem;
class QTextStream;
namespace Ui {
class ReportWidget;
}

class DESKWINDOW_EXPORT ReportWidget : public QWidget
{
    Q_OBJECT
    // The figures of the totals stand out in #4c5155 on the page's white; a skin that gives the page
    // a ground of its own gives them a colour with it, as qproperty-figureColour.
    Q_PROPERTY(QColor figureColour READ figureColour WRITE setFigureColour)
public:
    enum ReportMode {
        PaymentReport = 0,
        CashReport = 1
    };
    Q_ENUM(ReportMode)

    explicit ReportWidget(QWidget *parent = nullptr);
    ~ReportWidget() override;

    void prepareToShow(ReportWidget::ReportMode mode);

    // Rows of one read of the payments and the stretch of reads between two passes of the event
    // loop (2000 rows, 40 ms); tests make them small to see a long read on a few payments.
    static void setLoadSlices(int rows, int stretchMs);

    // The name of the state's group (context ReportWidget); empty outside the four groups.
    static QString getStateName(PaymentStateCode::CodeId state);

    QColor figureColour() const { return m_figureColour; }
    void setFigureColour(const QColor &colour);

    // Each sets the stream's codec and writes the whole file of the payments that pass the
    // filter and the search.
    void exportXML(QTextStream &stream);
    void exportTXT(QTextStream &stream);
    void exportCSV(QTextStream &stream);

signals:
    void showPaymentInfo(qlonglong paymentId, qint32 userId);
    void showEncashmentInfo(qlonglong operationId);
    void showCashRefillInfo(qlonglong operationId);
    void closeReport();

public slots:
    void onBackClick();
    void onFindClick();
    void onNextClick();
    void onFilterClick(int id);
    void onFromDateChanged(QDate date);
    void onToDateChanged(QDate date);
    void onItemClick(QTableWidgetItem *item);
    void onExportClick();
    void onPageSelected(int page);
    void onLinesCountChanged(int index);
    void showHelp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void findPayments();
    void readPaymentSlices();
    void stopPaymentLoad();
    void findOperations();
    QList<FindedPayment> applyFilter();
    void showPayments(QList<FindedPayment> payments);
    void showOperations();
    // The totals line of what is shown, or why nothing is.
    void writeTotals();
    void createPaymentsTable(int first, int last);
    void createCashTable(int first, int last);
    void setTableHeader();
    void setColumnWidths();
    void fitColumns(QVector<int> &widths) const;
    void updateVisibleRowsCount();
    void updatePagesCount();
    void retranslateTabs();
    QStringList monthNames() const;
    // A period the store may be asked for: start not after end, both within the pickers' limits.
    bool periodIsValid() const;
    QString invalidPeriodText() const;
    QString money(double amount) const;
    // Writes the export into the file through a temporary file that replaces it only when all
    // was written; false with the reason when it could not.
    bool writeExport(const QString &path, QString &reason);
    void tellOperator(const QString &text, bool failure = true);

    Ui::ReportWidget *ui;
    QColor m_figureColour{0x4c, 0x51, 0x55};
    ReportMode mode = PaymentReport;
    QDate today;
    bool periodValid = true;
    QList<FindedPayment> foundPayments;
    QHash<QString, QString> providerNames; // shown names of the loaded payments' providers
    QList<FindedPayment> shownPayments;
    QList<CashOperation> foundOperations;
    QList<CashOperation> shownOperations;
    QList<PaymentStateCode::CodeId> paymentFilter;
    QList<StatisticItemType> cashFilter;
    int rowsPerPage = 0;
    bool autoRows = true;
    int shownCount = 0;
    const QList<QColor> userPalette;
    DateComboBox *fromDate;
    DateComboBox *toDate;
    PaginatorWidget *paginator;
    QTabBar *cashFilterBar;
    QButtonGroup *filterGroup;
    // The payments read in slices (findPayments): what it asked for and what came so far.
    QTimer *loadTimer;
    bool loadDeferred = false;
    QList<PaymentStateCode::CodeId> loadStates;
    QDateTime loadFrom;
    QDateTime loadTo;
    QList<FindedPayment> loadedPayments;
};
