/*
 * Drives a real main window against a signed-in environment and reads back what it shows and
 * prints. A test opens the world first, then adds providers and picks a receipt device or PDF
 * printer, and asks for the window, which is built on first use. Printed files are examined by
 * running the pdf command-line tools and parsing their output. The plug-ins and the device manager
 * are process-wide, so scheme state must be reset explicitly, while the world's destructor clears
 * the printers it set.
 */
#include "deskworld.h"

#include "deskwindow.h"

#include "abstractsetting.h"
#include "devicesmanager.h"
#include "dialogwidget.h"
#include "instanceholder.h"
#include "pluginsmanager.h"
#include "transparentwidget.h"

#include <QDebug>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace DeskWorld {

void registerPlugins()
{
    static bool done = false;
    if (done)
        return;
    // Set before loading, so a second call never loads again, whatever the first one achieved.
    done = true;
    PluginsSystem::PluginsManager *manager = PluginsSystem::PluginsManager::instance();
    manager->setSearchDeep(1);
    // The fixtures first: the first file of a name keeps it.
    manager->setPluginPath(QStringLiteral(FIXTURE_DIR));
    manager->loadPlugins();
    manager->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    manager->loadPlugins();
}

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start, runs past 60 seconds or exits with a non-zero code gives a null
    // string, which is how callers tell failure from silence.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    // Not null, even when the tool printed nothing.
    return QString::fromUtf8(process.readAllStandardOutput()) + QStringLiteral("");
}

} // namespace

QString pdfText(const QString &file)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

int pdfPages(const QString &file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    // "Pages:   3" gives 3; a null string from a failed run has no match and ends as -1.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QImage pdfImage(const QString &file)
{
    const QString prefix = file + QStringLiteral(".page");
    // The tool writes to a file and prints nothing on success, so only a null result means
    // failure. With -singlefile no page number is added: "a.pdf" becomes "a.pdf.page.png".
    if (run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("24"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), file, prefix}).isNull())
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

double pdfRightEdge(const QString &file)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    QXmlStreamReader xml(html);
    double pageWidth = 0;
    double right = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page"))
            pageWidth = xml.attributes().value(QStringLiteral("width")).toDouble();
        else if (xml.name() == QLatin1String("word"))
            right = qMax(right, xml.attributes().value(QStringLiteral("xMax")).toDouble());
    }
    // A word ending at 150 on a page 200 wide gives 0.75. A page without words gives 0, and output
    // without a page gives -1. With several pages, the furthest word of them all is divided by the
    // last page's width.
    return pageWidth > 0 ? right / pageWidth : -1;
}

QStringList pdfFonts(const QString &file)
{
    // A heading, a rule of dashes, then a font a line with its name first.
    const QStringList lines = run(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList names;
    // Starts at 2 to pass the heading and the dashes; a failed run leaves no lines, so the list
    // stays empty.
    for (int i = 2; i < lines.size(); ++i)
        names << lines.at(i).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return names;
}

QHash<QString, double> pdfWordLefts(const QString &file)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    QXmlStreamReader xml(html);
    QHash<QString, double> lefts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("word"))
            continue;
        // Must be read before readElementText, which moves the reader to the closing tag, where
        // the attributes are gone.
        const double left = xml.attributes().value(QStringLiteral("xMin")).toDouble();
        const QString word = xml.readElementText();
        if (!lefts.contains(word))
            lefts.insert(word, left);
    }
    return lefts;
}

QSharedPointer<QObject> scheme(const QString &name)
{
    // Loads the plug-ins on demand, so a scheme can be prepared before the world is opened.
    registerPlugins();
    return PluginsSystem::PluginsManager::instance()->plugin(name);
}

void resetScheme(const QString &name)
{
    const QSharedPointer<QObject> object = scheme(name);
    if (!object)
        return;
    for (const QByteArray &property : object->dynamicPropertyNames())
        object->setProperty(property.constData(), QVariant());
}

int counter(const QString &name, const char *property)
{
    const QSharedPointer<QObject> object = scheme(name);
    // -1 means no such plug-in; a property that was never set reads as 0.
    return object ? object->property(property).toInt() : -1;
}

World::World() = default;

World::~World()
{
    // The window goes first, while the devices and the environment it was built on still exist.
    // The manager outlives this object, so its printers are cleared for the next test.
    closeWindow();
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(QSharedPointer<DeviceHub::PrinterDevice>());
    DeviceHub::DevicesManager::instance()->useSystemPrinter(nullptr);
}

