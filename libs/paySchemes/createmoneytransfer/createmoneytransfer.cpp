// The send flow: person check, data form, sum form, store, receipt, done dialog.
#include "createmoneytransfer.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "log.h"
#include "lowercommissioncalculator.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "abstractpaymentfieldview.h"
#include "uppercommissioncalculator.h"

#include <QLabel>
#include <QPixmap>
#include <QVariantMap>

#include <cmath>

namespace {

const int DataHelpId = 130;
const QString CommentField = QStringLiteral("TransferComment");
const QString PhoneField = QStringLiteral("PhoneSender");

int precheckSetting()
{
    const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    if (!settings)
        return 0;
    bool ok = false;
    const int value = settings->value(SettingKey::printers__printPreCheck).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

double money(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace

CreateMoneyTransfer::CreateMoneyTransfer(QObject *parent) : AbstractPaymentProcess(parent)
{
}

CreateMoneyTransfer::~CreateMoneyTransfer()
{
    delete lowerCalculator;
    delete upperCalculator;
}

bool CreateMoneyTransfer::start()
{
    LOG_FN(Log::DefaultLogger);
    payment.clear();
    active = true;
    phase = Phase::PersonCheck;
    addProcess(QStringLiteral("checkidentification"));
    return true;
}

bool CreateMoneyTransfer::stop()
{
    LOG_FN(Log::DefaultLogger);
    inputData = QVariant();
    active = false;
    phase = Phase::Idle;
    return true;
}

void CreateMoneyTransfer::startSubProcess()
{
    LOG_FN(Log::DefaultLogger);
    if (subProcess)
        subProcess->start();
}

void CreateMoneyTransfer::finishSubProcess(bool ok)
{
    LOG_INFO(Log::DefaultLogger, ok ? QStringLiteral("success") : QStringLiteral("failed"));
    // A person check that ends over a finished or restarted run changes nothing.
    if (phase != Phase::PersonCheck)
        return;
    if (!ok) {
        stop();
        emit processFinished(false);
        return;
    }
    const QVariantMap person = subProcess ? subProcess->getOutputData().toMap() : QVariantMap();
    if (person.contains(QStringLiteral("phone"))) {
        const QString phone = DocumentTemplate::printable(person.value(QStringLiteral("phone")).toString());
        m_provider.setFieldValue(PhoneField, phone);
    }
    showInputForm();
}

bool CreateMoneyTransfer::fromForm(QWidget *form) const
{
    QObject *from = sender();
    return !from || (form && from == form);
}

void CreateMoneyTransfer::showInputForm()
{
    LOG_FN(Log::DefaultLogger);
    if (!lowerCalculator)
        lowerCalculator = new LowerCommissionCalculator;
    if (!upperCalculator)
        upperCalculator = new UpperCommissionCalculator;
    const Commission &commission = m_provider.commission;
    lowerCalculator->setCommission(commission.percent, commission.min, commission.fix);
    upperCalculator->setCommission(commission.percent, commission.min, commission.fix);

    Field comment;
    comment.name = CommentField;
    comment.caption = tr("Comment");
    comment.type = QStringLiteral("text");
    comment.required = false;
    comment.minLength = 0;
    comment.maxLength = 255;
    auto *list = new PaymentFieldListView;
    fieldList = list;
    list->addPaymentFieldList(m_provider.fields);
    list->addPaymentField(comment);
    connect(list, &PaymentFieldListView::paymentFieldChanged, this, &CreateMoneyTransfer::onProviderFieldChanged);

    auto *form = new PaymentWidget;
    dataForm = form;
    form->setButtonText(tr("Next"));
    form->setPaymentFieldListView(list);
    form->setCommissionText(m_provider.getCommissionText() + QStringLiteral(". ") + m_provider.getAmountText());
    form->setProviderName(tr("Money transfer"), false);
    form->setHelpId(DataHelpId);
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    if (AbstractPaymentFieldView *phone = list->getPaymentFieldViewByName(PhoneField))
        phone->setReadOnly(true);
    connect(form, &BaseWidget::closeButtonClicked, this, &CreateMoneyTransfer::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &CreateMoneyTransfer::onInputComplete);
    form->setButtonEnable(list->isValid());
    phase = Phase::Input;
    showWidget(form);
}

void CreateMoneyTransfer::onProviderFieldChanged(const QString &name, const QString &value)
{
    if (phase != Phase::Input || !fromForm(fieldList))
        return;
    m_provider.setFieldValue(name, value);
    if (dataForm && fieldList)
        dataForm->setButtonEnable(fieldList->isValid());
}

void CreateMoneyTransfer::onInputComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Input || !fromForm(dataForm) || !fieldList || !fieldList->isValid())
        return;
    if (AbstractPaymentFieldView *comment = fieldList->getPaymentFieldViewByName(CommentField))
        payment.comment = comment->paymentField().value;
    // The entered values as the editors hold them, the read-only phone included.
    for (const Field &field : fieldList->fields()) {
        if (field.name != CommentField)
            m_provider.setFieldValue(field.name, field.value);
    }
    payment.provider = m_provider;
    showEnterSum();
}

void CreateMoneyTransfer::showEnterSum()
{
    LOG_FN(Log::DefaultLogger);
    auto *view = new CommissionCalculatorView;
    calculatorView = view;
    connect(view, &CommissionCalculatorView::amountChanged, this,
            &CreateMoneyTransfer::onCommissionCalculatorViewAmountChanged);
    connect(view, &CommissionCalculatorView::toPayChanged, this,
            &CreateMoneyTransfer::onCommissionCalculatorViewToPayChanged);

    auto *form = new PaymentWidget;
    sumForm = form;
    form->setButtonText(tr("Accept"));
    form->setCommissionCalculatorView(view);
    form->setCommissionText(m_provider.getCommissionText() + QStringLiteral(". ") + m_provider.getAmountText());
    form->setProviderName(tr("Enter transfer sum"), false);
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    connect(form, &BaseWidget::closeButtonClicked, this, &CreateMoneyTransfer::onClose);
    connect(form, &BaseWidget::buttonClicked, this, &CreateMoneyTransfer::onEnterSumComplete);
    if (precheckSetting() > 0) {
        form->setSecondButtonVisible(true);
        form->setSecondButtonText(tr("Print precheck"));
        connect(form, &BaseWidget::secondButtonClicked, this, &CreateMoneyTransfer::onPrintPrecheck);
    }
    phase = Phase::Sum;
    showWidget(form);
    updateCommissionCalculatorView(minAmount(), true, true);
}

double CreateMoneyTransfer::minAmount() const
{
    const double minimum = m_provider.minAmount;
    const double commission = upperCalculator ? upperCalculator->commission(minimum) : 0.0;
    return money(DocumentTemplate::cents(minimum + commission));
}

double CreateMoneyTransfer::maxAmount() const
{
    return m_provider.maxAmount;
}

void CreateMoneyTransfer::updateCommissionCalculatorView(double value, bool setAmount, bool setToPay)
{
    if (!calculatorView || !lowerCalculator)
        return;
    const double min = minAmount();
    const double max = maxAmount();
    calculatorView->setAmountRange(min, max);
    calculatorView->setToPayRange(lowerCalculator->toPay(min), lowerCalculator->toPay(max));
    double limited = std::isfinite(value) ? value : min;
    if (limited < min)
        limited = min;
    else if (limited > max)
        limited = max;
    limited = money(DocumentTemplate::cents(limited));
    if (setAmount)
        calculatorView->setAmount(limited);
    if (setToPay)
        calculatorView->setToPay(money(DocumentTemplate::cents(lowerCalculator->toPay(limited))));
}

void CreateMoneyTransfer::onCommissionCalculatorViewAmountChanged(double amount)
{
    updateCommissionCalculatorView(amount, false, true);
}

void CreateMoneyTransfer::onCommissionCalculatorViewToPayChanged(double toPay)
{
    const double typed = money(DocumentTemplate::cents(toPay));
    updateCommissionCalculatorView(typed + upperCalculator->commission(typed), true, false);
}

QString CreateMoneyTransfer::amountRefusal() const
{
    const qint64 amount = DocumentTemplate::cents(calculatorView->amount());
    const qint64 toPay = DocumentTemplate::cents(calculatorView->toPay());
    const qint64 low = DocumentTemplate::cents(minAmount());
    const qint64 high = DocumentTemplate::cents(maxAmount());
    if (amount < low || amount > high)
        return tr("The amount must be from %1 to %2.")
            .arg(DocumentTemplate::centsText(low), DocumentTemplate::centsText(high));
    if (toPay <= 0 || toPay != DocumentTemplate::cents(lowerCalculator->toPay(money(amount))))
        return tr("The sum to pay does not match the amount: correct the amount or the sum to pay.");
    return QString();
}

void CreateMoneyTransfer::fillPayment()
{
    const qint64 amount = DocumentTemplate::cents(calculatorView->amount());
    const qint64 toPay = DocumentTemplate::cents(calculatorView->toPay());
    payment.parentPtId = 0;
    payment.parentUserId = 0;
    payment.userId = userId();
    payment.provider = m_provider;
    payment.state = PaymentStateCode::PsPrepared;
    payment.sum = money(amount);
    payment.commission = money(amount - toPay);
    payment.onlyCheck = false;
}

void CreateMoneyTransfer::onEnterSumComplete()
{
    LOG_FN(Log::DefaultLogger);
    // One transfer per press: a double "Accept" finds the run already done.
    if (phase != Phase::Sum || !fromForm(sumForm) || !calculatorView)
        return;
    const QString refusal = amountRefusal();
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        return;
    }
    if (!checkEnoughMoney(money(DocumentTemplate::cents(calculatorView->amount()))))
        return;
    fillPayment();
    const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    const qlonglong id = db ? db->addPayment(payment) : -1;
    if (id <= 0) {
        // Nothing was stored: no receipt, the sum form stays for another try.
        payment.ptId = 0;
        showMessage(tr("The money transfer was not saved. Nothing was sent: try again."));
        return;
    }
    payment.ptId = id;
    phase = Phase::Done;
    createPaymentReceipt(true);
    showDoneForm();
}

