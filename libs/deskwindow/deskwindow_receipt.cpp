// Every receipt and printed document of the system: a fiscal sale or return on the fiscal
// registrator, plain text on a receipt printer, or HTML and plain text on the system printer.
// Nothing is retried; every failure is logged on "DeviceHub" and reported to the operator in a
// window that stays until the operator closes it, over whatever a scheme shows meanwhile.
#include "deskwindow.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "devicesmanager.h"
#include "dialogwidget.h"
#include "fiscalprinterdevice.h"
#include "instanceholder.h"
#include "log.h"
#include "transparentwidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

using DeviceHub::DevicesManager;
using DeviceHub::FiscalPrinterDevice;
using DeviceHub::PrinterDevice;

namespace {

// Callers pass their own Q_FUNC_INFO, because the macro expanded in here would name this helper in
// the log instead of the method that failed.
void logError(const char *function, const QString &text)
{
    Log::error(QLatin1String(Log::DeviceHub), Log::format(function, text));
}

void logInfo(const char *function, const QString &text)
{
    Log::info(QLatin1String(Log::DeviceHub), Log::format(function, text));
}

// Receipt texts carry gateway and operator values: the receipt view reaches nothing but local
// files. A request for anything else goes out with no address and fails at once.
class LocalOnlyNetworkAccess : public QNetworkAccessManager
{
public:
    explicit LocalOnlyNetworkAccess(QObject *parent) : QNetworkAccessManager(parent) {}

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        const QString scheme = request.url().scheme().toLower();
        if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
            return QNetworkAccessManager::createRequest(op, request, data);
        // The request arrives as const, so a copy has its address blanked. The copy still goes
        // through the base class because the page loader expects a reply object back, even for a
        // request that is refused.
        QNetworkRequest refused(request);
        refused.setUrl(QUrl());
        return QNetworkAccessManager::createRequest(op, refused, data);
    }
};

// The view is made without a parent, so it belongs to the caller; printOnSystemPrinter() keeps it
// in m_receiptView. The settings are made before any HTML is loaded, so the first document already
// runs under them.
QWebView *makeReceiptView()
{
    auto view = new QWebView;
    QWebSettings *settings = view->settings();
    settings->setAttribute(QWebSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebSettings::PluginsEnabled, false);
    settings->setAttribute(QWebSettings::JavaEnabled, false);
    settings->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebSettings::DnsPrefetchEnabled, false);
    // Installed before the page loads anything, since QWebPage does not support changing the
    // manager once it has been used. As a child of the page, the manager is deleted together with
    // it.
    view->page()->setNetworkAccessManager(new LocalOnlyNetworkAccess(view->page()));
    return view;
}

// Reads the device's last error at the moment of the call and lets the device put that code into
// words. The pointer is not checked here, so a caller must already know that the device exists.
QString deviceReason(PrinterDevice *device)
{
    return device->printerErrorDescription(device->lastPrinterError());
}

} // namespace

