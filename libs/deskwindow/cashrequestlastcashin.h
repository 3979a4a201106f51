// The cash service's last known cash-in: "LastCashin" -> "LastCashinResult" (ServerId, ClientId).
#pragma once

#include "abstractcashrequest.h"

// A question without parameters, so there are no setters: the two ids are 0 after construction and
// hold an answer only once parseReply() has succeeded.
class DESKWINDOW_EXPORT CashRequestLastCashin : public AbstractCashRequest
{
    Q_OBJECT
public:
    explicit CashRequestLastCashin(QObject *parent = nullptr);

    QDomElement getParamsXml(QDomDocument &doc) override;
    bool parseReply(QDomNode &node) override;

    qint32 serverId() const { return m_serverId; }
    qint32 clientId() const { return m_clientId; }

private:
    qint32 m_serverId = 0;
    qint32 m_clientId = 0;
};
