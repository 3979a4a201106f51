// Windows of the form layer: a dialog with every part, a form waiting, a payment form with an editor
// of each type, and a two-column grid of label rows. Texts the program writes come in its own words
// and translation contexts, so that the scenes follow the language; the rest stands for gateway data.
#include "scenelanguage.h"
#include "sceneregistry.h"

#include "commissioncalculatorview.h"
#include "dialogwidget.h"
#include "labelfieldview.h"
#include "lineeditfieldview.h"
#include "lowercommissioncalculator.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "smartlayout.h"
#include "uppercommissioncalculator.h"
#include "utillity.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// Stands in for a provider's logo, drawn so that the scene needs no resources.
QPixmap providerIcon()
{
    QPixmap picture(56, 56);
    picture.fill(QColor("#3881DA"));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // A pixel size, unlike a point size, keeps the letters 22 pixels high in the 56-pixel square
    // whatever the screen's DPI.
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, demoText("MO", "МО"));
    return picture;
}

// Leaves everything beyond these four values at Field's defaults; limits, format, pattern and
// variants are set on the returned copy before it joins the list.
Field field(const QString &name, const QString &caption, const QString &type, const QString &value)
{
    Field result;
    result.name = name;
    result.caption = caption;
    result.type = type;
    result.value = value;
    return result;
}

// The row has no parent yet, so the caller has to hand it to a list or a layout. An empty colour
// leaves the label's palette as it is.
LabelFieldView *labelRow(const QString &caption, const QString &text, const QString &colour = QString())
{
    auto *row = new LabelFieldView;
    row->setCaption(caption);
    row->textLabel()->setText(text);
    if (!colour.isEmpty()) {
        // palette() gives read-only access, so a copy is changed and set back. WindowText is the
        // role a QLabel paints its text with, and setColor() without a group covers the active,
        // inactive and disabled states.
        QPalette colours = row->textLabel()->palette();
        colours.setColor(QPalette::WindowText, QColor(colour));
        row->textLabel()->setPalette(colours);
    }
    return row;
}

// Registration happens during static initialisation, before a QApplication exists. Widgets cannot
// be created that early, so the window is built inside the lambda, and its translations are looked
// up when that runs.
const bool dialogRegistered = SceneRegistry::add("forms_dialog", {"labelText", "Do you really want to update the provider information"}, [] {
    auto *dialog = new DialogWidget;
    // Context and source text form the lookup key, so both have to match the program's entry
    // exactly; otherwise translate() returns the English text and the scene no longer follows the
    // language. This is why the buttons of one dialog use different contexts.
    dialog->setTitle(QCoreApplication::translate("DeskWindow", "Update providers"));
    dialog->setText(QCoreApplication::translate("DeskWindow", "Do you really want to update providers information?"));
    dialog->setIcon(QPixmap(":/forms/question.png"));
    dialog->setHelpId(60);
    dialog->setLeftButtonText(QCoreApplication::translate("BaseWidget", "Back"));
    dialog->setRightButtonText(QCoreApplication::translate("BaseWidget", "Help"));
    dialog->setSecondButtonText(QCoreApplication::translate("DeskWindow", "No"));
    dialog->setSecondButtonVisible(true);
    dialog->setButtonText(QCoreApplication::translate("DeskWindow", "Yes"));
    return dialog;
});

const bool waitRegistered = SceneRegistry::add("forms_wait", {"waitIndicator", "Payment in progress"}, [] {
    auto *dialog = new DialogWidget;
    dialog->setTitle(QCoreApplication::translate("AbstractPaymentProcess", "Processing of payment..."));
    dialog->setText(QCoreApplication::translate("AbstractPaymentProcess", "Payment in process. Please, wait"));
    dialog->setIcon(QPixmap(":/forms/wait.png"));
    dialog->setLeftButtonVisible(false);
    dialog->setRightButtonVisible(false);
    dialog->setButtonText(QCoreApplication::translate("BaseWidget", "Close"));
    dialog->setWaitState(true, 0);
    return dialog;
});