// Chooses one route for each receipt, and the first check that applies decides. The useSystem
// setting counts only when no default device is found; it does not override a device that is
// there.
void DeskWindow::onPrintReceipt(PrintablePaymentReceipt receipt)
{
    LOG_FN(Log::DefaultLogger);
    // Without a settings object useSystem is 0, so a missing device is then reported instead of
    // being replaced by the system printer.
    const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    // By key name: the library serves both editions, whose key numbers differ.
    const int useSystem = settings
        ? settings->valueByName(SettingKey::getName(SettingKey::printers__useDefaultAsCheck)).toInt()
        : 0;
    if (receipt.text.isEmpty()) {
        // The scheme found no receipt template (its log says which): nothing to print, and the
        // operator must know that the customer gets no receipt.
        logError(Q_FUNC_INFO, QStringLiteral("Empty receipt for provider '%1'").arg(receipt.providerName));
        reportPrintFailure(tr("No receipt was printed for \"%1\": its receipt template is missing or empty.")
                               .arg(receipt.providerName));
        return;
    }
    // Tested before the device is looked up: such a document goes to the system printer even when
    // a receipt printer is set up, and whatever useSystem says.
    if (!receipt.printOnDevice) {
        printOnSystemPrinter(receipt.text, receipt.isHtml);
        return;
    }
    const QSharedPointer<PrinterDevice> device = DevicesManager::instance()->defaultPrinter();
    if (!device) {
        if (useSystem != 0) {
            printOnSystemPrinter(receipt.text, receipt.isHtml);
            return;
        }
        logError(Q_FUNC_INFO, QStringLiteral("No receipt device, and receipts are not printed on the system printer"));
        reportPrintFailure(tr("No receipt printer is set up, and receipts are not printed on the system printer."));
        return;
    }
    // The state is a set of flags, so the bit is tested rather than the whole value compared. The
    // test stands before the fiscal branch, so no fiscal check is opened while the device reports
    // this state.
    if (device->printerState() & PrinterDevice::PaperLessState) {
        logError(Q_FUNC_INFO, QStringLiteral("fiscalPrinter paper less"));
        reportPrintFailure(tr("The receipt printer is running out of paper."));
        return;
    }
    // The cast gives an empty pointer for a printer that is not fiscal. A receipt with
    // needRegister set is then printed as plain text below, as is a receipt without needRegister
    // on a fiscal device.
    const auto fiscal = device.dynamicCast<FiscalPrinterDevice>();
    if (receipt.needRegister && fiscal) {
        printFiscalReceipt(fiscal, receipt);
        return;
    }
    if (!device->printString(receipt.text)) {
        logError(Q_FUNC_INFO, QStringLiteral("printer->print error"));
        reportPrintFailure(tr("The receipt was not printed: %1").arg(deviceReason(device.data())));
        return;
    }
    // Two separate calls instead of one && expression, so that the cut is tried even when the feed
    // has failed. When both fail, the log names the feed.
    const bool fed = device->feed();
    const bool cut = device->cut();
    if (!fed || !cut) {
        logError(Q_FUNC_INFO, fed ? QStringLiteral("printer->cut error") : QStringLiteral("printer->feed error"));
        reportPrintFailure(tr("The receipt was printed, but the paper could not be fed or cut: %1")
                               .arg(deviceReason(device.data())));
    }
}

// A sale runs in a fixed order: open the check, print the text, register, pay, read the numbers,
// close, store the numbers. A refund leaves after returnAmount(). Each failed step ends the
// method, except getCheckInfo(), after which the check is still closed. The device must not be
// null.
void DeskWindow::printFiscalReceipt(const QSharedPointer<FiscalPrinterDevice> &device,
                                    const PrintablePaymentReceipt &receipt)
{
    LOG_FN(Log::DefaultLogger);
    if (!device->tryOpenCheck()) {
        logError(Q_FUNC_INFO, QStringLiteral("fiscalPrinter->open check error"));
        reportPrintFailure(tr("The receipt could not be opened on the fiscal registrator: %1")
                               .arg(deviceReason(device.data())));
        return;
    }
    logInfo(Q_FUNC_INFO, QStringLiteral("fiscalPrinter->open check"));
    // Set before the text is sent, because it governs how the lines of that text are broken.
    device->setTextWrap(PrinterDevice::WordWrap);
    if (!device->printString(receipt.text)) {
        logError(Q_FUNC_INFO, QStringLiteral("fiscalPrinter->print error"));
        reportPrintFailure(tr("The receipt was not printed: %1").arg(deviceReason(device.data())));
        return;
    }
    // A refund takes a single device call with the same arguments as a registration. Neither
    // payment() nor the reading and storing of fiscal numbers is reached for it.
    if (!receipt.isSale) {
        if (device->returnAmount(receipt.providerName, receipt.amount, 1)) {
            // Both values go into one arg() call: with chained calls, a provider name that itself
            // contained "%2" would have the amount put into it.
            logInfo(Q_FUNC_INFO, QStringLiteral("Return successfully completed for provider: %1, with amount: %2")
                                     .arg(receipt.providerName, receipt.amount));
        } else {
            logError(Q_FUNC_INFO, QStringLiteral("fiscalPrinter->returnAmount error"));
            reportPrintFailure(tr("The refund was not registered on the fiscal registrator: %1")
                                   .arg(deviceReason(device.data())));
        }
        return;
    }
    if (!device->registration(receipt.providerName, receipt.amount, 1)) {
        logError(Q_FUNC_INFO, QStringLiteral("fiscalPrinter->registration error"));
        reportPrintFailure(tr("The sale was not registered on the fiscal registrator: %1")
                               .arg(deviceReason(device.data())));
        return;
    }
    // The amount paid is the very amount registered above, so the two figures of the check agree.
    if (!device->payment(receipt.amount)) {
        logError(Q_FUNC_INFO, QStringLiteral("fiscalPrinter->payment error"));
        reportPrintFailure(tr("The payment was not registered on the fiscal registrator: %1")
                               .arg(deviceReason(device.data())));
        return;
    }
    int sessionNumber = 0;
    int documentNumber = 0;
    // The numbers are asked for while the check is still open. A failure is only logged and
    // remembered here, because the check has to be closed all the same; the operator hears of it
    // once closing has succeeded.
    const bool numbersRead = device->getCheckInfo(sessionNumber, documentNumber);
    if (!numbersRead)
        logError(Q_FUNC_INFO, QStringLiteral("fiscalPrinter->getCheckInfo error"));
    // If reading the numbers and closing both fail, the operator is told of the closing only, and
    // the other failure stands in the log.
    if (!device->closeCheck()) {
        logError(Q_FUNC_INFO, QStringLiteral("fiscalPrinter->closeCheck error"));
        reportPrintFailure(tr("The receipt was not closed on the fiscal registrator: %1")
                               .arg(deviceReason(device.data())));
        return;
    }
    logInfo(Q_FUNC_INFO, QStringLiteral("Selling successfully completed for provider: %1, with amount: %2")
                             .arg(receipt.providerName, receipt.amount));
    // Only a closed receipt is a registered one: a copy of a payment with numbers is never
    // registered again.
    if (!numbersRead) {
        reportPrintFailure(tr("The receipt was registered, but its fiscal numbers could not be read: %1")
                               .arg(deviceReason(device.data())));
        return;
    }
    // A receipt without a positive payment id, for example 0, has no payment to attach the numbers
    // to. The sale is complete by then, so the method ends without a report.
    if (receipt.paymentId <= 0)
        return;
    const auto db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    // The sale is already registered here, so a failure must not read as an unprinted receipt. The
    // log line keeps the session, document and payment numbers, which this method writes nowhere
    // else when storing fails.
    if (!db || !db->addFiscalPayment(receipt.paymentId, receipt.userId, sessionNumber, documentNumber)) {
        logError(Q_FUNC_INFO, QStringLiteral("Error store fiscal numbers (session %1, document %2) of payment %3")
                                  .arg(sessionNumber).arg(documentNumber).arg(receipt.paymentId));
        reportPrintFailure(tr("The receipt was registered, but its fiscal numbers could not be stored "
                              "with payment %1.").arg(receipt.paymentId));
    }
}

