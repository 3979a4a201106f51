/*
 * Builds a payment search that carries only the criteria given. getXML and getSign apply the same
 * tests in the same order, so a new criterion has to be added to both at the same place.
 */
#include "getpaymentscommand.h"

namespace {

// The ISO text of the constructor's default date, QDate(1000, 1, 1).
const QString NoDate = QStringLiteral("1000-01-01");

} // namespace

QDomElement GetPaymentsCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("payments"));
    const QString dateText = date.toString(Qt::ISODate);
    if (!field.isEmpty())
        element.setAttribute(QStringLiteral("field"), field);
    if (dateText != NoDate)
        element.setAttribute(QStringLiteral("date"), dateText);
    if (from != -1)
        element.setAttribute(QStringLiteral("from"), QString::number(from));
    if (limit != -1)
        element.setAttribute(QStringLiteral("limit"), QString::number(limit));
    return element;
}

// Values are joined without separators: field "100", no date, from 0 and limit 20 give
// "Payments100020".
QString GetPaymentsCommand::getSign()
{
    QString share = QStringLiteral("Payments");
    const QString dateText = date.toString(Qt::ISODate);
    if (!field.isEmpty())
        share += field;
    if (dateText != NoDate)
        share += dateText;
    if (from != -1)
        share += QString::number(from);
    if (limit != -1)
        share += QString::number(limit);
    return share;
}