bool World::open(bool withGateway)
{
    registerPlugins();
    QString error;
    // The environment must be open before an operator can be added, and the operator must exist
    // before signing in; the first failure ends the sequence.
    if (!m_env.open(error, withGateway)) {
        qWarning() << error;
        return false;
    }
    if (!m_env.addOperator(HandlerFixture::Anna, error)) {
        qWarning() << error;
        return false;
    }
    return m_env.signIn(HandlerFixture::Anna.userId);
}

bool World::addProvider(const QString &id, const QStringList &schemes, const QString &name)
{
    Provider provider;
    provider.providerId = id;
    provider.name = name;
    provider.currencyId = 643;
    provider.active = true;
    provider.minAmount = 1;
    provider.maxAmount = 15000;
    provider.schemes = schemes;
    Group group;
    group.groupId = 1;
    group.name = QStringLiteral("Group");
    provider.groups << group;
    Field account;
    account.name = QStringLiteral("account");
    account.caption = QStringLiteral("Account");
    account.type = QStringLiteral("text");
    provider.fields << account;
    // The store takes an operator's whole catalogue at once.
    for (int i = m_providers.size() - 1; i >= 0; --i) {
        if (m_providers.at(i).providerId == id)
            m_providers.removeAt(i);
    }
    m_providers << provider;
    // The store gets a copy, so m_providers stays complete for the next call whatever happens to
    // the argument.
    ProviderList providers = m_providers;
    return store()->updateProvider(providers, -1);
}

TestFiscalRegistrator *World::useRegistrator()
{
    auto device = QSharedPointer<TestFiscalRegistrator>::create();
    m_device = device;
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(m_device);
    // The caller borrows this pointer: choosing another device drops the share held here, so it
    // should not be kept beyond that.
    return device.data();
}

TestReceiptPrinter *World::usePrinter()
{
    auto device = QSharedPointer<TestReceiptPrinter>::create();
    m_device = device;
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(m_device);
    return device.data();
}

void World::useNoDevice()
{
    m_device.reset();
    DeviceHub::DevicesManager::instance()->setDefaultPrinter(m_device);
}

QString World::usePdfPrinter(int width, int height)
{
    // Counts across all worlds in the process, so each call names a new file. The files live in
    // m_folder and vanish with it.
    static int files = 0;
    const QString file = m_folder.filePath(QStringLiteral("printed_%1.pdf").arg(++files));
    auto printer = new QPrinter(QPrinter::ScreenResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    if (width > 0 && height > 0) {
        // Page size in points from device pixels at the printer's resolution.
        const qreal points = 72.0 / printer->resolution();
        printer->setPageSize(QPageSize(QSizeF(width * points, height * points), QPageSize::Point));
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        printer->setFullPage(true);
    }
    // A plain pointer that this class never deletes; the printer is handed to the device manager
    // below.
    m_printer = printer;
    DeviceHub::DevicesManager::instance()->useSystemPrinter(printer);
    return file;
}

void World::setUseSystemForReceipts(bool on)
{
    m_env.settings()->setValue(SettingKey::printers__useDefaultAsCheck, on ? QStringLiteral("1") : QStringLiteral("0"));
}

DeskWindow *World::window()
{
    if (!m_window) {
        // Needs a successful open() first, since the window is built for the signed-in operator.
        // Later calls return the same window until closeWindow(), after which a new one is built.
        m_window.reset(new DeskWindow(m_env.user(HandlerFixture::Anna.userId)));
        m_window->show();
    }
    return m_window.get();
}

void World::closeWindow()
{
    m_window.reset();
}

QWidget *World::shownWidget() const
{
    if (!m_window)
        return nullptr;
    auto *overlay = m_window->findChild<TransparentWidget *>();
    // isHidden() tells whether the overlay itself was hidden, regardless of its parents, so the
    // answer does not depend on the main window being visible on screen.
    return overlay && !overlay->isHidden() ? overlay->widget() : nullptr;
}

DialogWidget *World::shownDialog() const
{
    // Null both when nothing is shown and when the overlay holds some other kind of widget;
    // shownText() then gives a null string.
    return qobject_cast<DialogWidget *>(shownWidget());
}

QString World::shownText() const
{
    DialogWidget *dialog = shownDialog();
    return dialog ? dialog->getTextLabel()->text() : QString();
}

bool World::clickShownButton()
{
    DialogWidget *dialog = shownDialog();
    QPushButton *button = dialog ? dialog->findChild<QPushButton *>(QStringLiteral("pushButton")) : nullptr;
    if (!button)
        return false;
    // Directly connected slots run before click() returns and may close the dialog, so neither
    // pointer is used afterwards. True means the button was found; a disabled one ignores the
    // click.
    button->click();
    return true;
}

} // namespace DeskWorld
