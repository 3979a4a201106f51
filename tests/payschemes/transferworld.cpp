/*
 * Puts a desk window on top of an opened scheme world, with a test fiscal registrator and a PDF
 * printer as its devices, and records what the prepared scheme emits. loadPlugins() comes first,
 * then open(), then prepareScheme() for the scheme under test. The form finders search the
 * window's visible children, and the text readers look at the PDF or at the recorded receipts. The
 * device manager and the HOME variable are shared by the whole program, so close() has to give
 * both back.
 */
#include "transferworld.h"

#include "devicesmanager.h"
#include "instanceholder.h"
#include "pluginsmanager.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QProcess>
#include <QTest>

void TransferWorld::loadPlugins()
{
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    // The identification stand-in comes from the test's own folder, loaded first: a name is
    // registered once, so the build's own "checkidentification" is then left aside.
    manager->setPluginPath(QStringLiteral(SCHEME_FIXTURE_DIR));
    manager->loadPlugins();
    manager->setPluginPath(QStringLiteral(SCHEME_PLUGIN_DIR));
    manager->loadPlugins();
}

bool TransferWorld::open(QString &error)
{
    m_world.reset(new SchemeWorld::World);
    if (!m_world->open(error))
        return false;
    m_world->settings()->setValue(SettingKey::main__language, QStringLiteral("en"));
    // Kept documents go to the writable folder under the home folder: one of this test's own.
    m_home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_world->env().root()));
    m_fiscal.reset(new TestFiscalRegistrator);
    m_fiscal->setNumbers(5, 10);
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(m_fiscal);
    m_pdf = m_world->env().root() + QStringLiteral("/printed.pdf");
    // The manager owns the printer.
    auto *printer = new QPrinter(QPrinter::ScreenResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(m_pdf);
    DeviceHub::DevicesManager::instance()->useSystemPrinter(printer);
    qApp->setProperty("checkidentification.outcome", QStringLiteral("all"));
    m_window.reset(new DeskWindow(m_world->env().user(m_world->userId())));
    m_window->resize(1024, 768);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // The lists belong to this object and not to the world, so entries of an earlier run would
    // otherwise be counted in this one.
    finishes.clear();
    receipts.clear();
    return true;
}

void TransferWorld::close()
{
    // Stopped while still connected, so a finish caused by the stop is recorded; the connections
    // go afterwards.
    if (m_process)
        m_process->stop();
    if (m_process)
        disconnect(m_process.data(), nullptr, this, nullptr);
    m_process.reset();
    m_window.reset();
    // The device manager outlives this object and would otherwise keep the registrator and the
    // printer for the next test.
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(QSharedPointer<DeviceHub::PrinterDevice>());
    DeviceHub::DevicesManager::instance()->useSystemPrinter(nullptr);
    m_fiscal.reset();
    // One turn of the event loop lets posted events and deferred deletions run while the world
    // still exists.
    QTest::qWait(0);
    m_world.reset();
    // Null when open() failed before it saved the variable, in which case HOME was not touched.
    if (!m_home.isNull())
        qputenv("HOME", m_home);
    m_home.clear();
}

QSharedPointer<AbstractPaymentProcess> TransferWorld::prepareScheme(const QString &name)
{
    InstanceHolder *registry = InstanceHolder::instance();
    if (!registry->haveName(name))
        registry->put(name, PluginsSystem::PluginsManager::instance()->plugin(name));
    // The registry may return the object already held; without this its finishes and receipts
    // would be recorded twice.
    if (m_process)
        disconnect(m_process.data(), nullptr, this, nullptr);
    m_process = registry->get<AbstractPaymentProcess>(name);
    if (m_process) {
        connect(m_process.data(), &UserFlow::processFinished, this, [this](bool ok) { finishes << ok; });
        connect(m_process.data(), &AbstractPaymentProcess::printReceipt, this,
                [this](PrintablePaymentReceipt receipt) { receipts << receipt; });
    }
    return m_process;
}

PaymentWidget *TransferWorld::paymentForm() const
{
    // The window can hold hidden forms next to the shown one, so visibility decides; null means no
    // form is on screen.
    for (PaymentWidget *candidate : m_window->findChildren<PaymentWidget *>()) {
        if (candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

DialogWidget *TransferWorld::dialog(const QString &title) const
{
    for (DialogWidget *candidate : m_window->findChildren<DialogWidget *>()) {
        if (candidate->isVisible() && (title.isEmpty() || candidate->title() == title))
            return candidate;
    }
    return nullptr;
}

QString TransferWorld::lastPdfText() const
{
    if (!QFile::exists(m_pdf))
        return QStringLiteral("no pdf file");
    // The trailing "-" sends the text to standard output. Failures come back as text too, so a
    // failed comparison shows their cause.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), m_pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool TransferWorld::putCash(double amount)
{
    return m_world->store()->registerCashIn(amount, QStringLiteral("inspector"), 0, m_world->userId()) > 0;
}

QString TransferWorld::lastDocumentText() const
{
    QFileInfo pdf(m_pdf);
    // Searched from the end for the newest receipt not meant for the device, and accepted if the
    // PDF exists and is not empty.
    for (int i = receipts.size() - 1; i >= 0; --i) {
        if (!receipts.at(i).printOnDevice && pdf.exists() && pdf.size() > 0) {
            // The receipt is HTML; passing it through a document removes the tags and leaves the
            // text a reader would see.
            QTextDocument document;
            document.setHtml(receipts.at(i).text);
            return document.toPlainText();
        }
    }
    return QString();
}
