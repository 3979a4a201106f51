// The demo as an operator meets it: the demo gateway started as scripts/run.sh starts it (the same
// program, the same options) and the Starter in process with the build's plug-ins and templates.
// With the credentials the gateway prints, a new operator registers, the program ends, and the
// operator signs in again; every catalogue provider is paid through its form, each receipt read
// back from the PDF file the demo's system printer writes; a receipt copy, a cash-in and an
// encashment with their documents, the payments report and its export, a payment the gateway
// refuses refunded with its documents, the settings saved, and the program quits through its own
// question. Nothing the program wrote is open to another account of the machine.
#include "applicationloop.h"
#include "clientfolders.h"
#include "filedialoganswer.h"

#include "cashboxoperations.h"
#include "deskwindow.h"
#include "loginwidget.h"
#include "reportwidget.h"
#include "settingswidget.h"
#include "starter.h"

#include "abstractdb.h"
#include "comboboxfieldview.h"
#include "commissioncalculatorview.h"
#include "customcombobox.h"
#include "dialogwidget.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "lineeditfieldview.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "paymentstatecode.h"
#include "paymentwidget.h"
#include "utillity.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

#include <csignal>
#include <memory>

#include <sys/prctl.h>

namespace {

const int kWait = 60000;

template <typename T>
T *shown(const QString &name = QString())
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        auto *found = qobject_cast<T *>(top);
        if (found && (name.isEmpty() || found->objectName() == name))
            return found;
        for (T *child : top->findChildren<T *>(name)) {
            if (child->isVisible())
                return child;
        }
    }
    return nullptr;
}

// The gateway goes with the test, also when the test dies.
class GatewayProcess : public QProcess
{
protected:
    void setupChildProcess() override { prctl(PR_SET_PDEATHSIG, SIGTERM); }
};

QSharedPointer<AbstractDb> store()
{
    return InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

// What the operator types into each field of the demo catalogue, by provider and field; a field
// the table does not know fails the test, so that a provider added to the demo is paid here too.
const QHash<QString, QString> Typed = {
    {QStringLiteral("101/account"), QStringLiteral("9123456789")},
    {QStringLiteral("102/account"), QStringLiteral("9031234567")},
    {QStringLiteral("201/account"), QStringLiteral("12345678")},
    {QStringLiteral("201/period"), QStringLiteral("15012024")},
    {QStringLiteral("301/contract"), QStringLiteral("1234567")},
    {QStringLiteral("401/account"), QStringLiteral("40100200")},
    {QStringLiteral("401/reading"), QStringLiteral("12345")},
};
// What the receipt shows for it, where the mask adds its literals.
const QHash<QString, QString> Printed = {
    {QStringLiteral("201/period"), QStringLiteral("15.01.2024")},
};

// A file of the desk on a receipt: a word with two folder separators, or a picture's file name.
const QRegularExpression FilePath(QStringLiteral("\\S*[/\\\\]\\S*[/\\\\]|\\.(png|jpe?g|gif|bmp|svg)\\b"),
                                  QRegularExpression::CaseInsensitiveOption);

} // namespace

class TestDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void registerWithThePrintedCredentials();
    void signInAgain();
    void payEveryProvider();
    void receiptCopy();
    void cashInAndEncashment();
    void paymentsReportAndExport();
    void refundOfARefusedPayment();
    void settingsSave();
    void quit();
    void nothingOpenToOthers();
    void restartKeepsTheOperatorsChoices();

private:
    bool startClient();
    QStringList printedFiles() const;
    // The next document the system printer writes; its text, empty for a picture.
    bool waitForDocuments(int count, QStringList &texts);
    static QString pdfText(const QString &file);
    // The names of the fonts the file uses (pdffonts).
    static QStringList pdfFonts(const QString &file);
    void typeInto(QLineEdit *edit, const QString &text);
    // The form's amount cleared and typed anew.
    void typeAmount(QWidget *form, const QString &amount);
    // The cash box on that page, or null (the reason already reported).
    CashBoxOperations *openCashBoxPage(const char *button);

    ClientFolders m_folders;
    QString m_demoFolder;
    GatewayProcess m_gateway;
    QString m_gatewayOutput;
    QString m_point, m_login, m_password, m_key, m_printed;
    std::unique_ptr<Starter> m_starter;
    int m_documents = 0;
    QList<qlonglong> m_paid;
    // Each step goes on from where the one before left the program.
    bool m_broken = false;
};