// HTML is rendered through a web view scaled to one page, plain text through a QTextDocument in a
// fixed-pitch font. In both cases the painter is started on the printer last, after the
// measurements have been taken from it.
void DeskWindow::printOnSystemPrinter(QString text, bool isHtml)
{
    LOG_FN(Log::DefaultLogger);
    // Printing dialogs of the system may move the current folder; the program's relative paths
    // rest on it.
    struct FolderReset
    {
        // Done in a destructor, so every early return below restores the folder too. The object is
        // declared before the painter and therefore destroyed after it, when printing has ended.
        ~FolderReset() { QDir::setCurrent(QCoreApplication::applicationDirPath()); }
    } folderReset;

    QPrinter *printer = DevicesManager::instance()->getSystemPrinter();
    if (!printer) {
        logError(Q_FUNC_INFO, QStringLiteral("System printer not found"));
        reportPrintFailure(tr("The document was not printed: no system printer is available."));
        return;
    }
    QPainter painter;
    if (isHtml) {
        // The view of the previous HTML document lives until the next one is printed, so at most
        // one is kept. Deleting a null pointer does nothing, so the first call needs no check.
        delete m_receiptView;
        QWebView *view = makeReceiptView();
        m_receiptView = view;
        // setHtml() loads the document itself at once, which is why its size can be read on the
        // next line. With an empty base address, relative links have nothing to resolve against.
        view->setHtml(text, QUrl());
        const QSize content = view->page()->mainFrame()->contentsSize();
        const int pageWidth = printer->width();
        const int pageHeight = printer->height();
        // The smaller ratio wins so that the whole content fits. Content of 400 by 800 on a page
        // of 800 by 1200 gives 2.0 and 1.5; zoom 1.5 makes it 600 by 1200. A size of zero counts
        // as ratio 1.0, which avoids a division by zero.
        const qreal byWidth = content.width() > 0 ? qreal(pageWidth) / content.width() : 1.0;
        const qreal byHeight = content.height() > 0 ? qreal(pageHeight) / content.height() : 1.0;
        view->setZoomFactor(qMin(byWidth, byHeight));
        // The widget takes the page size in the printer's own pixels, so render() maps one widget
        // pixel to one printer pixel.
        view->setFixedSize(pageWidth, pageHeight);
        if (!painter.begin(printer)) {
            logError(Q_FUNC_INFO, QStringLiteral("System printer: painter not started"));
            reportPrintFailure(tr("The document was not printed: the system printer could not be started."));
            return;
        }
        view->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.end();
        return;
    }
    // Only the size is used below: the painter's origin already lies at the corner of the
    // printable area unless the printer is in full-page mode.
    const QRect page = printer->pageRect(QPrinter::DevicePixel).toRect();
    if (!painter.begin(printer)) {
        logError(Q_FUNC_INFO, QStringLiteral("System printer: painter not started"));
        reportPrintFailure(tr("The document was not printed: the system printer could not be started."));
        return;
    }
    QTextDocument document;
    // Receipt texts line their amounts up in columns by blanks, as on the receipt printers' own
    // fixed-pitch type; a proportional face scatters them.
    QFont font = document.defaultFont();
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    // Should the named family not be installed, the hint and the fixed pitch steer Qt's font
    // matching to another typewriter face, and the columns still line up.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    document.setDefaultFont(font);
    // Set as plain text, so characters such as "<" in a receipt are printed as they are and not
    // taken for markup.
    document.setPlainText(text);
    // The document's default margin would take width from every line; with none, lines may use the
    // whole page width set below before they wrap.
    document.setDocumentMargin(0);
    document.setPageSize(page.size());
    document.drawContents(&painter);
    painter.end();
}

