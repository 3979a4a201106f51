/*
 * Builds the request that reports one cash-in and reads the service's reply: the constructor marks
 * the command with its type and class name, getParamsXml() writes the fields, and parseReply() has
 * readResult() work on m_serverId and m_clientId.
 */
#include "cashrequestcashinreport.h"

CashRequestCashinReport::CashRequestCashinReport(QObject *parent, const QDateTime &postDate)
    : AbstractCashRequest(parent), m_postDate(postDate)
{
    command().type = CommandType::CashinReport;
    command().who = QString::fromLatin1(staticMetaObject.className());
}

QDomElement CashRequestCashinReport::getParamsXml(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("CashInReport"));
    element.setAttribute(QStringLiteral("Id"), QString::number(m_id));
    element.setAttribute(QStringLiteral("PostDate"), dateText(m_postDate));
    element.setAttribute(QStringLiteral("Amount"), amountText(m_amount));
    return element;
}

// Repeats the names set in getParamsXml(), as QDom does not keep attributes in the order they were
// set.
QStringList CashRequestCashinReport::attributeOrder() const
{
    return {QStringLiteral("Id"), QStringLiteral("PostDate"), QStringLiteral("Amount")};
}

bool CashRequestCashinReport::parseReply(QDomNode &node)
{
    return readResult(node, QStringLiteral("CashInReportResult"),
                      {{"ServerId", &m_serverId}, {"ClientId", &m_clientId}});
}
