// Reports a new encashment to the cash service: "EncashmentReport" (Id, MinIncomingId,
// MaxIncomingId, PostDate, Amount, Commission) -> "EncashmentReportResult" (ServerId, ClientId).
#pragma once

#include "abstractcashrequest.h"

#include <QDateTime>

// Carries the data of one encashment to the service and the two ids that come back. Set the
// numbers first, then let getParamsXml() write them; clientId() and serverId() stay 0 until
// parseReply() has filled them.
class DESKWINDOW_EXPORT CashRequestEncashmentReport : public AbstractCashRequest
{
    Q_OBJECT
public:
    // postDate: the moment of creation unless given (tests).
    explicit CashRequestEncashmentReport(QObject *parent = nullptr,
                                         const QDateTime &postDate = QDateTime::currentDateTime());

    QDomElement getParamsXml(QDomDocument &doc) override;
    bool parseReply(QDomNode &node) override;
    QStringList attributeOrder() const override;

    qint32 id() const { return m_id; }
    void setId(qint32 id) { m_id = id; }
    // Sent exactly as set, with no comparison against the maximum, so the caller has to pass a
    // matching pair.
    qint32 minIncomingId() const { return m_minIncomingId; }
    void setMinIncomingId(qint32 id) { m_minIncomingId = id; }
    qint32 maxIncomingId() const { return m_maxIncomingId; }
    void setMaxIncomingId(qint32 id) { m_maxIncomingId = id; }
    // Has no setter: the moment is fixed when the request is created, so a later send still
    // carries it.
    QDateTime postDate() const { return m_postDate; }
    double amount() const { return m_amount; }
    void setAmount(double amount) { m_amount = amount; }
    double commission() const { return m_commission; }
    void setCommission(double commission) { m_commission = commission; }
    // Stays on the request object: getParamsXml() does not write it to the XML.
    QString inspector() const { return m_inspector; }
    void setInspector(const QString &inspector) { m_inspector = inspector; }
    qint32 clientId() const { return m_clientId; }
    qint32 serverId() const { return m_serverId; }

private:
    qint32 m_id = 0;
    qint32 m_minIncomingId = 0;
    qint32 m_maxIncomingId = 0;
    QDateTime m_postDate;
    double m_amount = 0.0;
    double m_commission = 0.0;
    QString m_inspector;
    qint32 m_clientId = 0;
    qint32 m_serverId = 0;
};
