/*
 * Turns the request's options into attributes of a providers element.
 */
#include "providerscommand.h"

QDomElement ProvidersCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("providers"));
    // The two need flags and the country are written just when set, while img_type is sent in
    // either case, as 1 or 0.
    if (needRange)
        element.setAttribute(QStringLiteral("need_range"), QStringLiteral("true"));
    if (needCommission)
        element.setAttribute(QStringLiteral("need_commission"), QStringLiteral("true"));
    element.setAttribute(QStringLiteral("img_type"), imgType ? QStringLiteral("1") : QStringLiteral("0"));
    if (!country.isEmpty())
        element.setAttribute(QStringLiteral("country"), country);
    return element;
}

QString ProvidersCommand::getSign()
{
    // The options take no part in the sign text.
    return QStringLiteral("Providers");
}
