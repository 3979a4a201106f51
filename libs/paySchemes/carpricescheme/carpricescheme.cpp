// The flow of one payment: the fields form, the sum form with its commission both ways, the
// precheck, the stored payment with its receipt and the finish. The document steps are in
// carpricescheme_capture.cpp.
#include "carpricescheme.h"

#include "abstractdb.h"
#include "cameraform.h"
#include "commissioncalculatorview.h"
#include "devicesmanager.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "log.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"

#include <QFileInfo>
#include <QLabel>

namespace {

const int HelpId = 90;

// Money in whole cents, counted as the documents count it.
const auto cents = &DocumentTemplate::cents;
const auto fromCents = &DocumentTemplate::fromCents;

} // namespace

CarPriceScheme::CarPriceScheme(QObject *parent)
    : AbstractPaymentProcess(parent),
      openFileQuestion(DocumentFiles::fileDialogQuestion()),
      coupling(this)
{
}

bool CarPriceScheme::start()
{
    LOG_FN(Log::DefaultLogger);
    cancelFinish();
    payment.clear();
    pages.clear();
    capturePath.clear();
    // Files of an earlier run stay where they are; this run removes only what it makes.
    files.release();
    coupling.setCommission(m_provider.commission);
    active = true;
    showFieldsForm();
    return true;
}

bool CarPriceScheme::stop()
{
    LOG_FN(Log::DefaultLogger);
    if (cameraForm)
        cameraForm->stopCamera();
    disconnect(DeviceHub::DevicesManager::instance(), nullptr, this, nullptr);
    active = false;
    return true;
}

double CarPriceScheme::minAmount() const
{
    return coupling.amountFor(m_provider.minAmount);
}

double CarPriceScheme::maxAmount() const
{
    return m_provider.maxAmount;
}

bool CarPriceScheme::fromCurrentForm() const
{
    QObject *from = sender();
    return !from || from == fieldsWidget.data() || from == sumWidget.data() || from == errorWidget.data()
           || from == scanChoiceWidget.data() || from == confirmWidget.data() || from == cameraWidget.data()
           || from == fieldListView.data() || from == calculatorView.data()
           || from == DeviceHub::DevicesManager::instance();
}

void CarPriceScheme::onClose()
{
    LOG_FN(Log::DefaultLogger);
    // A stored payment ends with its finish: a close in the last second adds no failure. The document
    // files stay in the documents folder.
    if (fromCurrentForm() && closeRun())
        phase = Phase::Idle;
}

void CarPriceScheme::showFieldsForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *fields = new PaymentFieldListView;
    fieldListView = fields;
    fields->addPaymentFieldList(m_provider.fields);
    connect(fields, &PaymentFieldListView::paymentFieldChanged, this, &CarPriceScheme::onFieldsChanged);

    PaymentWidget *form = newPaymentForm(QStringLiteral("carpriceFieldsForm"), tr("Proceed"));
    fieldsWidget = form;
    form->setPaymentFieldListView(fields);
    showProvider(form, true);
    connect(form, &BaseWidget::closeButtonClicked, this, &CarPriceScheme::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &CarPriceScheme::onFieldsComplete);
    form->setButtonEnable(fields->isValid());
    form->setHelpId(HelpId);
    phase = Phase::Fields;
    showWidget(form);
}

void CarPriceScheme::onFieldsChanged(QString name, QString value)
{
    m_provider.setFieldValue(name, value);
    if (fieldsWidget && fieldListView)
        fieldsWidget->setButtonEnable(fieldListView->isValid());
}

void CarPriceScheme::onFieldsComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Fields || !fromCurrentForm() || !fieldsWidget || !fieldsWidget->isButtonEnable())
        return;
    passportStep = true;
    pages.clear();
    scannerPresent = DeviceHub::DevicesManager::instance()->haveScanner();
    phase = Phase::Capture;
    showScannerForm();
}

void CarPriceScheme::showEnterSum()
{
    LOG_FN(Log::DefaultLogger);
    CommissionCalculatorView *calculator = coupling.newView();
    calculatorView = calculator;

    PaymentWidget *form = newPaymentForm(QStringLiteral("carpriceSumForm"), tr("Pay"));
    sumWidget = form;
    form->setCommissionCalculatorView(calculator);
    form->setProviderName(tr("Enter amount"), false);
    connect(form, &BaseWidget::closeButtonClicked, this, &CarPriceScheme::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &CarPriceScheme::onEnterSumComplete);
    if (offerPrecheck(form))
        connect(form, &BaseWidget::secondButtonClicked, this, &CarPriceScheme::onPrintPrecheck);
    phase = Phase::Sum;
    showWidget(form);
    coupling.update(minAmount(), true, true);
    calculator->focusAmount();
}

// The request carries the documents' content: a file gone or unreadable since its capture would
// leave a payment without its documents.
QString CarPriceScheme::documentsRefusal() const
{
    for (const char *name : {"passcan", "docscan"}) {
        const QString path = m_provider.fields.fieldValue(QLatin1String(name));
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return tr("The document %1 can no longer be read. Capture it again.").arg(info.fileName());
    }
    return QString();
}

void CarPriceScheme::fillPayment()
{
    const qint64 amount = coupling.amountCents();
    const qint64 toPay = coupling.toPayCents();
    payment.clear();
    payment.sum = fromCents(amount);
    payment.commission = fromCents(amount - toPay);
    payment.userId = userId();
    payment.provider = m_provider;
    payment.onlyCheck = false;
    payment.state = PaymentStateCode::PsPrepared;
}

void CarPriceScheme::onPrintPrecheck()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Sum || !fromCurrentForm() || !calculatorView)
        return;
    const QString refusal = coupling.refusal(m_provider.currencyId);
    if (!refusal.isEmpty()) {
        refuseSum(refusal);
        return;
    }
    if (!checkEnoughMoney(calculatorView->amount()))
        return;
    fillPayment();
    createPaymentReceipt(false);
}

void CarPriceScheme::onEnterSumComplete()
{
    LOG_FN(Log::DefaultLogger);
    // One payment per press: a double click, a repeated "Pay" or Enter finds the run finishing.
    if (phase != Phase::Sum || !fromCurrentForm() || !calculatorView)
        return;
    QString refusal = coupling.refusal(m_provider.currencyId);
    if (refusal.isEmpty())
        refusal = documentsRefusal();
    if (!refusal.isEmpty()) {
        refuseSum(refusal);
        return;
    }
    if (!checkEnoughMoney(calculatorView->amount()))
        return;
    fillPayment();
    const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    payment.ptId = db ? db->addPayment(payment) : -1;
    if (payment.ptId <= 0) {
        payment.ptId = 0;
        showErrorForm(notSavedText());
        connect(errorWidget, &BaseWidget::buttonClicked, this, &CarPriceScheme::onClose);
        return;
    }
    // The documents belong to the payment now.
    files.release();
    phase = Phase::Finishing;
    sumWidget->setWaitState(true, 0);
    createPaymentReceipt(true);
    finishLater();
}

void CarPriceScheme::refuseSum(const QString &text)
{
    // Nothing is stored; the sum form comes back after the message.
    showErrorForm(text);
    connect(errorWidget, &BaseWidget::buttonClicked, this, &CarPriceScheme::showEnterSum);
}
