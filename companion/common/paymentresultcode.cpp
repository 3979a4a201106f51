/*
 * Converts payment result codes to and from key names and numbers, and finds their texts. The
 * conversions go through MetaEnumHelper and the registered keys, while the two text methods hand
 * the table below to CodeText. An unknown name or number becomes UnknownError.
 */
#include "paymentresultcode.h"

#include "codetext.h"
#include "metaenumhelper.h"

namespace {

// One row for each code, in the order of the enumeration: the code, its Russian text and its
// English source text. QT_TRANSLATE_NOOP only marks the English text for translation and leaves it
// unchanged. A new code needs a row here too, as the compiler does not compare the two lists.
const CodeText texts[] = {
    {PaymentResultCode::Success, "Платеж успешно обработан XML сервисом",
     QT_TRANSLATE_NOOP("PaymentResultCode", "Payment was successful XML service")},
    {PaymentResultCode::ProviderNotExistsOrLock, "Провайдер не существует или недоступен дилеру",
     QT_TRANSLATE_NOOP("PaymentResultCode", "The provider does not exist or is unavailable dealer")},
    {PaymentResultCode::ProviderNotActive, "Провайдер временно не активен",
     QT_TRANSLATE_NOOP("PaymentResultCode", "Service temporarily not active")},
    {PaymentResultCode::AmountMinError, "Сумма платежа меньше минимальной для данного провайдера",
     QT_TRANSLATE_NOOP("PaymentResultCode", "Amount is less than the minimum for this provider")},
    {PaymentResultCode::DealerBalanceLimit, "У дилера недостаточно средств для проведения платежа",
     QT_TRANSLATE_NOOP("PaymentResultCode", "The dealer is not enough money to make a payment")},
    {PaymentResultCode::FieldsError, "Неверно указаны платежные поля платежа",
     QT_TRANSLATE_NOOP("PaymentResultCode", "Incorrect payment field of payment")},
    {PaymentResultCode::RequiredFieldsError, "Указаны не все обязательные платежные поля",
     QT_TRANSLATE_NOOP("PaymentResultCode", "Are entered not all mandatory fields payment")},
    {PaymentResultCode::PaymentNotFound, "Платеж с указанным идентификатором не найден",
     QT_TRANSLATE_NOOP("PaymentResultCode", "Payment with the specified ID was not found")},
    {PaymentResultCode::PaymentNotCheck, "Оплата платежа невозможна, т.к. не выполнен шаг проверки",
     QT_TRANSLATE_NOOP("PaymentResultCode",
                       "Payment payment is not possible, because not completed step validation")},
    {PaymentResultCode::InternalError, "Внутренняя ошибка XML сервиса",
     QT_TRANSLATE_NOOP("PaymentResultCode", "Internal error XML service")},
    {PaymentResultCode::RequestError, "Запрос не выполнен или время ожидания истекло",
     QT_TRANSLATE_NOOP("PaymentResultCode", "The request failed or timed out")},
    {PaymentResultCode::UnknownError, "Неизвестный результат платежа",
     QT_TRANSLATE_NOOP("PaymentResultCode", "Unknown payment result")},
};

} // namespace

QString PaymentResultCode::getCodeName(CodeId code)
{
    return MetaEnumHelper::keyName(code);
}

// The comparison is case-sensitive: "Success" gives 0, but "success" gives UnknownError.
PaymentResultCode::CodeId PaymentResultCode::getCodeId(const QString &key)
{
    return MetaEnumHelper::keyValue<CodeId>(key);
}

PaymentResultCode::CodeId PaymentResultCode::fromNumber(int number)
{
    // A number with a key passes unchanged, so 7 stays PaymentNotFound; 12 has no key and becomes
    // UnknownError (11).
    return MetaEnumHelper::validValue<CodeId>(number);
}

PaymentResultCode::CodeId PaymentResultCode::lastCode()
{
    // Follows the declaration order, so a code added after UnknownError would take over as the
    // fallback.
    return MetaEnumHelper::lastValue<CodeId>();
}

QList<PaymentResultCode::CodeId> PaymentResultCode::codes()
{
    return MetaEnumHelper::values<CodeId>();
}

QString PaymentResultCode::getCodeDescription(CodeId code)
{
    // The context name must stay the same as in the table's translation marks.
    return CodeText::description("PaymentResultCode", texts, code);
}

QString PaymentResultCode::getCodeText(CodeId code, const QString &language)
{
    return CodeText::text(texts, code, language);
}
