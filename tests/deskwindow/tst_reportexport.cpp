// The payments report written to files and read back on its own: XML with QDom, the text listing
// and the table decoded from Windows-1251, compared with the store's rows; the suffix rule, empty
// reports, quoting in the table, failures told to the operator and a cancelled question; the real
// save dialog, where the chosen type gives a typed name its suffix.
#include "memoryappender.h"
#include "reportwidget.h"
#include "reportworld.h"
#include "savefilequestion.h"

#include <QComboBox>
#include <QDomDocument>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <sys/stat.h>

using namespace ReportWorld;

namespace {

using Key = QPair<qlonglong, qint32>;

// Gives an empty array both for a file that cannot be opened and for one that is empty, so a case
// that compares two reads must first check that there is something to compare. The file is opened
// without text mode, so line ends arrive as they were written.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Windows-1251 holds one character in each byte, so counts of line breaks and quotes made on the
// decoded text equal those in the file.
QString cp1251(const QByteArray &bytes)
{
    return QTextCodec::codecForName("Windows-1251")->toUnicode(bytes);
}

// The table's lines split into cells, honouring quoted cells.
QList<QStringList> parseCsv(const QString &text)
{
    // A small state machine walks the text once, with quoted telling whether separators count.
    // Inside quotes a semicolon or a line break belongs to the cell; outside they end the cell or
    // the line. For example "a;b""c" with its quotes comes out as the single cell a;b"c.
    QList<QStringList> lines;
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (int index = 0; index < text.size(); ++index) {
        const QChar c = text.at(index);
        if (quoted) {
            // A doubled quote inside a quoted cell stands for one quote. It must be tested before
            // the single quote below, which would otherwise close the cell half way.
            if (c == QLatin1Char('"') && index + 1 < text.size() && text.at(index + 1) == QLatin1Char('"')) {
                cell += c;
                // Steps over the second quote of the pair, so that it is not read as the closing
                // one.
                ++index;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            cells << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            cells << cell;
            lines << cells;
            cells.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    // A line enters the list only at its line break. Text after the last break is dropped, so the
    // line count in tableReadBack also proves that the final row is ended.
    return lines;
}

} // namespace

// All cases share one arranged store, while every case gets its own page and its own temporary
// folder. A case usually exports through exportTo, reads the file back and compares it with rows
// taken from the store by separate queries, not with what the page shows.
class TestReportExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void xmlReadBack();
    void textReadBack();
    void tableReadBack();
    void suffixRule_data();
    void suffixRule();
    void emptyReport();
    void failureToldAndOldFileKept_data();
    void failureToldAndOldFileKept();
    void cancelledQuestionStaysSilent();
    void doneToldWithThePath();
    void dialogTypeGivesTheSuffix_data();
    void dialogTypeGivesTheSuffix();

private:
    // Exports the current report through the page's own button and returns the path that was
    // offered, whether or not a file came of it.
    QString exportTo(const QString &name);
    void search(const QString &text);
    // Looks the failure box up by object name under the page, so null means that no failure has
    // been told since the page was made.
    QMessageBox *message() const { return page->findChild<QMessageBox *>(QStringLiteral("exportMessage")); }
    QHash<Key, QVariantList> stored() const;

    World *world = nullptr;
    ReportWidget *page = nullptr;
    QTemporaryDir *dir = nullptr;
    // Payment id of the row with the awkward key field. Payments are told apart by id and operator
    // together, so the cases look it up as Key(oddId, 2).
    qlonglong oddId = 0;
};

// One arranged store for every case; the cases only read it.
void TestReportExport::initTestCase()
{
    world = new World;
    QString error;
    // The store has to be open before it can be arranged. A failed check leaves this method at
    // once, and QtTest then runs none of the cases.
    QVERIFY2(world->open(error), qPrintable(error));
    QVERIFY2(world->arrange(error), qPrintable(error));
    // A key field with the separator, a quote and a line break, and a character Windows-1251 lacks.
    oddId = world->pay(2, QStringLiteral("0001"), 7, QDateTime(world->today, QTime(3, 0)),
                       QStringLiteral("a;b\"c\nd ✓ Ж"), QString(), 12.5, 0.25);
    // The amounts given above, 12.5 to pay and 0.25 commission, come back in textReadBack as
    // 12.50, 0.25 and their sum 12.75.
    QVERIFY(oddId > 0);
}

void TestReportExport::cleanupTestCase()
{
    delete world;
}

void TestReportExport::init()
{
    dir = new QTemporaryDir;
    page = new ReportWidget;
    page->resize(1200, 800);
    page->show();
    // Sets the report to payments of the last seven days up to today, the period that the
    // read-back cases expect in the headers.
    page->prepareToShow(ReportWidget::PaymentReport);
}

void TestReportExport::cleanup()
{
    // The answerer is set on the class and not on the page, so it would outlive this case. An
    // empty one brings the real dialog back.
    SaveFileQuestion::setAnswerer({});
    delete page;
    delete dir;
}

QString TestReportExport::exportTo(const QString &name)
{
    // A name that starts with a slash is taken as a full path; any other name lands in the folder
    // of the running case.
    const QString path = name.startsWith(QLatin1Char('/')) ? name : dir->filePath(name);
    // The answer is given only when the caption and the filter are exactly these. Otherwise it is
    // an empty string, which counts as a cancelled question, so a changed text shows up as a
    // missing file. The path is captured by value because the answerer stays set after this method
    // returns.
    SaveFileQuestion::setAnswerer([path](QWidget *, const QString &caption, const QString &filter) {
        return caption == QStringLiteral("Export to")
                       && filter == QStringLiteral("XML file (*.xml);; Text file (*.txt);; Table file (*.csv)")
                   ? path
                   : QString();
    });
    // Callers read the file as soon as this returns, so they rely on the export being finished
    // within the click.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("exportButton")), Qt::LeftButton);
    return path;
}

void TestReportExport::search(const QString &text)
{
    auto *input = page->findChild<QLineEdit *>(QStringLiteral("searchInput"));
    input->clear();
    QTest::keyClicks(input, text);
    QTest::keyClick(input, Qt::Key_Return);
}

QHash<Key, QVariantList> TestReportExport::stored() const
{
    // Holds each stored payment without any filter on period or state, so it may know more
    // payments than the report lists. It serves to look values up, while world->rows gives the
    // expected selection.
    QHash<Key, QVariantList> byKey;
    // Callers pick values by position in this column list: 2 is the error text, 3 the sum to pay,
    // 4 the commission, 5 the post date and 6 the state. A new column belongs at the end.
    const QList<QVariantList> found = StoreFixture::rows(
        world->base(), QStringLiteral("SELECT ptId, userId, errorMsg, dealerToPay, dealerCommission, postDate, stateId "
                                      "FROM payTransaction"));
    for (const QVariantList &values : found)
        byKey.insert(Key(values.at(0).toLongLong(), values.at(1).toInt()), values);
    return byKey;
}

void TestReportExport::xmlReadBack()
{
    const QByteArray bytes = readFile(exportTo(QStringLiteral("report.xml")));
    // Compares raw bytes, so the declaration must match to the letter, including the lower-case
    // encoding name and the line break before the root element.
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<report "));
    QDomDocument document;
    QString error;
    QVERIFY2(document.setContent(bytes, &error), qPrintable(error));
    const QDomElement report = document.documentElement();
    QCOMPARE(report.attribute(QStringLiteral("start_date")), world->today.addDays(-7).toString(QStringLiteral("yyyy.MM.dd")));
    QCOMPARE(report.attribute(QStringLiteral("end_date")), world->today.toString(QStringLiteral("yyyy.MM.dd")));

    const QList<Row> rows = world->rows(allStates());
    const QHash<Key, QVariantList> byKey = stored();
    QSet<Key> seen;
    int errors = 0;
    const QDomNodeList payments = report.elementsByTagName(QStringLiteral("payment"));
    for (int index = 0; index < payments.size(); ++index) {
        const QDomElement payment = payments.at(index).toElement();
        const Key key(payment.attribute(QStringLiteral("pt_id")).toLongLong(), payment.attribute(QStringLiteral("userId")).toInt());
        seen << key;
        const QVariantList values = byKey.value(key);
        const QDomElement provider = payment.firstChildElement(QStringLiteral("provider"));
        // Provider names in the arranged store are built from their ids, so id 0001 must come with
        // the text "Provider 0001".
        QCOMPARE(provider.text(), QStringLiteral("Provider ") + provider.attribute(QStringLiteral("id")));
        const QDomElement money = payment.firstChildElement(QStringLiteral("money"));
        QCOMPARE(money.attribute(QStringLiteral("currency_id")), QStringLiteral("643"));
        const double toPay = values.at(3).toDouble();
        const double commission = values.at(4).toDouble();
        // The amount is not stored: it is the sum to pay plus the commission, rounded to two
        // decimals only after adding. The awkward payment gives 12.5 + 0.25 = "12.75".
        QCOMPARE(money.firstChildElement(QStringLiteral("amount")).text(), QString::number(toPay + commission, 'f', 2));
        QCOMPARE(money.firstChildElement(QStringLiteral("commission")).text(), QString::number(commission, 'f', 2));
        QCOMPARE(money.firstChildElement(QStringLiteral("to_pay")).text(), QString::number(toPay, 'f', 2));
        // Pins the number format itself: a point, two decimals, no sign and no digit grouping.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(money.firstChildElement(QStringLiteral("amount")).text()).hasMatch());
        // The store writes dates with hyphens and the report with points, so the stored text is
        // parsed and formatted again before comparing.
        QCOMPARE(payment.firstChildElement(QStringLiteral("dates")).attribute(QStringLiteral("post")),
                 QDateTime::fromString(values.at(5).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss")).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
        const QDomElement error = payment.firstChildElement(QStringLiteral("error_message"));
        // A payment without an error text has no error_message element at all, not an empty one.
        QCOMPARE(error.isNull(), values.at(2).toString().isEmpty());
        if (!error.isNull()) {
            QCOMPARE(error.text(), values.at(2).toString());
            ++errors;
        }
        // A missing fields element gives a null element here, whose attribute is empty, so the
        // next comparison reports it.
        const QDomElement field = payment.firstChildElement(QStringLiteral("fields")).firstChildElement(QStringLiteral("field"));
        QCOMPARE(field.attribute(QStringLiteral("key")), QStringLiteral("account"));
        // The XML is UTF-8, so the whole value survives, the check mark included. In the text and
        // table files the same mark turns into a question mark.
        if (key == Key(oddId, 2))
            QCOMPARE(field.text(), QStringLiteral("a;b\"c\nd ✓ Ж"));
        else
            QVERIFY(field.text().endsWith(QStringLiteral("-Кирилл")) || field.text().startsWith(QStringLiteral("t")));
        // The stored state is turned into its code and then into the name the page itself uses, so
        // the file and the screen must agree on the caption.
        const int state = PaymentStateCode::getCodeId(values.at(6).toString());
        QCOMPARE(payment.firstChildElement(QStringLiteral("state")).text(), ReportWidget::getStateName(PaymentStateCode::CodeId(state)));
    }
    // Every filtered payment, not only the page on screen.
    QCOMPARE(seen, [&] { QSet<Key> set; for (const Row &row : rows) set << Key(row.ptId, row.userId); return set; }());
    // The set above hides repeats: a payment written twice would still give one key. Comparing the
    // counts catches that.
    QCOMPARE(payments.size(), rows.size());
    // Shows that the loop met at least one error text, so the branch for it really ran.
    QVERIFY(errors > 0);
}

void TestReportExport::textReadBack()
{
    const QByteArray bytes = readFile(exportTo(QStringLiteral("report.txt")));
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(bytes.contains("\xc6")); // "Ж" as Windows-1251 holds it
    const QString text = cp1251(bytes);
    // The awkward key field holds a line break, so its payment takes one line more than its field
    // names suggest. Positions counted in this list must allow for it.
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.at(0), QStringLiteral("Start date: ") + world->today.addDays(-7).toString(QStringLiteral("yyyy.MM.dd")));
    QCOMPARE(lines.at(1), QStringLiteral("End date: ") + world->today.toString(QStringLiteral("yyyy.MM.dd")));
    QCOMPARE(lines.at(2), QStringLiteral("Dealer currency: 643"));
    const QList<Row> rows = world->rows(allStates());
    // Counts lines that consist of exactly 50 hyphens, one for each payment; hyphens inside other
    // lines do not count.
    QCOMPARE(lines.count(QString(50, QLatin1Char('-'))), rows.size());
    const QHash<Key, QVariantList> byKey = stored();
    int errors = 0;
    for (const Row &row : rows)
        errors += byKey.value(Key(row.ptId, row.userId)).at(2).toString().isEmpty() ? 0 : 1;
    // The leading line break ties the match to the start of a line. Payments without an error text
    // must have no such line, so the count equals that of the non-empty texts in the store.
    QCOMPARE(text.count(QStringLiteral("\nError message: ")), errors);
    // The listing has no quoting: the separator, the quote and the line break stand as they are,
    // and only the check mark is replaced.
    QVERIFY(text.contains(QStringLiteral("\nFields\naccount: a;b\"c\nd ? Ж\nState: Passed\n")));
    const int at = lines.indexOf(QStringLiteral("Number transaction: %1").arg(oddId));
    QVERIFY(at > 0);
    // The nine lines are compared in order. The block was found by payment id alone, and the User
    // ID line confirms that it belongs to operator 2. The update time is one minute after the post
    // time.
    QCOMPARE(lines.mid(at + 1, 9),
             (QStringList{QStringLiteral("Server transaction: 0"), QStringLiteral("Provider: Provider 0001"),
                          QStringLiteral("Provider ID: 0001"), QStringLiteral("User ID: 2"),
                          QStringLiteral("Post date: ") + QDateTime(world->today, QTime(3, 0)).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")),
                          QStringLiteral("Date update: ") + QDateTime(world->today, QTime(3, 1)).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")),
                          QStringLiteral("Dealer amount: 12.75"), QStringLiteral("Dealer commission: 0.25"),
                          QStringLiteral("Dealer to pay: 12.50")}));
}

void TestReportExport::tableReadBack()
{
    const QByteArray bytes = readFile(exportTo(QStringLiteral("report.csv")));
    const QList<QStringList> lines = parseCsv(cp1251(bytes));
    QCOMPARE(lines.at(0), (QStringList{QStringLiteral("Start date"), world->today.addDays(-7).toString(QStringLiteral("yyyy.MM.dd")),
                                       QStringLiteral("End date"), world->today.toString(QStringLiteral("yyyy.MM.dd")),
                                       QStringLiteral("Dealer currency"), QStringLiteral("643")}));
    // The period line has six cells, while the column headings and all payment lines have 13, so
    // the table is not of one width.
    QCOMPARE(lines.at(1).size(), 13);
    QCOMPARE(lines.at(1).first(), QStringLiteral("Number transaction"));
    const QList<Row> rows = world->rows(allStates());
    // The two extra lines are the period line and the column headings.
    QCOMPARE(lines.size(), rows.size() + 2);
    const QHash<Key, QVariantList> byKey = stored();
    for (int index = 2; index < lines.size(); ++index) {
        const QStringList &cells = lines.at(index);
        QCOMPARE(cells.size(), 13);
        // Cells 0 and 4 hold the payment id and the operator, which together find the stored row.
        const Key key(cells.at(0).toLongLong(), cells.at(4).toInt());
        QVERIFY(byKey.contains(key));
        QCOMPARE(cells.at(11), byKey.value(key).at(2).toString());
        QCOMPARE(cells.at(9), QString::number(byKey.value(key).at(3).toDouble(), 'f', 2));
        // The last cell lists the key fields as name=value, each followed by a space, so the space
        // at the end is part of the format.
        QVERIFY(cells.at(12).startsWith(QStringLiteral("account=")) && cells.at(12).endsWith(QLatin1Char(' ')));
        if (key == Key(oddId, 2))
            QCOMPARE(cells.at(12), QStringLiteral("account=a;b\"c\nd ? Ж "));
    }
    // Only the value that needs it is quoted; every other line is written as it stands.
    const QString text = cp1251(bytes);
    // Two quotes wrap the awkward cell and two more are the doubled quote within it, which makes
    // four in the whole file.
    QCOMPARE(text.count(QLatin1Char('"')), 4);
    QVERIFY(text.contains(QStringLiteral(";\"account=a;b\"\"c\nd ? Ж \"\n")));
}

// The start tells the formats apart: XML opens with its declaration, the table has a semicolon
// after "Start date", and the listing has a colon and a space.
void TestReportExport::suffixRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    QTest::newRow("XML in capitals") << "a.XML" << "<?xml";
    QTest::newRow("Csv mixed") << "b.Csv" << "Start date;";
    // Without a known suffix the listing is written under the name exactly as given. Here no type
    // was chosen, so nothing is added to the name.
    QTest::newRow("no suffix") << "c" << "Start date: ";
    QTest::newRow("txt") << "d.txt" << "Start date: ";
    QTest::newRow("other suffix") << "e.log" << "Start date: ";
}

void TestReportExport::suffixRule()
{
    QFETCH(QString, name);
    QFETCH(QString, start);
    QVERIFY(cp1251(readFile(exportTo(name))).startsWith(start));
    QVERIFY(!message());
}

void TestReportExport::emptyReport()
{
    // No stored payment matches this phrase, so the report keeps its period but loses all its
    // rows.
    search(QStringLiteral("no payment holds this"));
    QDomDocument document;
    QVERIFY(document.setContent(readFile(exportTo(QStringLiteral("empty.xml")))));
    QCOMPARE(document.documentElement().tagName(), QStringLiteral("report"));
    // The period sits in attributes of the root, so an empty report still carries it although the
    // root has no children.
    QVERIFY(!document.documentElement().hasChildNodes());
    // Three breaks close the start date, the end date and the currency; the table below has two,
    // for the period line and the headings.
    QCOMPARE(cp1251(readFile(exportTo(QStringLiteral("empty.txt")))).count(QLatin1Char('\n')), 3);
    QCOMPARE(cp1251(readFile(exportTo(QStringLiteral("empty.csv")))).count(QLatin1Char('\n')), 2);
}

void TestReportExport::failureToldAndOldFileKept_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << "missing/report.csv";
    QTest::newRow("a folder in its place") << "folder.csv";
    // A plain open for writing on a pipe waits until somebody reads from it, so the export has to
    // recognise the pipe first; otherwise this row would hang instead of failing.
    QTest::newRow("a pipe in its place") << "pipe.csv";
}

void TestReportExport::failureToldAndOldFileKept()
{
    QFETCH(QString, target);
    // The folder and the pipe are made for every row, so only the target differs between them.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder.csv")));
    QCOMPARE(::mkfifo(QFile::encodeName(dir->filePath(QStringLiteral("pipe.csv"))).constData(), 0600), 0);
    // Has to exist before the export, since it collects only what is logged during its lifetime.
    Log::MemoryAppender log(Log::DefaultLogger);
    const QString path = exportTo(target);
    QVERIFY(message());
    QVERIFY(message()->text().contains(path));
    QVERIFY(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Can`t create file for export: ") + path));
    message()->close();

    // An earlier export stays whole when the next cannot be written.
    const QString old = exportTo(QStringLiteral("kept.txt"));
    const QByteArray before = readFile(old);
    QVERIFY(!before.isEmpty());
    // Takes the write permission from the folder, not from kept.txt. New files can no longer be
    // made beside it, while the old file could still be opened and overwritten in place, which the
    // comparison below would show.
    QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::ExeOwner);
    if (QFile(dir->filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly)) {
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return; // permissions do not bind here (root): the first half stands alone
    }
    exportTo(QStringLiteral("kept.txt"));
    // The permission comes back before any check, because a failed check returns at once and the
    // temporary folder could then not be emptied.
    QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(readFile(old), before);
    QVERIFY(message());
}

void TestReportExport::cancelledQuestionStaysSilent()
{
    Log::MemoryAppender log(Log::DefaultLogger);
    // An empty path is how a cancelled question is answered.
    SaveFileQuestion::setAnswerer([](QWidget *, const QString &, const QString &) { return QString(); });
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("exportButton")), Qt::LeftButton);
    QVERIFY(!message());
    QVERIFY(!log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Can`t create file")));
    // The folder is new for each case, so a single file in it would come from this click.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(), 0);
}

void TestReportExport::doneToldWithThePath()
{
    const QString path = exportTo(QStringLiteral("told.csv"));
    QVERIFY(!message());
    auto *done = page->findChild<QMessageBox *>(QStringLiteral("exportDoneMessage"));
    QVERIFY(done);
    // The click has already returned while the box is still open, so telling the operator must not
    // block the page.
    QVERIFY(done->isVisible());
    QVERIFY2(done->text().contains(path), qPrintable(done->text()));
    done->close();
}

void TestReportExport::dialogTypeGivesTheSuffix_data()
{
    QTest::addColumn<int>("typeSteps"); // presses of the down key on the type list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("start");
    // The type list follows the order of the filter: XML first, then text, then table. Two steps
    // down therefore give .csv and one step gives .txt.
    QTest::newRow("table chosen, no suffix") << 2 << "today" << "today.csv" << "Start date;";
    QTest::newRow("text chosen, no suffix") << 1 << "today" << "today.txt" << "Start date: ";
    QTest::newRow("first type, no suffix") << 0 << "today" << "today.xml" << "<?xml";
    // The table type is chosen, yet both the name and the content follow the typed .xml.
    QTest::newRow("a typed suffix wins") << 2 << "today.xml" << "today.xml" << "<?xml";
}

void TestReportExport::dialogTypeGivesTheSuffix()
{
    QFETCH(int, typeSteps);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, start);
    SaveFileQuestion::setAnswerer({});
    // A folder of its own, so that no earlier file is offered for completion while typing.
    const QString folder = dir->filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString before = QDir::currentPath();
    // The typed names are relative, so the current folder decides where the file lands. It belongs
    // to the whole process and is put back right after the click.
    QDir::setCurrent(folder);
    bool answered = false;
    // Queued before the click, because the click does not return until the dialog is closed. The
    // timer fires inside the dialog's own event loop and works it from there.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = page->findChild<QFileDialog *>();
        // These are object names inside Qt's own file dialog, so the case depends on that dialog
        // being used and not the platform's.
        auto *types = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")) : nullptr;
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        // Rejecting the dialog lets the blocked click return, so the case fails on answered
        // instead of hanging.
        if (!types || !name) {
            if (dialog)
                dialog->reject();
            return;
        }
        // The type is chosen before the name is entered, since Return in the name field accepts
        // the dialog as it stands.
        for (int step = 0; step < typeSteps; ++step)
            QTest::keyClick(types, Qt::Key_Down);
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);
        answered = true;
    });
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("exportButton")), Qt::LeftButton);
    QDir::setCurrent(before);
    QVERIFY(answered);
    // Exactly one file may exist, which also rules out a second one under the bare typed name.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    QVERIFY(cp1251(readFile(QDir(folder).filePath(written))).startsWith(start));
    auto *done = page->findChild<QMessageBox *>(QStringLiteral("exportDoneMessage"));
    QVERIFY(done);
    // The message must name the file really written, suffix included, not the name as typed.
    QVERIFY(done->text().contains(QDir(folder).filePath(written)));
    done->close();
}

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