void TestDemo::initTestCase()
{
    qApp->setQuitOnLastWindowClosed(false);
    QString error;
    QVERIFY2(m_folders.layOut(error), qPrintable(error));
    // The program reads its templates from "../templates/<language>/".
    QVERIFY(QFile::link(QStringLiteral(VELTO_TEMPLATES_DIR), m_folders.root() + QStringLiteral("/templates")));
    const QString writable = m_folders.freshWritable();
    m_demoFolder = m_folders.root() + QStringLiteral("/demo");

    // As scripts/run.sh starts it.
    m_gateway.setProcessChannelMode(QProcess::MergedChannels);
    m_gateway.start(QStringLiteral(VELTO_DEMOGATEWAY),
                    {QStringLiteral("--folder"), m_demoFolder, QStringLiteral("--settings"),
                     writable + QStringLiteral("Config.conf")});
    QVERIFY(m_gateway.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT((m_gatewayOutput += QString::fromUtf8(m_gateway.readAll()))
                                 .contains(QLatin1String("(a PDF file each)")),
                             10000);
    const auto printedValue = [this](const QString &caption) {
        const QRegularExpression line(QStringLiteral("^\\s*%1\\s*(.+)$").arg(QRegularExpression::escape(caption)),
                                      QRegularExpression::MultilineOption);
        return line.match(m_gatewayOutput).captured(1).trimmed();
    };
    m_point = printedValue(QStringLiteral("point number:"));
    m_login = printedValue(QStringLiteral("login:"));
    m_password = printedValue(QStringLiteral("password:"));
    m_key = printedValue(QStringLiteral("key file:"));
    m_printed = printedValue(QStringLiteral("Receipts and cash documents:")).section(QLatin1Char(' '), 0, 0);
    QVERIFY2(!m_point.isEmpty() && !m_login.isEmpty() && !m_password.isEmpty(), qPrintable(m_gatewayOutput));
    QVERIFY2(QFile::exists(m_key), qPrintable(m_key));
    // The key dialog of the sign-in form shows "*private.key" first: the demo's key is among them.
    QVERIFY2(QDir::match(QStringLiteral("*private.key"), QFileInfo(m_key).fileName()), qPrintable(m_key));
    QVERIFY2(m_printed.startsWith(m_demoFolder), qPrintable(m_printed));
}

void TestDemo::init()
{
    if (m_broken)
        QSKIP("an earlier step failed");
}

void TestDemo::cleanup()
{
    m_broken = m_broken || QTest::currentTestFailed();
}

void TestDemo::cleanupTestCase()
{
    if (m_starter) {
        QTimer::singleShot(0, m_starter.get(), &Starter::quit);
        runApplication(kWait);
        m_starter.reset();
    }
    Starter::releaseServices();
    m_gateway.terminate();
    m_gateway.waitForFinished();
}

bool TestDemo::startClient()
{
    m_starter.reset(new Starter(qobject_cast<QApplication *>(QCoreApplication::instance())));
    if (!m_starter->start())
        return false;
    m_starter->showLoginForm();
    return shown<LoginWidget>() != nullptr;
}

QStringList TestDemo::printedFiles() const
{
    return QDir(m_printed).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QString TestDemo::pdfText(const QString &file)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(20000))
        return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QStringList TestDemo::pdfFonts(const QString &file)
{
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {file});
    if (!pdffonts.waitForFinished(20000))
        return QStringList();
    // A heading, a rule of dashes, then a font a line with its name first.
    const QStringList lines =
        QString::fromUtf8(pdffonts.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList names;
    for (int i = 2; i < lines.size(); ++i)
        names << lines.at(i).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return names;
}

bool TestDemo::waitForDocuments(int count, QStringList &texts)
{
    if (!QTest::qWaitFor([&] { return printedFiles().size() >= m_documents + count; }, kWait))
        return false;
    const QStringList files = printedFiles();
    texts.clear();
    for (int i = m_documents; i < files.size(); ++i)
        texts << pdfText(m_printed + QLatin1Char('/') + files.at(i));
    m_documents = files.size();
    return texts.size() == count;
}

void TestDemo::typeInto(QLineEdit *edit, const QString &text)
{
    QVERIFY(edit);
    edit->setFocus();
    edit->home(false);
    QTest::keyClicks(edit, text);
}

void TestDemo::typeAmount(QWidget *form, const QString &amount)
{
    auto *edit = form->findChild<QLineEdit *>(QStringLiteral("amountEdit"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, amount);
}

// A new operator with exactly what the gateway printed: the chain runs to the main window.
void TestDemo::registerWithThePrintedCredentials()
{
    QVERIFY(startClient());
    LoginWidget *form = shown<LoginWidget>();
    QVERIFY(form->isRegisterMode());
    typeInto(form->findChild<LineEditFieldView *>(QStringLiteral("pointNumber"))->lineEdit(), m_point);
    typeInto(form->findChild<LineEditFieldView *>(QStringLiteral("login"))->lineEdit(), m_login);
    typeInto(form->findChild<LineEditFieldView *>(QStringLiteral("password"))->lineEdit(), m_password);
    answerFileDialog(m_key);
    emit form->findChild<ComboBoxFieldView *>(QStringLiteral("pathToKey"))->comboBox()->activated(0);
    QTRY_COMPARE_WITH_TIMEOUT(form->keyPath(), m_key, 10000);
    QVERIFY(form->isButtonEnable());
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(shown<DeskWindow>() && !shown<LoginWidget>(),
                              qPrintable(ClientFolders::readAll(m_folders.dayFile(QStringLiteral("GateLogger")))),
                              kWait);
    UserInfo active;
    QVERIFY(store()->getActiveUser(active));
    QCOMPARE(QString::number(active.pointId), m_point);
    QVERIFY(active.userId > 0);
    QVERIFY(!active.dealerName.isEmpty());
    // The cash service took the operator too.
    QVERIFY(!m_folders.allLogs().contains(QLatin1String("LastCashin command error")));

    // The program ends; the operator is now known to the desk.
    QVERIFY(endThroughMainWindow(m_starter, shown<DeskWindow>(), kWait));
}

void TestDemo::signInAgain()
{
    QVERIFY(startClient());
    LoginWidget *form = shown<LoginWidget>();
    QVERIFY(!form->isRegisterMode());
    QCOMPARE(form->login(), m_login);
    QCOMPARE(form->keyPath(), m_key);
    typeInto(form->findChild<LineEditFieldView *>(QStringLiteral("password"))->lineEdit(), m_password);
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(shown<DeskWindow>() && !shown<LoginWidget>(), kWait);
    QVERIFY(!m_folders.allLogs().contains(QLatin1String("LastCashin command error")));
}

// Each provider of the catalogue through its form, as typed; the receipt printed for each.
void TestDemo::payEveryProvider()
{
    DeskWindow *window = shown<DeskWindow>();
    QVERIFY(window);
    UserInfo active;
    QVERIFY(store()->getActiveUser(active));
    const ProviderList providers = store()->getProviderList(active.userId);
    QVERIFY(providers.size() >= 5);
    QStringList types;
    for (const Provider &provider : providers) {
        const QString id = provider.providerId;
        window->onProviderSelected(id);
        PaymentWidget *form = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((form = shown<PaymentWidget>()) != nullptr, 10000);
        auto *fields = form->findChild<PaymentFieldListView *>();
        QVERIFY(fields);
        QStringList expected;
        for (const Field &field : provider.fields) {
            AbstractPaymentFieldView *view = fields->getPaymentFieldViewByName(field.name);
            QVERIFY2(view, qPrintable(id + QLatin1Char('/') + field.name));
            types << (field.format.isEmpty() ? field.type : field.type + QStringLiteral(" with a mask"));
            if (auto *list = qobject_cast<ComboBoxFieldView *>(view)) {
                list->comboBox()->setFocus();
                QTest::keyClick(list->comboBox(), Qt::Key_Down);
                QVERIFY(!list->value().isEmpty());
                expected << field.caption + QStringLiteral(": ") + list->comboBox()->currentText();
                continue;
            }
            const QString key = id + QLatin1Char('/') + field.name;
            QVERIFY2(Typed.contains(key), qPrintable(QStringLiteral("no demo value for ") + key));
            auto *line = qobject_cast<LineEditFieldView *>(view);
            QVERIFY2(line, qPrintable(key));
            typeInto(line->lineEdit(), Typed.value(key));
            QVERIFY2(view->isValid(), qPrintable(key + QStringLiteral(": ") + view->errorText()));
            expected << field.caption + QStringLiteral(": ") + Printed.value(key, Typed.value(key));
        }
        typeAmount(form, QStringLiteral("150"));
        auto *pay = form->findChild<QPushButton *>(QStringLiteral("pushButton"));
        QTRY_VERIFY2_WITH_TIMEOUT(pay->isEnabled(), qPrintable(id), 5000);
        QTest::mouseClick(pay, Qt::LeftButton);

        QStringList receipt;
        QVERIFY2(waitForDocuments(1, receipt), qPrintable(QStringLiteral("no receipt for ") + id));
        const QString text = receipt.first();
        QVERIFY2(text.contains(provider.getCaption()), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("150.00")), qPrintable(text));
        for (const QString &line : qAsConst(expected))
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" in\n") + text));
        // The customer's receipt shows no file of the desk, and its columns stand in fixed pitch.
        QVERIFY2(!FilePath.match(text).hasMatch(), qPrintable(text));
        const QStringList fonts = pdfFonts(m_printed + QLatin1Char('/') + printedFiles().last());
        QVERIFY2(!fonts.isEmpty() && fonts.filter(QStringLiteral("Mono")).size() == fonts.size(),
                 qPrintable(fonts.join(QLatin1Char(' '))));
        QTRY_VERIFY_WITH_TIMEOUT(!shown<PaymentWidget>(), 10000);
        m_paid << store()->getMaxId(active.userId);
    }
    // Every kind of field the demo means to show.
    QVERIFY(types.contains(QStringLiteral("number with a mask")));
    QVERIFY(types.contains(QStringLiteral("text with a mask")));
    QVERIFY(types.contains(QStringLiteral("list")));
    // The gateway has paid them all.
    for (const qlonglong payment : qAsConst(m_paid))
        QTRY_COMPARE_WITH_TIMEOUT(store()->getPaymentState(payment, active.userId), PaymentStateCode::PsOk, kWait);
}