void CreateMoneyTransfer::onPrintPrecheck()
{
    if (phase != Phase::Sum || !fromForm(sumForm) || !calculatorView)
        return;
    const QString refusal = amountRefusal();
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        return;
    }
    if (!checkEnoughMoney(money(DocumentTemplate::cents(calculatorView->amount()))))
        return;
    fillPayment();
    createPaymentReceipt(false);
}

void CreateMoneyTransfer::showMessage(const QString &text)
{
    // A message over the sum form: its button brings the form back as it was.
    auto *dialog = new DialogWidget;
    messageDialog = dialog;
    dialog->setTitle(tr("Error"));
    dialog->setIcon(QPixmap(QStringLiteral(":/error.png")));
    dialog->getTextLabel()->setTextFormat(Qt::PlainText);
    dialog->setText(text);
    dialog->setInformativeText(tr("Press \"Close\" to return to the amount, correct it if needed and accept again."));
    dialog->setButtonText(tr("Close"));
    dialog->setLeftButtonVisible(false);
    dialog->setRightButtonVisible(false);
    dialog->setCloseButtonVisible(false);
    QPointer<PaymentWidget> form = sumForm;
    connect(dialog, &BaseWidget::buttonClicked, this, [this, form, dialog] {
        if (phase != Phase::Sum || messageDialog != dialog || !form)
            return;
        messageDialog.clear();
        showWidget(form.data());
    });
    showWidget(dialog);
}

void CreateMoneyTransfer::showDoneForm()
{
    LOG_FN(Log::DefaultLogger);
    auto *dialog = new DialogWidget;
    doneDialog = dialog;
    dialog->setTitle(tr("Done"));
    dialog->setText(tr("Money transfer created"));
    dialog->setIcon(QPixmap(QStringLiteral(":/done.png")));
    dialog->setButtonText(tr("Print receipt"));
    dialog->setLeftButtonVisible(false);
    dialog->setRightButtonVisible(false);
    dialog->setCloseButtonVisible(false);
    connect(dialog, &BaseWidget::buttonClicked, this, &CreateMoneyTransfer::onDoneComplete);
    showWidget(dialog);
}

void CreateMoneyTransfer::onDoneComplete()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Done || !fromForm(doneDialog))
        return;
    phase = Phase::Finishing;
    doneDialog->setWaitState(true, 0);
    delayedFinish(1000);
}

void CreateMoneyTransfer::onClose()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Input && phase != Phase::Sum)
        return;
    stop();
    emit processFinished(false);
}

bool CreateMoneyTransfer::repeatPayment(const Payment &)
{
    return false;
}

bool CreateMoneyTransfer::duplicatePayment(const Payment &)
{
    return false;
}
