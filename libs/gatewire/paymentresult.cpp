#include "paymentresult.h"

#include "metaenumhelper.h"
#include "xmlreading.h"

#include <QDomElement>

PaymentResult::PaymentResult()
    : code(PaymentResultCode::UnknownError)
    , fatal(true)
{
}

bool PaymentResult::init(QDomNode node)
{
    description = QString();
    fatal = true;
    if (!isElementNamed(node, QLatin1String("result")))
        return false;
    const QDomElement element = node.toElement();
    description = element.text();
    const bool hasCode = element.hasAttribute(QStringLiteral("code"));
    const bool hasFatal = element.hasAttribute(QStringLiteral("fatal"));
    if (hasCode)
        code = MetaEnumHelper::keyValue<PaymentResultCode::CodeId>(element.attribute(QStringLiteral("code")));
    if (hasFatal)
        fatal = element.attribute(QStringLiteral("fatal")).toLower() == QLatin1String("true");
    return hasCode && hasFatal;
}

QString PaymentResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* PaymentResultTag *>\n")
            + prefix + QStringLiteral("\tcode='%1' fatal='%2' decript='%3'\n")
                  .arg(MetaEnumHelper::keyName(code),
                       fatal ? QStringLiteral("true") : QStringLiteral("false"), description);
}
