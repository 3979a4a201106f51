/*
 * Converts one-time code answers between key names and numbers, and gives each its text. Names and
 * numbers go through the enum's meta-object, while both text getters search the table below by
 * code.
 */
#include "disposablecoderesultcode.h"

#include "codetext.h"
#include "metaenumhelper.h"

namespace {

// Rows are found by their code, not their position, so their order is free, but a code without a
// row gets an empty text. QT_TRANSLATE_NOOP only marks the English literal for translation and
// leaves it unchanged.
const CodeText texts[] = {
    {DisposableCodeResultCode::Success, "Одноразовый пароль отправлен",
     QT_TRANSLATE_NOOP("DisposableCodeResultCode", "The one-time password has been sent")},
    {DisposableCodeResultCode::SendError, "Не удалось отправить одноразовый пароль",
     QT_TRANSLATE_NOOP("DisposableCodeResultCode", "The one-time password could not be sent")},
    {DisposableCodeResultCode::LimitExceeded, "Превышен лимит запросов одноразового пароля",
     QT_TRANSLATE_NOOP("DisposableCodeResultCode", "Too many one-time password requests")},
    {DisposableCodeResultCode::NoAnswer, "Не получен ответ на запрос одноразового пароля",
     QT_TRANSLATE_NOOP("DisposableCodeResultCode", "No answer to the one-time password request")},
    {DisposableCodeResultCode::UnknownError, "Неизвестная ошибка одноразового пароля",
     QT_TRANSLATE_NOOP("DisposableCodeResultCode", "Unknown one-time password error")},
};

} // namespace

QString DisposableCodeResultCode::getCodeName(CodeId code)
{
    return MetaEnumHelper::keyName(code);
}

DisposableCodeResultCode::CodeId DisposableCodeResultCode::getCodeId(const QString &key)
{
    return MetaEnumHelper::keyValue<CodeId>(key);
}

DisposableCodeResultCode::CodeId DisposableCodeResultCode::fromNumber(int number)
{
    return MetaEnumHelper::validValue<CodeId>(number);
}

DisposableCodeResultCode::CodeId DisposableCodeResultCode::lastCode()
{
    return MetaEnumHelper::lastValue<CodeId>();
}

QList<DisposableCodeResultCode::CodeId> DisposableCodeResultCode::codes()
{
    return MetaEnumHelper::values<CodeId>();
}

QString DisposableCodeResultCode::getCodeDescription(CodeId code)
{
    // The context must equal the one in the table's macros, or no translation is found and the
    // English text comes back.
    return CodeText::description("DisposableCodeResultCode", texts, code);
}

QString DisposableCodeResultCode::getCodeText(CodeId code, const QString &language)
{
    // Reads the stored text directly, so the installed translator has no effect here.
    return CodeText::text(texts, code, language);
}
