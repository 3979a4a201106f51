/*
 * Finds buttons and field editors by object name inside the form the host currently shows, drives
 * them with simulated mouse and key events, and reads back what they display. Every lookup starts
 * from the host's current form, so a step acts on whatever form is up at that moment, and a
 * missing form or widget gives false, null or a placeholder instead of a crash. Waiting runs the
 * event loop, which lets timers and network replies move the flows on.
 */
#include "identsteps.h"

#include "abstractpaymentfieldview.h"
#include "dialogwidget.h"
#include "lineeditfieldview.h"
#include "paymentfieldlistview.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace IdentSteps {

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero time-out.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

bool waitForForm(SchemeHost &host, const QString &name, int timeoutMs)
{
    const bool ok = waitUntil([&] { return host.formName() == name; }, timeoutMs);
    if (!ok)
        qWarning("waited for %s, shown: %s (%s)", qPrintable(name), qPrintable(host.formName()), qPrintable(text(host)));
    return ok;
}

static QPushButton *button(SchemeHost &host, const QString &name)
{
    return host.form() ? host.form()->findChild<QPushButton *>(name) : nullptr;
}

bool buttonShown(SchemeHost &host, const QString &name)
{
    QPushButton *b = button(host, name);
    return b && b->isVisible();
}

bool buttonEnabled(SchemeHost &host, const QString &name)
{
    QPushButton *b = button(host, name);
    return b && b->isVisible() && b->isEnabled();
}

bool click(SchemeHost &host, const QString &name)
{
    // Refusing hidden and disabled buttons keeps a test from pressing what an operator could not.
    if (!buttonEnabled(host, name)) {
        qWarning("no button %s to click on %s", qPrintable(name), qPrintable(host.formName()));
        return false;
    }
    QTest::mouseClick(button(host, name), Qt::LeftButton);
    return true;
}

PaymentFieldListView *fieldView(SchemeHost &host, const QString &objectName)
{
    return host.form() ? host.form()->findChild<PaymentFieldListView *>(objectName) : nullptr;
}

bool type(SchemeHost &host, const QString &view, const QString &field, const QString &text)
{
    PaymentFieldListView *list = fieldView(host, view);
    // Only line edit editors can be typed into; another kind of editor gives false, like a missing
    // one.
    auto *editor = list ? qobject_cast<LineEditFieldView *>(list->getPaymentFieldViewByName(field)) : nullptr;
    if (!editor)
        return false;
    QLineEdit *edit = editor->lineEdit();
    edit->setFocus();
    // With the old text selected, the first key replaces it. An empty text sends no keys, so the
    // old value stays.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    return true;
}

QString value(SchemeHost &host, const QString &view, const QString &field)
{
    PaymentFieldListView *list = fieldView(host, view);
    AbstractPaymentFieldView *editor = list ? list->getPaymentFieldViewByName(field) : nullptr;
    // The placeholder tells a missing editor from one that is empty.
    return editor ? editor->value() : QStringLiteral("<no editor>");
}

QString text(SchemeHost &host)
{
    return host.form() ? host.form()->getTextLabel()->text() : QString();
}

} // namespace IdentSteps
