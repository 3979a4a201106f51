/*
 * Asks for the last cash-in with an empty LastCashin element, as the question needs no parameters,
 * and has readResult() put the reply's two ids into the object's fields.
 */
#include "cashrequestlastcashin.h"

CashRequestLastCashin::CashRequestLastCashin(QObject *parent) : AbstractCashRequest(parent)
{
    command().type = CommandType::LastCashin;
    command().who = QString::fromLatin1(staticMetaObject.className());
}

QDomElement CashRequestLastCashin::getParamsXml(QDomDocument &doc)
{
    return doc.createElement(QStringLiteral("LastCashin"));
}

bool CashRequestLastCashin::parseReply(QDomNode &node)
{
    return readResult(node, QStringLiteral("LastCashinResult"),
                      {{"ServerId", &m_serverId}, {"ClientId", &m_clientId}});
}