const bool paymentRegistered = SceneRegistry::add("forms_payment", {"CommissionCalculatorView", "Date of birth", "Дата рождения"}, [] {
    auto *form = new PaymentWidget;
    form->setProviderName(demoText("Mobile operator \"North-West\"", "Мобильный оператор «Северо-Запад»"), true);
    form->setProviderIcon(providerIcon());
    form->setHelpId(90);
    Provider provider;
    // The same terms are given twice: here for the commission and amount texts, and below as plain
    // numbers for the calculator. Nothing links the two, so a change to the percentage, minimum or
    // limits has to be made in both places.
    provider.commission.percent = 2;
    provider.commission.min = 10;
    provider.minAmount = 100;
    provider.maxAmount = 15000;
    form->setCommissionText(provider.getCommissionText() + QStringLiteral(". ") + provider.getAmountText());
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setSecondButtonVisible(true);
    form->setSecondButtonText(QCoreApplication::translate("DefaultPaymentScheme", "Print precheck"));
    form->setButtonText(QCoreApplication::translate("DefaultPaymentScheme", "Pay"));

    auto *list = new PaymentFieldListView;
    list->addFieldView(labelRow(demoText("Transaction", "Транзакция"), "10452377"));
    list->addFieldView(labelRow(demoText("Subscriber", "Абонент"), demoText("<b>Ivanov I. I.</b>", "<b>Иванов И. И.</b>")));
    FieldList fields;
    Field name = field("fio", demoText("Full name", "ФИО"), "text", demoText("Ivanov Ivan Ivanovich", "Иванов Иван Иванович"));
    name.maxLength = 128;
    Field phone = field("account", demoText("Phone number", "Номер телефона"), "number", "91612");
    phone.required = true;
    // Equal limits demand exactly ten digits; the value has five, so the scene shows a number only
    // half entered.
    phone.minLength = 10;
    phone.maxLength = 10;
    Field birth = field("birth_date", demoText("Date of birth", "Дата рождения"), "date", "01.02.1990");
    birth.format = LineEditFieldView::DefaultDateFormat;
    // Value, format and pattern have to agree. The sample's month 02 matches the first branch, 01
    // to 09; the second takes 10 to 12.
    birth.regExp = "^[0-9]{2}.((0[1-9])|(1[012])).\\d{4}$";
    // The value repeats the first argument of a variant, not its caption: "500" is the second one
    // added below.
    Field nomination = field("nomination", demoText("Nomination", "Номинал"), "list", "500");
    nomination.variants << Attribute("100", demoText("Voucher 100", "Ваучер на 100")) << Attribute("500", demoText("Voucher 500", "Ваучер на 500"));
    Field photo = field("passcan", demoText("Passport scan", "Скан паспорта"), "image", QString());
    fields << name << phone << birth << nomination << photo;
    list->addPaymentFieldList(fields);
    // The view is looked up by field name and used at once, so this has to come after
    // addPaymentFieldList(), with the name given to the phone field.
    list->getPaymentFieldViewByName("account")->setHint(demoText("The subscriber's mobile number", "Мобильный номер абонента"),
                                                        demoText("Ten digits of the number without the country code",
                                                                 "Десять цифр номера без кода страны"));
    form->setPaymentFieldListView(list);

    LowerCommissionCalculator lower;
    lower.setCommission(2, 10, 0);
    auto *calculator = new CommissionCalculatorView;
    calculator->setAmountRange(100, 15000);
    // Both ends of this range and the current sum to pay come from the same calculator, so they
    // agree with each other.
    calculator->setToPayRange(lower.toPay(100), lower.toPay(15000));
    calculator->setAmount(1020);
    calculator->setToPay(lower.toPay(1020));
    form->setCommissionCalculatorView(calculator);
    // Validity is read once, at this moment, so the call belongs after the fields and their values
    // are in place.
    form->setButtonEnable(list->isValid());
    return form;
});

const bool gridRegistered = SceneRegistry::add("forms_smartlayout", {"PaymentTooltip", "Error message"}, [] {
    const auto tip = [](const char *text) { return QCoreApplication::translate("PaymentTooltip", text); };
    const auto money = [](double amount) { return Utillity::currencyToString(643, amount, false); };
    auto *dialog = new DialogWidget;
    // The arg() call binds before the plus, so it fills only the translated suffix, and a
    // translation may place %1 where its language needs it. The third argument of translate()
    // tells equal texts apart and is not shown.
    dialog->setTitle(tip("Payment info")
                     + QCoreApplication::translate("PaymentTooltip", " ( %1 )", "the provider after the title")
                           .arg(demoText("Mobile operator \"North-West\"", "Мобильный оператор «Северо-Запад»")));
    dialog->setHelpId(160);
    dialog->setButtonVisible(false);
    dialog->setLeftButtonText(tip("Retry payment"));
    dialog->setRightButtonText(tip("Refund money"));

    auto *list = new PaymentFieldListView;
    list->setObjectName("PaymentTooltip");
    auto *layout = new SmartLayout(2);
    layout->setContentsMargins(10, 10, 10, 10);
    // The rows below go straight into this layout instead of through addFieldView(), which the
    // payment scene uses.
    list->setExternalLayout(layout);
    layout->addWidgetAtNextPos(labelRow(demoText("Phone number", "Номер телефона"), "9161234567"));
    layout->addWidgetAtNextPos(labelRow(demoText("Full name", "ФИО"), demoText("Ivanov Ivan Ivanovich", "Иванов Иван Иванович")));
    layout->addWidgetAtNextPos(labelRow(demoText("Region", "Регион"), demoText("Moscow", "Москва")));
    layout->addSeparator();
    layout->addWidgetAtNextPos(labelRow(tip("Amount"), money(1020)));
    // The three sums are literals and have to add up by hand: 1020 less the commission of 20 gives
    // 1000.
    layout->addWidgetAtNextPos(labelRow(tip("To pay"), money(1000)));
    layout->addWidgetAtNextPos(labelRow(tip("Commission"), money(20)));
    // As the payment details show a status: the group's colour, and its name for the skins' colour.
    LabelFieldView *status = labelRow(tip("Status"), tip("In error"), "#e8154c");
    status->setProperty("paymentStatus", "inError");
    layout->addWidgetAtNextPos(status);
    layout->addWidgetAtNewRow(labelRow(tip("Error message"), demoText("The subscriber's number is not served by this operator",
                                                                      "Номер абонента не обслуживается этим оператором")),
                              true);
    layout->addSeparator();
    // A fixed moment instead of the current time keeps the picture the same from run to run.
    layout->addWidgetAtNextPos(
        labelRow(tip("Post date"), Utillity::dateTimeToString(QDateTime(QDate(2026, 12, 17), QTime(14, 5)))));
    layout->addWidgetAtNextPos(labelRow(tip("Numb. transaction"), "10452377"));
    layout->addWidgetAtNextPos(labelRow(tip("User"), demoText("Petrova A. (12)", "Петрова А. (12)")));
    auto *comment = new LineEditFieldView;
    comment->setCaption(tip("Comment"));
    comment->lineEdit()->setText(demoText("called back at 14:30", "перезвонили в 14:30"));
    layout->addWidgetAtNextPos(comment);
    dialog->setContentWidget(list, false);
    return dialog;
});

} // namespace
