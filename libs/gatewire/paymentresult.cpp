/*
 * Leaves the reading of the result element to the shared reader and prints what it filled in.
 */
#include "paymentresult.h"

#include "metaenumhelper.h"
#include "xmlreading.h"

PaymentResult::PaymentResult()
    : code(PaymentResultCode::UnknownError)
    , fatal(true)
{
}

bool PaymentResult::init(QDomNode node)
{
    // No member is reset here: on reuse, the reader is handed the values left by the earlier call.
    return readResultElement(node, code, fatal, description);
}

QString PaymentResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* PaymentResultTag *>\n")
            + prefix + QStringLiteral("\tcode='%1' fatal='%2' decript='%3'\n")
                  .arg(MetaEnumHelper::keyName(code),
                       fatal ? QStringLiteral("true") : QStringLiteral("false"), description);
}
