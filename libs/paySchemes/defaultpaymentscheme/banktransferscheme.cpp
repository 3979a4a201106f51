/*
 * Puts the payer's identification before the default payment form. A start only requests the
 * check; its success copies the person's values into the provider's fields, opens the base form
 * and locks them, while its failure stops the run. The values must be set before the form is
 * built, and the locks come after, since they sit on the form's field views. Repeat and duplicate
 * skip the check but lock the same fields.
 */
#include "banktransferscheme.h"

#include "abstractpaymentfieldview.h"
#include "log.h"
#include "paymentfieldlistview.h"

#include <QStringList>
#include <QVariantMap>

namespace {

// In the order they are filled and locked.
const QStringList PersonalFields = {QStringLiteral("fname"), QStringLiteral("lname"), QStringLiteral("mname"),
                                    QStringLiteral("phone"), QStringLiteral("PersonId")};

} // namespace

BankTransferScheme::BankTransferScheme(QObject *parent) : DefaultPaymentScheme(parent)
{
}

BankTransferScheme::~BankTransferScheme() = default;

bool BankTransferScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    // A payment still open stays as it is: no second identification beside it.
    if (active)
        return false;
    cancelPendingFinish();
    addProcess(QStringLiteral("checkidentification"));
    return true;
}

void BankTransferScheme::startSubProcess()
{
    LOG_FN(Log::DefaultLogger);
    if (subProcess)
        subProcess->start();
}

void BankTransferScheme::finishSubProcess(bool ok)
{
    LOG_INFO(Log::DefaultLogger, ok ? QStringLiteral("true") : QStringLiteral("false"));
    if (!ok) {
        stop();
        emit processFinished(false);
        return;
    }
    const QVariantMap person = subProcess ? subProcess->getOutputData().toMap() : QVariantMap();
    for (const QString &name : PersonalFields) {
        if (person.contains(name))
            m_provider.setFieldValue(name, person.value(name).toString());
    }
    if (!DefaultPaymentScheme::start()) {
        // A payment of this object is still open: it stays as it is, this run ends.
        emit processFinished(false);
        return;
    }
    lockAuthFields();
}

void BankTransferScheme::lockFieldByName(QString name)
{
    if (!paymentListView)
        return;
    AbstractPaymentFieldView *view = paymentListView->getPaymentFieldViewByName(name);
    // An empty field stays editable, so that a value the check did not return, such as a middle
    // name, can be typed in.
    if (view && !view->paymentField().value.isEmpty())
        view->setReadOnly(true);
}

void BankTransferScheme::lockAuthFields()
{
    for (const QString &name : PersonalFields)
        lockFieldByName(name);
}

bool BankTransferScheme::repeatPayment(const Payment &old)
{
    LOG_FN(Log::DefaultLogger);
    // The base start is named explicitly: a plain start() would run this class's override and
    // request the identification. The same holds for duplicatePayment.
    if (!repeatAfterStart(old, DefaultPaymentScheme::start()))
        return false;
    lockAuthFields();
    return true;
}

bool BankTransferScheme::duplicatePayment(const Payment &old)
{
    LOG_FN(Log::DefaultLogger);
    if (!duplicateAfterStart(old, DefaultPaymentScheme::start()))
        return false;
    lockAuthFields();
    return true;
}
