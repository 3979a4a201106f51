/*
 * Turns an encashment into an XML request and takes the two ids of the reply. The setters have to
 * run before getParamsXml(), since a number that was not set stays at its default of 0; the post
 * date can come from the constructor only.
 */
#include "cashrequestencashmentreport.h"

CashRequestEncashmentReport::CashRequestEncashmentReport(QObject *parent, const QDateTime &postDate)
    : AbstractCashRequest(parent), m_postDate(postDate)
{
    command().type = CommandType::EncashmentReport;
    command().who = QString::fromLatin1(staticMetaObject.className());
}

QDomElement CashRequestEncashmentReport::getParamsXml(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("EncashmentReport"));
    element.setAttribute(QStringLiteral("Id"), QString::number(m_id));
    element.setAttribute(QStringLiteral("MinIncomingId"), QString::number(m_minIncomingId));
    element.setAttribute(QStringLiteral("MaxIncomingId"), QString::number(m_maxIncomingId));
    element.setAttribute(QStringLiteral("PostDate"), dateText(m_postDate));
    element.setAttribute(QStringLiteral("Amount"), amountText(m_amount));
    element.setAttribute(QStringLiteral("Commission"), amountText(m_commission));
    return element;
}

// QDom gives no promise about the order of attributes, so it is spelled out here; an attribute
// added to getParamsXml() belongs in this list too.
QStringList CashRequestEncashmentReport::attributeOrder() const
{
    return {QStringLiteral("Id"),       QStringLiteral("MinIncomingId"), QStringLiteral("MaxIncomingId"),
            QStringLiteral("PostDate"), QStringLiteral("Amount"),        QStringLiteral("Commission")};
}

bool CashRequestEncashmentReport::parseReply(QDomNode &node)
{
    return readResult(node, QStringLiteral("EncashmentReportResult"),
                      {{"ServerId", &m_serverId}, {"ClientId", &m_clientId}});
}