// The first failure builds the window and remembers what it covers; later ones add a line to it
// while it is open. onPrintFailureClosed() brings the covered widget back.
void DeskWindow::reportPrintFailure(const QString &reason)
{
    LOG_ERROR(Log::DefaultLogger, reason);
    if (m_printFailure) {
        // Several failures of one receipt come in one window.
        m_printFailure->setText(m_printFailure->getTextLabel()->text() + QStringLiteral("\n") + reason);
        return;
    }
    // Taken before showBack() replaces the overlay's widget. A hidden overlay may still hold one,
    // but the operator was not looking at it, so there is nothing to return to.
    QWidget *shown = m_overlay->isHidden() ? nullptr : m_overlay->widget();
    auto *dialog = new DialogWidget;
    dialog->setObjectName(QStringLiteral("printFailure"));
    dialog->setFixedWidth(700);
    dialog->setTitle(tr("Printing error"));
    dialog->setLeftButtonVisible(false);
    dialog->setRightButtonVisible(false);
    dialog->setCloseButtonVisible(false);
    dialog->setButtonText(tr("Close"));
    dialog->setIcon(QPixmap(QStringLiteral(":/error.png")));
    dialog->setText(reason);
    dialog->setInformativeText(tr("Check the receipt printer in the settings and that it is on, connected and has "
                                  "paper, then print the receipt again from the payment's details."));
    connect(dialog, &DialogWidget::buttonClicked, this, &DeskWindow::onPrintFailureClosed);
    // m_printFailure is set only after this call. While it is empty, holdUnderPrintFailure() and
    // keepPrintFailure() answer false, so neither can hold back the report itself.
    showBack(dialog, Qt::AlignCenter);
    m_printFailure = dialog;
    m_underPrintFailure = shown;
    m_underPrintFailureAlign = Qt::AlignCenter;
}

// True means that the widget has been put aside and must not be shown now. There is one waiting
// place: if A and then B arrive while the report is up, closing it shows B. The report itself is
// let through.
bool DeskWindow::holdUnderPrintFailure(QWidget *widget, Qt::Alignment align)
{
    if (!m_printFailure || widget == m_printFailure)
        return false;
    // What comes while the report is up waits under it.
    m_underPrintFailure = widget;
    m_underPrintFailureAlign = align;
    return true;
}

// With the report up, whatever waited under it is forgotten, so closing the report ends in
// hideBack(), and the answer is true. Without a report nothing changes and the answer is false.
bool DeskWindow::keepPrintFailure()
{
    if (!m_printFailure)
        return false;
    m_underPrintFailure.clear();
    return true;
}

void DeskWindow::onPrintFailureClosed()
{
    LOG_FN(Log::DefaultLogger);
    // The members are copied and cleared before showBack() or hideBack() runs. Otherwise the two
    // guards above would still see a report and put the returning widget aside again.
    DialogWidget *dialog = m_printFailure;
    // A guarded pointer: a widget destroyed while the report was up reads as null here, and the
    // overlay is hidden instead.
    const QPointer<QWidget> under = m_underPrintFailure;
    const Qt::Alignment align = m_underPrintFailureAlign;
    m_printFailure.clear();
    m_underPrintFailure.clear();
    if (under)
        showBack(under, align);
    else
        hideBack();
    // The dialog is the sender of the signal being handled, so it must not be deleted before its
    // own emission has returned; deleteLater() waits for the event loop.
    if (dialog)
        dialog->deleteLater();
}
