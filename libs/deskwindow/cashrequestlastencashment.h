// The cash service's last known encashment: "LastEncashment" -> "LastEncashmentResult"
// (ServerId, ClientId and the largest and smallest payment id it covered).
#pragma once

#include "abstractcashrequest.h"

class DESKWINDOW_EXPORT CashRequestLastEncashment : public AbstractCashRequest
{
    Q_OBJECT
public:
    explicit CashRequestLastEncashment(QObject *parent = nullptr);

    QDomElement getParamsXml(QDomDocument &doc) override;
    bool parseReply(QDomNode &node) override;

    qint32 serverId() const { return m_serverId; }
    qint32 clientId() const { return m_clientId; }
    qint32 maxPtId() const { return m_maxPtId; }
    qint32 minPtId() const { return m_minPtId; }

private:
    qint32 m_serverId = 0;
    qint32 m_clientId = 0;
    qint32 m_maxPtId = 0;
    qint32 m_minPtId = 0;
};
