/*
 * Asks for the report of one date and uses dateText for both the attribute and the sign text, so
 * the two agree.
 */
#include "paymentreportcommand.h"

#include "utillity.h"

QString PaymentReportCommand::dateText() const
{
    // A null date gives an empty text, which leaves just the time zone.
    return date.toString(QStringLiteral("yyyy-MM-dd")) + Utillity::getTimeZone();
}

QDomElement PaymentReportCommand::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("report"));
    element.setAttribute(QStringLiteral("date"), dateText());
    element.setAttribute(QStringLiteral("details"), QStringLiteral("provider"));
    return element;
}

QString PaymentReportCommand::getSign()
{
    return QStringLiteral("Report") + dateText() + QStringLiteral("provider");
}