// The copy of the last payment prints its receipt again, with the same transaction number.
void TestDemo::receiptCopy()
{
    UserInfo active;
    QVERIFY(store()->getActiveUser(active));
    const qlonglong last = store()->getMaxId(active.userId);
    QVERIFY(last > 0);
    const QStringList before = printedFiles();
    const QString original = pdfText(m_printed + QLatin1Char('/') + before.last());
    DeskWindow *window = shown<DeskWindow>();
    QVERIFY(window);
    window->onMakeCheckCopy(last, active.userId);
    QStringList copy;
    QVERIFY(waitForDocuments(1, copy));
    QVERIFY(copy.first().contains(QStringLiteral("№ %1").arg(last)));
    QCOMPARE(copy.first(), original);
}

// The demo gateway refuses a payment to its refused number; the operator gives the money back
// through the later refund's form, which prints the payer's refund request and the cash order and
// keeps both in the payment's refund folder.
void TestDemo::refundOfARefusedPayment()
{
    DeskWindow *window = shown<DeskWindow>();
    QVERIFY(window);
    UserInfo active;
    QVERIFY(store()->getActiveUser(active));
    const QString refusedNumber =
        m_gatewayOutput.section(QStringLiteral("to the phone number "), 1).section(QLatin1Char(' '), 0, 0);
    QVERIFY2(!refusedNumber.isEmpty(), qPrintable(m_gatewayOutput));
    window->onProviderSelected(QStringLiteral("101"));
    PaymentWidget *form = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((form = shown<PaymentWidget>()) != nullptr, 10000);
    auto *account = qobject_cast<LineEditFieldView *>(
        form->findChild<PaymentFieldListView *>()->getPaymentFieldViewByName(QStringLiteral("account")));
    QVERIFY(account);
    typeInto(account->lineEdit(), refusedNumber);
    typeAmount(form, QStringLiteral("150"));
    auto *pay = form->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QTRY_VERIFY_WITH_TIMEOUT(pay->isEnabled(), 5000);
    // The refusal comes as an error window that waits for the operator, who reads it and closes it.
    QString refusal;
    QTimer reader;
    reader.setInterval(50);
    connect(&reader, &QTimer::timeout, this, [&refusal, &reader] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            QList<DialogWidget *> dialogs = top->findChildren<DialogWidget *>();
            if (auto *own = qobject_cast<DialogWidget *>(top))
                dialogs << own;
            for (DialogWidget *dialog : qAsConst(dialogs)) {
                if (!dialog->isVisible() || !dialog->getTextLabel()->text().contains(QLatin1String("refuses")))
                    continue;
                refusal = dialog->getTextLabel()->text();
                reader.stop();
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
                return;
            }
        }
    });
    reader.start();
    QTest::mouseClick(pay, Qt::LeftButton);
    QStringList documents;
    QVERIFY(waitForDocuments(1, documents));
    QTRY_VERIFY_WITH_TIMEOUT(!refusal.isEmpty(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!shown<PaymentWidget>(), 10000);
    const qlonglong refused = store()->getMaxId(active.userId);
    // Sent alone, it went as a cash-in, whose refusal the desk keeps as a failed check.
    QTRY_COMPARE_WITH_TIMEOUT(store()->getPaymentState(refused, active.userId), PaymentStateCode::PsCheckError, kWait);

    window->onReturnPayment(refused, active.userId);
    PaymentFieldListView *payer = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((payer = shown<PaymentFieldListView>()) != nullptr
                                 && payer->getPaymentFieldViewByName(QStringLiteral("lname")),
                             10000);
    const QList<QPair<QString, QString>> typed = {{QStringLiteral("lname"), QStringLiteral("Petrov")},
                                                  {QStringLiteral("fname"), QStringLiteral("Ivan")},
                                                  {QStringLiteral("docNumber"), QStringLiteral("4500 123456")},
                                                  {QStringLiteral("docIssuer"), QStringLiteral("Office 7")},
                                                  {QStringLiteral("docIssueDate"), QStringLiteral("31122015")},
                                                  {QStringLiteral("phone"), QStringLiteral("79161234567")}};
    for (const auto &field : typed) {
        auto *view = qobject_cast<LineEditFieldView *>(payer->getPaymentFieldViewByName(field.first));
        QVERIFY2(view, qPrintable(field.first));
        typeInto(view->lineEdit(), field.second);
    }
    QWidget *dialog = payer;
    while (dialog && !qobject_cast<DialogWidget *>(dialog))
        dialog = dialog->parentWidget();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    // The payer's refund request and the cash order (printed as pictures of their pages).
    QVERIFY2(waitForDocuments(2, documents), qPrintable(m_folders.allLogs().right(3000)));
    QTRY_COMPARE_WITH_TIMEOUT(store()->getPaymentState(refused, active.userId), PaymentStateCode::PsRefunded, kWait);
    const QString kept = m_folders.writable() + QStringLiteral("documents/refund_%1/").arg(refused);
    QVERIFY(ClientFolders::readAll(kept + QStringLiteral("refundrequest.html")).contains(QStringLiteral("Petrov")));
    QVERIFY(ClientFolders::readAll(kept + QStringLiteral("rko.html")).contains(QStringLiteral("4500 123456")));
    QTRY_VERIFY_WITH_TIMEOUT(!shown<PaymentFieldListView>(), 10000);
}

