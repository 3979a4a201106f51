/*
 * Simulates a fiscal registrator's session and receipt in memory. Most operations first pass
 * through step(), which logs them and applies the failure switch; some then check the session or
 * receipt state, and a refusal leaves its reason in m_lastPrinterError. openCheck() starts
 * m_current, printString(), registration() and payment() fill it, and closeCheck() or
 * returnAmount() moves it into m_receipts through finishReceipt().
 */
#include "testfiscalregistrator.h"

TestFiscalRegistrator::TestFiscalRegistrator(QObject *parent) : DeviceHub::FiscalPrinterDevice(parent)
{
    m_deviceName = QStringLiteral("Test fiscal registrator");
    m_enabled = true;
}

QHash<int, QString> TestFiscalRegistrator::supportedModels() const
{
    return {{0, QStringLiteral("Test fiscal registrator")}};
}

void TestFiscalRegistrator::setModel(int model)
{
    Q_UNUSED(model)
}

QString TestFiscalRegistrator::ROMVersion()
{
    return QStringLiteral("test");
}

void TestFiscalRegistrator::setNumbers(int session, int document)
{
    m_session = session;
    m_document = document;
}

bool TestFiscalRegistrator::step(const QString &operation)
{
    if (m_script.call(operation))
        return true;
    m_lastPrinterError = m_failureError;
    return false;
}

bool TestFiscalRegistrator::fail(PrinterError error)
{
    m_lastPrinterError = error;
    return false;
}

bool TestFiscalRegistrator::enable()
{
    m_enabled = true;
    return true;
}

void TestFiscalRegistrator::disable()
{
    m_enabled = false;
}

void TestFiscalRegistrator::setTextWrap(PrinterTextWrap wrap)
{
    // The wrap value is part of the logged name, so a test has to count the full string, such as
    // "setTextWrap(1)". The result of call() is dropped because this method has no way to report a
    // failure.
    m_script.call(QStringLiteral("setTextWrap(%1)").arg(int(wrap)));
    PrinterDevice::setTextWrap(wrap);
}

QFlags<DeviceHub::PrinterDevice::PrinterState> TestFiscalRegistrator::printerState()
{
    m_script.call(QStringLiteral("printerState"));
    // The test's flags are only added to the derived ones. They can't clear the connection,
    // session or receipt bits, which follow the registrator's own state.
    QFlags<PrinterState> state = m_flags | ConnectionYesState;
    state |= m_sessionOpen ? SessionOpenedState : SessionClosedState;
    state |= m_checkOpen ? CheckOpenedState : CheckClosedState;
    return state;
}

bool TestFiscalRegistrator::printString(const QString &string)
{
    if (!step(QStringLiteral("printString")))
        return false;
    if (m_checkOpen)
        m_current.texts.append(string);
    else
        m_printed.append(string);
    return true;
}

bool TestFiscalRegistrator::cut()
{
    return step(QStringLiteral("cut"));
}

bool TestFiscalRegistrator::feed()
{
    return step(QStringLiteral("feed"));
}

bool TestFiscalRegistrator::openSession()
{
    if (!step(QStringLiteral("openSession")))
        return false;
    if (m_sessionOpen)
        return fail(SessionOpenedError);
    m_sessionOpen = true;
    // The number rises on opening and zReport() leaves it alone: after session 1 is closed, the
    // next openSession() makes it 2.
    ++m_session;
    return true;
}

bool TestFiscalRegistrator::openCheck()
{
    if (!step(QStringLiteral("openCheck")))
        return false;
    if (!m_sessionOpen)
        return fail(SessionClosedError);
    if (m_checkOpen)
        return fail(CheckOpenedError);
    m_checkOpen = true;
    m_current = Receipt();
    m_current.sessionNumber = m_session;
    // After setNumbers(3, 41) this receipt gets 42. A cancelled receipt keeps its number used up,
    // so the one after it gets 43.
    m_current.documentNumber = ++m_document;
    return true;
}

bool TestFiscalRegistrator::registration(const QString &itemName, const QString &price, int quantity)
{
    if (!step(QStringLiteral("registration")))
        return false;
    if (!m_checkOpen)
        return fail(CheckClosedError);
    m_current.items.append(QStringLiteral("%1|%2|%3").arg(itemName, price).arg(quantity));
    return true;
}

bool TestFiscalRegistrator::payment(const QString &summ)
{
    if (!step(QStringLiteral("payment")))
        return false;
    if (!m_checkOpen)
        return fail(CheckClosedError);
    m_current.payments.append(summ);
    return true;
}

bool TestFiscalRegistrator::cancelCheck()
{
    if (!step(QStringLiteral("cancelCheck")))
        return false;
    if (!m_checkOpen)
        return fail(CheckClosedError);
    // The cancelled receipt is not added to m_receipts. Its contents stay in m_current until
    // openCheck() resets it.
    m_checkOpen = false;
    return true;
}

void TestFiscalRegistrator::finishReceipt(bool isReturn)
{
    m_current.isReturn = isReturn;
    m_receipts.append(m_current);
    m_current = Receipt();
    m_checkOpen = false;
}

bool TestFiscalRegistrator::closeCheck()
{
    if (!step(QStringLiteral("closeCheck")))
        return false;
    if (!m_checkOpen)
        return fail(CheckClosedError);
    // The receipt stays open after this refusal, so the caller can still add a payment or cancel
    // it.
    if (m_current.payments.isEmpty())
        return fail(NoPaymentCompleted);
    finishReceipt(false);
    return true;
}

bool TestFiscalRegistrator::xReport()
{
    return step(QStringLiteral("xReport"));
}

bool TestFiscalRegistrator::zReport()
{
    if (!step(QStringLiteral("zReport")))
        return false;
    m_sessionOpen = false;
    return true;
}

QString TestFiscalRegistrator::cashAmount()
{
    m_script.call(QStringLiteral("cashAmount"));
    return QStringLiteral("0.00");
}

bool TestFiscalRegistrator::newDocument()
{
    return step(QStringLiteral("newDocument"));
}

bool TestFiscalRegistrator::returnAmount(const QString &itemName, const QString &price, int quantity)
{
    if (!step(QStringLiteral("returnAmount")))
        return false;
    if (!m_checkOpen)
        return fail(CheckClosedError);
    m_current.items.append(QStringLiteral("%1|%2|%3").arg(itemName, price).arg(quantity));
    m_current.payments.append(price);
    // A return is complete in this one call; closeCheck() after it fails with CheckClosedError.
    finishReceipt(true);
    return true;
}

bool TestFiscalRegistrator::getCheckInfo(int &sessionNumber, int &documentNumber)
{
    if (!step(QStringLiteral("getCheckInfo")))
        return false;
    sessionNumber = m_session;
    documentNumber = m_document;
    return true;
}
