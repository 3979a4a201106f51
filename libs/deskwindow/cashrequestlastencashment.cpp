/*
 * Asks for the last encashment with an element that has no attributes and hands readResult() four
 * fields for the reply: the two ids and the ends of the payment id range, each 0 until filled.
 */
#include "cashrequestlastencashment.h"

CashRequestLastEncashment::CashRequestLastEncashment(QObject *parent) : AbstractCashRequest(parent)
{
    command().type = CommandType::LastEncashment;
    command().who = QString::fromLatin1(staticMetaObject.className());
}

QDomElement CashRequestLastEncashment::getParamsXml(QDomDocument &doc)
{
    return doc.createElement(QStringLiteral("LastEncashment"));
}

bool CashRequestLastEncashment::parseReply(QDomNode &node)
{
    return readResult(node, QStringLiteral("LastEncashmentResult"),
                      {{"ServerId", &m_serverId},
                       {"ClientId", &m_clientId},
                       {"MaxPtId", &m_maxPtId},
                       {"MinPtId", &m_minPtId}});
}