CashBoxOperations *TestDemo::openCashBoxPage(const char *button)
{
    DeskWindow *window = shown<DeskWindow>();
    if (!window) {
        QTest::qFail("no main window", __FILE__, __LINE__);
        return nullptr;
    }
    window->showCashBoxOperations();
    CashBoxOperations *box = nullptr;
    if (!QTest::qWaitFor([&box] { return (box = shown<CashBoxOperations>()) != nullptr; }, 10000)) {
        QTest::qFail("the cash box did not open", __FILE__, __LINE__);
        return nullptr;
    }
    auto *page = box->findChild<QPushButton *>(QLatin1String(button));
    auto *inspector = box->findChild<QLineEdit *>(QStringLiteral("leInspector"));
    if (!page || !page->isVisible() || !inspector) {
        QTest::qFail(button, __FILE__, __LINE__);
        return nullptr;
    }
    QTest::mouseClick(page, Qt::LeftButton);
    if (!QTest::qWaitFor([inspector] { return inspector->isVisible(); }, 5000)) {
        QTest::qFail("no inspector field", __FILE__, __LINE__);
        return nullptr;
    }
    return box;
}

// A cash-in and then the encashment of everything in the box, each with its documents.
void TestDemo::cashInAndEncashment()
{
    const double before = store()->getAmountInCashBox();
    CashBoxOperations *box = openCashBoxPage("bAddMoney");
    QVERIFY(box);
    typeInto(box->findChild<QLineEdit *>(QStringLiteral("leInspector")), QStringLiteral("Inspector Petrova"));
    auto *amount = box->findChild<QDoubleSpinBox *>(QStringLiteral("dsbAmount"));
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("1000"));
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QStringList documents;
    QVERIFY2(waitForDocuments(1, documents), qPrintable(m_folders.allLogs().right(3000)));
    QTRY_VERIFY_WITH_TIMEOUT(!shown<CashBoxOperations>(), 10000);
    QCOMPARE(store()->getAmountInCashBox(), before + 1000);

    box = openCashBoxPage("bEncashment");
    QVERIFY(box);
    typeInto(box->findChild<QLineEdit *>(QStringLiteral("leInspector")), QStringLiteral("Inspector Petrova"));
    QCOMPARE(box->findChild<QDoubleSpinBox *>(QStringLiteral("dsbAmount"))->value(), before + 1000);
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    // The cash-outflow order and the cash-box report.
    QVERIFY(waitForDocuments(2, documents));
    QTRY_VERIFY_WITH_TIMEOUT(!shown<CashBoxOperations>(), 10000);
    QCOMPARE(store()->getAmountInCashBox(), 0.0);
    QVERIFY(store()->getMaxEncashmentId() > 0);
}

