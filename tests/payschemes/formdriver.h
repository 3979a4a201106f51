// Drives the payment forms as an operator does: keys into the field editors and the amount
// editors, clicks and double clicks on the form's buttons as the window system delivers them.
#pragma once

#include "abstractpaymentfieldview.h"
#include "dialogwidget.h"
#include "instanceholder.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace FormDriver {

PaymentWidget *paymentForm(QWidget *shown);
DialogWidget *dialog(QWidget *shown);
PaymentFieldListView *fieldList(QWidget *form);
AbstractPaymentFieldView *fieldView(QWidget *form, const QString &name);
QLineEdit *fieldEdit(QWidget *form, const QString &name);
QLineEdit *amountEdit(QWidget *form);
QLineEdit *toPayEdit(QWidget *form);
// "pushButton" (main), "pushButtonSecond", "pushButtonClose".
QPushButton *button(QWidget *form, const QString &objectName);

// Replaces the editor's text by typing, one key at a time.
void type(QLineEdit *edit, const QString &text);
// Pastes the text over the editor's content: one edit, as the operator's Ctrl+V.
void paste(QLineEdit *edit, const QString &text);
void typeField(QWidget *form, const QString &name, const QString &text);
void typeAmount(QWidget *form, const QString &text);
void typeToPay(QWidget *form, const QString &text);
void click(QPushButton *button);
// Press, release, double-click press, release: two clicked() on an enabled button.
void doubleClick(QPushButton *button);
// The figure an editor shows, in cents.
qint64 centsOf(QLineEdit *edit);

} // namespace FormDriver
