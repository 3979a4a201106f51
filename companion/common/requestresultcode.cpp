/*
 * Translates request result codes between number, key name and text. The name and number
 * conversions go through MetaEnumHelper, which works on the enum itself, so no second list of
 * names is kept here. The texts come from one table that two lookups share: getCodeDescription
 * serves the interface language, getCodeText a language given by the caller. A new code therefore
 * needs an enumerator in the header and a row in this table.
 */
#include "requestresultcode.h"

#include "codetext.h"
#include "metaenumhelper.h"

namespace {

// One row per enumerator: the code, the Russian text and the English text. The Russian text is a
// plain literal. QT_TRANSLATE_NOOP leaves the English literal as it is and only marks it for the
// translation tools, so the actual translation happens at lookup. Editing an English text also
// changes the key its translations are found under.
const CodeText texts[] = {
    {RequestResultCode::Success, "Запрос был успешно обработан XML шлюзом",
     QT_TRANSLATE_NOOP("RequestResultCode", "The request was successfully processed XML gateway")},
    {RequestResultCode::NotPostRequest, "Не POST запрос, XML шлюз проигнорировал запрос",
     QT_TRANSLATE_NOOP("RequestResultCode", "Do not POST request, XML gateway ignored the request")},
    {RequestResultCode::XmlParseError, "Ошибка при получении XML документа из POST содержимого",
     QT_TRANSLATE_NOOP("RequestResultCode", "Error parse XML document from the POST content")},
    {RequestResultCode::XmlSchemaError, "Ошибка в схеме XML документа",
     QT_TRANSLATE_NOOP("RequestResultCode", "Error in the XML document schema")},
    {RequestResultCode::ManyRequest, "Превышен лимит запросов с одного ip адреса или для одного дилера",
     QT_TRANSLATE_NOOP("RequestResultCode",
                       "Exceeded the limit of requests from a single ip address or by a dealer")},
    {RequestResultCode::AuthError, "Ошибка аутентификации оператора",
     QT_TRANSLATE_NOOP("RequestResultCode", "Authentication failed operator")},
    {RequestResultCode::DealerLock, "Дилер оператора заблокирован",
     QT_TRANSLATE_NOOP("RequestResultCode", "Dealer operator blocked")},
    {RequestResultCode::DisposableCodeRequired, "Требуется одноразовый пароль",
     QT_TRANSLATE_NOOP("RequestResultCode", "A one-time password is required")},
    {RequestResultCode::NoResponse, "Нет ответа от XML шлюза или ответ не удалось прочитать",
     QT_TRANSLATE_NOOP("RequestResultCode", "No response from the XML gateway or the response is unreadable")},
    {RequestResultCode::InternalError, "Внутренняя ошибка XML шлюза",
     QT_TRANSLATE_NOOP("RequestResultCode", "Internal error XML Gateway")},
    {RequestResultCode::XmlLock, "Запрещена работа через XML шлюз",
     QT_TRANSLATE_NOOP("RequestResultCode", "Do not operate through the XML Gateway")},
    {RequestResultCode::UserLock, "Оператор заблокирован",
     QT_TRANSLATE_NOOP("RequestResultCode", "The operator is locked")},
    {RequestResultCode::SignTypeError, "Используется неправильный тип подписи",
     QT_TRANSLATE_NOOP("RequestResultCode", "The wrong type of signature")},
    {RequestResultCode::OpenKeyError, "Ошибка при получении открытого ключа",
     QT_TRANSLATE_NOOP("RequestResultCode", "Error retrieving public key")},
    {RequestResultCode::EdsError, "Ошибка ЭЦП", QT_TRANSLATE_NOOP("RequestResultCode", "Error signature")},
    {RequestResultCode::IPError, "Запрос был совершен с неразрешенного IP адреса",
     QT_TRANSLATE_NOOP("RequestResultCode", "A request was made to the unresolved IP addresses")},
    {RequestResultCode::CertificationError, "Клиентский сертификат не соответствует выданному дилеру",
     QT_TRANSLATE_NOOP("RequestResultCode", "Client certificate does not match the authorized dealer")},
    {RequestResultCode::CertificationRequired, "Требуется клиентский сертификат",
     QT_TRANSLATE_NOOP("RequestResultCode", "Requires a client certificate")},
    {RequestResultCode::UnknownError, "Неизвестная ошибка запроса",
     QT_TRANSLATE_NOOP("RequestResultCode", "Unknown request error")},
};

} // namespace

QString RequestResultCode::getCodeName(CodeId code)
{
    // The name is the enumerator's own spelling, so renaming an enumerator changes what is
    // exchanged with the gateway by name.
    return MetaEnumHelper::keyName(code);
}

RequestResultCode::CodeId RequestResultCode::getCodeId(const QString &key)
{
    // The spelling of the enumerators decides which keys are recognised; UnknownError is meant for
    // the names that are not.
    return MetaEnumHelper::keyValue<CodeId>(key);
}

RequestResultCode::CodeId RequestResultCode::fromNumber(int number)
{
    // Use this rather than a cast for numbers from outside: the enum's fixed underlying type lets
    // a cast hold a number that has no enumerator.
    return MetaEnumHelper::validValue<CodeId>(number);
}

RequestResultCode::CodeId RequestResultCode::lastCode()
{
    // Depends on the declaration order in the header, where UnknownError has to stay last.
    return MetaEnumHelper::lastValue<CodeId>();
}

QList<RequestResultCode::CodeId> RequestResultCode::codes()
{
    return MetaEnumHelper::values<CodeId>();
}

QString RequestResultCode::getCodeDescription(CodeId code)
{
    // The context string must equal the one in the table's QT_TRANSLATE_NOOP marks, otherwise the
    // translations are not found.
    return CodeText::description("RequestResultCode", texts, code);
}

QString RequestResultCode::getCodeText(CodeId code, const QString &language)
{
    return CodeText::text(texts, code, language);
}
