/*
 * Converts payment states to and from key names and numbers, and finds their texts. Names and
 * numbers go through MetaEnumHelper, which reads the registered keys; the table below serves only
 * the two text methods. Whatever matches no key becomes PsNone, so a caller cannot tell an unknown
 * name from a real "PsNone".
 */
#include "paymentstatecode.h"

#include "codetext.h"
#include "metaenumhelper.h"

namespace {

// Holds a row for each state, from PsInputData to PsNone, with the Russian text before the English
// source text. A state added to the enumeration needs its own row, since the name and number
// conversions would work without one and not show the gap.
const CodeText texts[] = {
    {PaymentStateCode::PsInputData, "Платеж находится в процессе ввода данных",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Payment is in the process of data entry")},
    {PaymentStateCode::PsPrepared, "Платеж оплачен и готов к отправке на сервер",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Payment is paid and ready to be sent to the server")},
    {PaymentStateCode::PsPayLater, "Платеж оплачен и отложен к отправке на сервер",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Paid and deferred payment to be sent to the server")},
    {PaymentStateCode::PsChecking, "Проверяется возможность оплаты платежа",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Checked the possibility of payment of payment")},
    {PaymentStateCode::PsCheckError, "Ошибка при проверке возможности проведения платежа",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Error checking the possibility of payment")},
    {PaymentStateCode::PsChecked, "Платеж проверен. Возможна оплата",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Payment is verified. Payment is possible")},
    {PaymentStateCode::PsPaying, "Платеж проходит оплату",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Payment is paying")},
    {PaymentStateCode::PsPayError, "Платеж не прошел оплату",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Error in payment payment")},
    {PaymentStateCode::PsOk, "Платеж успешно прошел оплату",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Payment has been successfully paid")},
    {PaymentStateCode::PsStatus, "Необходима проверка статуса по платежу",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Need to check the status of the payment")},
    {PaymentStateCode::PsStatusChecking, "Производится проверка статуса по платежу внешней платежной системой",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Checks the status of the payment of external payment system")},
    {PaymentStateCode::PsCanceled, "Платеж был отменен дилером",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Payment has been canceled Dealer")},
    {PaymentStateCode::PsDeleted, "Платеж был удален оператором",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Payment has been removed by the operator")},
    {PaymentStateCode::PsRefunded, "Платеж возвращен клиенту",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Payment has been refunded")},
    {PaymentStateCode::PsNone, "Неизвестное состояние платежа",
     QT_TRANSLATE_NOOP("PaymentStateCode", "Unknown state payment")},
};

} // namespace

QString PaymentStateCode::getCodeName(CodeId code)
{
    // A number cast to CodeId that has no key, such as 14, gives an empty name.
    return MetaEnumHelper::keyName(code);
}

PaymentStateCode::CodeId PaymentStateCode::getCodeId(const QString &key)
{
    return MetaEnumHelper::keyValue<CodeId>(key);
}

PaymentStateCode::CodeId PaymentStateCode::fromNumber(int number)
{
    // Negative input is not refused as such: -1 is a real key and stays PsInputData, while -2 has
    // none and becomes PsNone (13).
    return MetaEnumHelper::validValue<CodeId>(number);
}

PaymentStateCode::CodeId PaymentStateCode::lastCode()
{
    return MetaEnumHelper::lastValue<CodeId>();
}

QList<PaymentStateCode::CodeId> PaymentStateCode::codes()
{
    // The list starts with PsInputData (-1), so a position is one higher than the state's number:
    // PsOk (7) stands at index 8.
    return MetaEnumHelper::values<CodeId>();
}

QString PaymentStateCode::getCodeDescription(CodeId code)
{
    // Uses the same context name as the marks in the table; change both together.
    return CodeText::description("PaymentStateCode", texts, code);
}

QString PaymentStateCode::getCodeText(CodeId code, const QString &language)
{
    return CodeText::text(texts, code, language);
}
