// What the main window's tests share: the real store, handler and transport plug-ins with an
// operator signed in (tests/support's handler fixture), the fixture "payscheme" plug-ins of this
// folder registered before the build's own plug-ins, the test receipt devices and a PDF file as the
// system printer, and a main window for the operator.
#pragma once

#include "handlerfixture.h"
#include "testfiscalregistrator.h"
#include "testreceiptprinter.h"

#include "provider.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class DeskWindow;
class DialogWidget;
class QPrinter;

namespace DeskWorld {

// Registers the fixture plug-ins, then the build's plug-ins, once per process.
void registerPlugins();

// Text of a PDF file (pdftotext -layout) and its page count (pdfinfo); empty / -1 on failure.
QString pdfText(const QString &file);
int pdfPages(const QString &file);
// The first page drawn as a picture (pdftoppm), 24 dots an inch; null on failure.
QImage pdfImage(const QString &file);
// The right edge of the rightmost word, as a share of the page width (pdftotext -bbox).
double pdfRightEdge(const QString &file);
// The names of the fonts a PDF file uses (pdffonts); empty on failure.
QStringList pdfFonts(const QString &file);
// The left edge of each word's box, in points, by the word's text; a word met twice keeps its
// first place (pdftotext -bbox).
QHash<QString, double> pdfWordLefts(const QString &file);

// The plug-in object of a fixture scheme, as the window gets it.
QSharedPointer<QObject> scheme(const QString &name);
// Sets the answers back to their defaults and the counters to 0.
void resetScheme(const QString &name);
int counter(const QString &name, const char *property);

class World
{
public:
    World();
    ~World();

    // Store, handler, operator Anna signed in; gateway only when asked.
    bool open(bool withGateway = false);

    HandlerFixture::Environment &env() { return m_env; }
    AbstractDb *store() const { return m_env.store(); }
    // A provider of the active operator, active, with the given scheme names.
    bool addProvider(const QString &id, const QStringList &schemes, const QString &name = QString());

    // Receipt devices: one of them becomes the default printer, or none.
    TestFiscalRegistrator *useRegistrator();
    TestReceiptPrinter *usePrinter();
    void useNoDevice();
    // A PDF file as the system printer, the page in device pixels; returns the file.
    QString usePdfPrinter(int width = 0, int height = 0);
    QPrinter *pdfPrinter() const { return m_printer; }
    void setUseSystemForReceipts(bool on);

    DeskWindow *window();
    void closeWindow();

    // What the window's overlay shows, or null when the window is live.
    QWidget *shownWidget() const;
    DialogWidget *shownDialog() const;
    QString shownText() const;
    // Clicks the main button of the dialog on the overlay.
    bool clickShownButton();

    QString folder() const { return m_folder.path(); }

private:
    HandlerFixture::Environment m_env;
    QTemporaryDir m_folder;
    std::unique_ptr<DeskWindow> m_window;
    QSharedPointer<DeviceHub::PrinterDevice> m_device;
    QPrinter *m_printer = nullptr;
    QList<Provider> m_providers;
};

} // namespace DeskWorld