// Today's payments in the report, all of them, and their export as a table file.
void TestDemo::paymentsReportAndExport()
{
    DeskWindow *window = shown<DeskWindow>();
    QVERIFY(window);
    auto *open = window->findChild<QPushButton *>(QStringLiteral("paymentReport"));
    QVERIFY(open && open->isVisible());
    QTest::mouseClick(open, Qt::LeftButton);
    ReportWidget *report = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((report = shown<ReportWidget>()) != nullptr, 10000);
    auto *table = report->findChild<QTableWidget *>(QStringLiteral("tableView"));
    QVERIFY(table);
    // Under the day's heading, one row per payment with its account; the copy adds none.
    const auto accounts = [table] {
        QStringList shown;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 1) && !table->item(row, 1)->text().isEmpty())
                shown << table->item(row, 1)->text();
        }
        shown.sort();
        return shown;
    };
    QStringList expected;
    for (const QString &key : Typed.keys()) {
        if (key.endsWith(QLatin1String("/account")) || key.endsWith(QLatin1String("/contract")))
            expected << Typed.value(key);
    }
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(accounts(), expected, 10000);

    const QString file = m_folders.root() + QStringLiteral("/payments.csv");
    answerFileDialog(file);
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("exportButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 10000);
    const QString exported = ClientFolders::readAll(file);
    for (const QString &account : qAsConst(expected))
        QVERIFY2(exported.contains(account), qPrintable(exported));
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!shown<ReportWidget>(), 10000);
}

