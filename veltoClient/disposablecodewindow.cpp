/*
 * Builds the code form on the shared dialog and then reacts to two independent events. Each edit
 * is checked against the field's rules and switches the main button, while a one-second timer
 * counts down until the left button is released. The creator of the window reads the result
 * through code().
 */
#include "disposablecodewindow.h"

#include "fieldlist.h"
#include "paymentfieldlistview.h"

namespace {

const char CountdownStyle[] = "#BaseWidget #pushButtonLeft {background-color:  rgb(100,100,100);}";
const char EndedStyle[] = "#BaseWidget #pushButtonLeft {background-color:  rgb(78,78,78);}";

} // namespace

DisposableCodeWindow::DisposableCodeWindow(QWidget *parent)
    : DialogWidget(parent)
{
    setFixedWidth(700);
    adjustSize();
    setLeftButtonVisible(true);
    setRightButtonVisible(false);
    setCloseButtonVisible(true);
    setButtonText(tr("Ok"));
    setButtonEnable(false);
    setTitle(tr("Password"));
    m_resendCaption = tr("Send password again");
    setLeftButtonText(m_resendCaption);
    setLeftButtonEnable(false);

    m_codeField.name = QStringLiteral("code");
    m_codeField.caption = tr("Enter the one-time password sent to your phone");
    m_codeField.type = QStringLiteral("number");
    m_codeField.required = true;
    m_codeField.minLength = 1;
    m_codeField.maxLength = 30;
    FieldList fields;
    fields.addField(m_codeField);
    auto *view = new PaymentFieldListView(this);
    view->addPaymentFieldList(fields);
    setContentWidget(view, false);
    // The window works on its own m_codeField: onCodeChanged copies the typed text there for
    // code() and for the check.
    connect(view, SIGNAL(paymentFieldChanged(QString, QString)), this, SLOT(onCodeChanged(QString, QString)));

    setStyleSheet(QString::fromLatin1(CountdownStyle));
    m_resendTimer = new QTimer(this);
    m_resendTimer->setObjectName(QStringLiteral("resendTimer"));
    // The first tick comes a second later, so until then the left button shows its caption without
    // a time.
    m_secondsLeft = 180;
    connect(m_resendTimer, SIGNAL(timeout()), this, SLOT(onTimerTick()));
    m_resendTimer->start(1000);
}

DisposableCodeWindow::~DisposableCodeWindow() = default;

QString DisposableCodeWindow::code() const
{
    return m_codeField.value;
}

int DisposableCodeWindow::secondsLeft() const
{
    return m_secondsLeft;
}

void DisposableCodeWindow::onCodeChanged(QString name, QString value)
{
    Q_UNUSED(name)
    m_codeField.value = value;
    QString error;
    // The check's error text is dropped; the operator only sees the button stay disabled.
    setButtonEnable(m_codeField.check(error));
}

void DisposableCodeWindow::onTimerTick()
{
    // The value before the decrement decides. The first tick finds 180 and shows 02:59; the 180th
    // finds 1 and ends the countdown, so 00:00 is never shown.
    const int before = m_secondsLeft--;
    if (before <= 1) {
        m_resendTimer->stop();
        m_secondsLeft = 0;
        setLeftButtonEnable(true);
        setStyleSheet(QString::fromLatin1(EndedStyle));
        setLeftButtonText(m_resendCaption);
        return;
    }
    const QString time = QStringLiteral("%1:%2")
                             .arg(m_secondsLeft / 60, 2, 10, QLatin1Char('0'))
                             .arg(m_secondsLeft % 60, 2, 10, QLatin1Char('0'));
    setLeftButtonText(QStringLiteral("(%1) %2").arg(time, m_resendCaption));
}
