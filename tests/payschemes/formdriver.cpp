/*
 * Finds the editors and buttons of a payment form and feeds them key, mouse and clipboard input
 * through QTest. The lookups return null when the form or the widget is missing, and the input
 * functions ignore a null widget, so calls can be chained without checks. A test therefore notices
 * a missing widget only by its result, or by checking the lookup itself.
 */
#include "formdriver.h"

#include "abstractpaymentfieldview.h"
#include "dialogwidget.h"
#include "lineeditfieldview.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace FormDriver {

PaymentWidget *paymentForm(QWidget *shown)
{
    return qobject_cast<PaymentWidget *>(shown);
}

DialogWidget *dialog(QWidget *shown)
{
    return qobject_cast<DialogWidget *>(shown);
}

PaymentFieldListView *fieldList(QWidget *form)
{
    return form ? form->findChild<PaymentFieldListView *>() : nullptr;
}

AbstractPaymentFieldView *fieldView(QWidget *form, const QString &name)
{
    PaymentFieldListView *list = fieldList(form);
    return list ? list->getPaymentFieldViewByName(name) : nullptr;
}

QLineEdit *fieldEdit(QWidget *form, const QString &name)
{
    // Null as well when the field exists but is not shown by a line edit.
    auto *view = qobject_cast<LineEditFieldView *>(fieldView(form, name));
    return view ? view->lineEdit() : nullptr;
}

QLineEdit *amountEdit(QWidget *form)
{
    return form ? form->findChild<QLineEdit *>(QStringLiteral("amountEdit")) : nullptr;
}

QLineEdit *toPayEdit(QWidget *form)
{
    return form ? form->findChild<QLineEdit *>(QStringLiteral("toPayEdit")) : nullptr;
}

QPushButton *button(QWidget *form, const QString &objectName)
{
    return form ? form->findChild<QPushButton *>(objectName) : nullptr;
}

void type(QLineEdit *edit, const QString &text)
{
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
    // Clears the selected text with its own key press, so that an empty text still empties the
    // editor.
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar c : text) {
        // QTest spells out ASCII only; a Cyrillic letter comes as a keyboard layout sends it.
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

void paste(QLineEdit *edit, const QString &text)
{
    if (!edit)
        return;
    // Replaces whatever the application's clipboard held, and leaves the text there afterwards.
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void typeField(QWidget *form, const QString &name, const QString &text)
{
    type(fieldEdit(form, name), text);
}

void typeAmount(QWidget *form, const QString &text)
{
    type(amountEdit(form), text);
}

void typeToPay(QWidget *form, const QString &text)
{
    type(toPayEdit(form), text);
}

void click(QPushButton *button)
{
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

void doubleClick(QPushButton *button)
{
    if (!button)
        return;
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

// Returns -1 for a missing editor, while empty or unreadable text gives 0. "1 234,50" becomes
// "1234.50" and then 123450. Rounding matters because 0.29 * 100.0 falls just below 29 and would
// be cut to 28.
qint64 centsOf(QLineEdit *edit)
{
    if (!edit)
        return -1;
    QString text = edit->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    text.remove(QLatin1Char(' '));
    return qRound64(QLocale::c().toDouble(text) * 100.0);
}

} // namespace FormDriver