// A dealer value changed in the settings window is saved into the settings file.
void TestDemo::settingsSave()
{
    DeskWindow *window = shown<DeskWindow>();
    QVERIFY(window);
    window->showSettings();
    SettingsWidget *settings = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((settings = shown<SettingsWidget>()) != nullptr, 10000);
    auto *phone = settings->findChild<QLineEdit *>(QStringLiteral("info__supportPhone"));
    QVERIFY(phone);
    phone->selectAll();
    QTest::keyClicks(phone, QStringLiteral("8 800 555-35-35"));
    QTest::mouseClick(settings->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!shown<SettingsWidget>(), 10000);
    IniSetting saved(m_folders.writable() + QStringLiteral("Config.conf"));
    QCOMPARE(saved.valueByName(QStringLiteral("info__supportPhone")), QStringLiteral("8 800 555-35-35"));
}

// The window's close asks whether to quit; yes ends the program as main() ends it, after receipts,
// copies and cash documents were printed: the loop's result is the exit code, then the Starter goes
// with the main window it owns, then every window left and the services. Nothing stays behind, and
// getting past the end at all is the point: the end once deleted a window twice.
void TestDemo::quit()
{
    const QPointer<DeskWindow> window = shown<DeskWindow>();
    QVERIFY(window);
    QVERIFY(m_documents > 0);
    QTimer::singleShot(0, window, [window] { window->close(); });
    QTimer::singleShot(200, window, [] {
        if (DialogWidget *question = shown<DialogWidget>())
            QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    });
    const int exitCode = runApplication(kWait);
    m_starter.reset();
    QVERIFY(!window);
    Starter::releaseServices();
    QCOMPARE(exitCode, 0);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QVERIFY(!m_folders.allLogs().contains(QLatin1String("command error")));
}

