// What the transfer and refund tests share on top of the scheme world: the main window hosting the
// schemes with the test fiscal registrator as the default printer and a PDF system printer, the
// receipts each scheme emits, and the forms the window shows, found by kind and title.
#pragma once

#include "abstractpaymentprocess.h"
#include "deskwindow.h"
#include "dialogwidget.h"
#include "paymentwidget.h"
#include "schemeworld.h"
#include "testfiscalregistrator.h"

#include <QList>
#include <QPrinter>
#include <QSharedPointer>
#include <QString>

#include <memory>

class TransferWorld : public QObject
{
    Q_OBJECT
public:
    // Loads the build's plug-ins and the identification stand-in once per test program.
    static void loadPlugins();

    bool open(QString &error);
    void close();

    SchemeWorld::World &world() { return *m_world; }
    DeskWindow *window() const { return m_window.get(); }
    TestFiscalRegistrator *fiscal() const { return m_fiscal.data(); }

    // The scheme object as the window will take it, its finishes and receipts recorded.
    QSharedPointer<AbstractPaymentProcess> prepareScheme(const QString &name);
    QList<bool> finishes;
    QList<PrintablePaymentReceipt> receipts;

    // The visible form of that kind; a dialog by its title when one is given.
    PaymentWidget *paymentForm() const;
    DialogWidget *dialog(const QString &title = QString()) const;
    // The text of the PDF the system printer wrote last; empty when none.
    QString lastPdfText() const;
    // The HTML documents go to the PDF as drawn pages (no text layer): their text is read from the
    // last document receipt, after checking that the PDF was written for it.
    QString lastDocumentText() const;
    QString pdfFile() const { return m_pdf; }
    // Cash into the box, as a cash-in of the inspector.
    bool putCash(double amount);

private:
    std::unique_ptr<SchemeWorld::World> m_world;
    std::unique_ptr<DeskWindow> m_window;
    QSharedPointer<TestFiscalRegistrator> m_fiscal;
    QSharedPointer<AbstractPaymentProcess> m_process;
    QString m_pdf;
    QByteArray m_home;
};
