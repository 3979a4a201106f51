/*
 * Translates the "code" attribute of the answer into an enum value by its key name, and prints the
 * value as that key again.
 */
#include "disposablecoderesult.h"

#include "metaenumhelper.h"
#include "xmlreading.h"

#include <QDomElement>

DisposableCodeResult::~DisposableCodeResult() = default;

bool DisposableCodeResult::init(QDomNode const &node)
{
    // Reset before the name check, so that a foreign element leaves NoAnswer and not an earlier
    // code.
    code = DisposableCodeResultCode::NoAnswer;
    if (!isElementNamed(node, QLatin1String("disposablecode")))
        return false;
    // A missing attribute reads as an empty text, that is as the last key.
    code = MetaEnumHelper::keyValue<DisposableCodeResultCode::CodeId>(
                node.toElement().attribute(QStringLiteral("code")));
    return true;
}

QString DisposableCodeResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* DisposableCodeResult *>\n")
            + prefix + QStringLiteral("\tresult code='") + MetaEnumHelper::keyName(code)
            + QStringLiteral("'\n");
}