// What the program wrote is its operator's alone: its data folder (settings, databases, logs, the
// refund's kept documents), the printed documents and the exported report.
void TestDemo::nothingOpenToOthers()
{
    const QString data = m_folders.writable();
    QCOMPARE(QDir(data + QStringLiteral("documents")).entryList({QStringLiteral("refund_*")}, QDir::Dirs).size(), 1);
    QVERIFY(!m_folders.allLogs().isEmpty());
    QVERIFY(!printedFiles().isEmpty());
    QStringList open = ClientFolders::openToOthers(data);
    open += ClientFolders::openToOthers(m_printed);
    open += ClientFolders::openToOthers(m_folders.root() + QStringLiteral("/payments.csv"));
    QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
}

// scripts/run.sh starts the demo gateway at every run, and it writes the addresses of that run into the
// settings; the language and the skin the operator chose in an earlier run stay.
void TestDemo::restartKeepsTheOperatorsChoices()
{
    const QString file = m_folders.writable() + QStringLiteral("Config.conf");
    {
        IniSetting chosen(file);
        QCOMPARE(chosen.valueByName(QStringLiteral("main__language")), QStringLiteral("ru"));
        QVERIFY(chosen.setValueByName(QStringLiteral("main__language"), QStringLiteral("en")));
        QVERIFY(chosen.setValueByName(QStringLiteral("main__skin"), QStringLiteral(":/skins/dark.qs")));
    }
    m_gateway.terminate();
    QVERIFY(m_gateway.waitForFinished());
    GatewayProcess again;
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(QStringLiteral(VELTO_DEMOGATEWAY),
                {QStringLiteral("--folder"), m_demoFolder, QStringLiteral("--settings"), file});
    QVERIFY(again.waitForStarted());
    QString output;
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(again.readAll())).contains(QLatin1String("(a PDF file each)")),
                             10000);
    IniSetting settings(file);
    QCOMPARE(settings.valueByName(QStringLiteral("main__language")), QStringLiteral("en"));
    QCOMPARE(settings.valueByName(QStringLiteral("main__skin")), QStringLiteral(":/skins/dark.qs"));
    QVERIFY(!settings.valueByName(QStringLiteral("uri__gateUrl")).isEmpty());
    again.terminate();
    QVERIFY(again.waitForFinished());
}

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
