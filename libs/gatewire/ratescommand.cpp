/*
 * Writes an empty rates element and contributes one fixed word to the signature.
 */
#include "ratescommand.h"

QDomElement RatesCommand::getXML(QDomDocument &doc)
{
    return doc.createElement(QStringLiteral("rates"));
}

QString RatesCommand::getSign()
{
    return QStringLiteral("Rates");
}
