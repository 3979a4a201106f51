// Reports a new cash-in to the cash service: "CashInReport" (Id, PostDate, Amount) ->
// "CashInReportResult" (ServerId, ClientId). The inspector travels with it for the sender only.
#pragma once

#include "abstractcashrequest.h"

#include <QDateTime>

class DESKWINDOW_EXPORT CashRequestCashinReport : public AbstractCashRequest
{
    Q_OBJECT
public:
    // postDate: the moment of creation unless given (tests).
    explicit CashRequestCashinReport(QObject *parent = nullptr,
                                     const QDateTime &postDate = QDateTime::currentDateTime());

    QDomElement getParamsXml(QDomDocument &doc) override;
    bool parseReply(QDomNode &node) override;
    QStringList attributeOrder() const override;

    qint32 id() const { return m_id; }
    void setId(qint32 id) { m_id = id; }
    QDateTime postDate() const { return m_postDate; }
    double amount() const { return m_amount; }
    void setAmount(double amount) { m_amount = amount; }
    QString inspector() const { return m_inspector; }
    void setInspector(const QString &inspector) { m_inspector = inspector; }
    qint32 clientId() const { return m_clientId; }
    qint32 serverId() const { return m_serverId; }

private:
    qint32 m_id = 0;
    QDateTime m_postDate;
    double m_amount = 0.0;
    QString m_inspector;
    qint32 m_clientId = 0;
    qint32 m_serverId = 0;
};
