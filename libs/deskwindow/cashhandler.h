// Keeps the desk's cash numbering in step with the cash service and carries out the cash box's
// cash-in and encashment: each is reported to the service first and recorded in the store only
// once the service has accepted it. An operation it cannot send is refused at once with the reason
// (operationRefused), never left unanswered. One instance per process; GUI thread only.
#pragma once

#include "deskwindow_global.h"

#include <QObject>
#include <QString>

class DESKWINDOW_EXPORT CashHandler : public QObject
{
    Q_OBJECT
public:
    // Creates the handler on the first call; every call re-reads both last ids from the store.
    static CashHandler *instance();
    // The handler while a cash-in or encashment it sent waits for the service's answer, else null;
    // makes no handler. The program does not end meanwhile: the answer would not be recorded.
    static CashHandler *operationOut();

    void getLastIds();
    void doCashin(double amount, QString inspector);
    void doEncashment(QString inspector);
    int getLastCashinId() const { return m_lastCashinId; }
    int getLastEncashmentId() const { return m_lastEncashmentId; }
    // True from sending a cash-in or encashment report until its outcome; a second one is refused
    // meanwhile, so that an answer that comes late is never reported and recorded twice.
    bool operationInFlight() const { return m_inFlight; }
    // The amount the store booked for the last cash-in or encashment this handler recorded: the
    // one the service accepted.
    double getLastOperationAmount() const { return m_lastAmount; }

signals:
    void cashinComplete(bool isSuccess);
    void encashmentComplete(bool isSuccess);
    void initComplete(bool isSuccess);
    // Emitted instead of cashinComplete/encashmentComplete, at once, for an operation that is not
    // sent; the reason is for the operator.
    void operationRefused(const QString &reason);

public slots:
    void onLastCashinComplete(bool isSuccess);
    void onLastEncashmentComplete(bool isSuccess);
    void onEncashmentReportComplete(bool isSuccess);
    void onCashinReportComplete(bool isSuccess);

private:
    CashHandler();
    void refreshIds();
    // The operator's reason why a cash-in (or encashment) cannot be sent now; empty when it can.
    QString refusal(bool isCashin) const;
    bool refused(bool isCashin);
    void refuse(bool isCashin, const QString &reason);
    static QString unreadBox();

    qint32 m_lastCashinId = 0;
    qint32 m_lastEncashmentId = 0;
    // The service answered that the point has no cash-in (encashment) yet: the first one is number 1.
    bool m_noCashinAtService = false;
    bool m_noEncashmentAtService = false;
    bool m_inFlight = false;
    double m_lastAmount = 0.0;
};
