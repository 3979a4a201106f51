// The host side of the payment schemes as the main window plays it: a scheme object per plug-in
// name, taken from the registry or loaded through the plug-in loader and registered there; the
// operator, currency and provider handed over; its signals connected; start, repeat and duplicate.
// What it hears is recorded: receipts, finishes (with their time), widgets shown. The widget a
// flow shows is put on screen (offscreen platform) in place of the one before.
#pragma once

#include "abstractpaymentprocess.h"
#include "printablepaymentreceipt.h"
#include "provider.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <QWidget>

class SchemeHost : public QObject
{
    Q_OBJECT
public:
    struct Finish
    {
        bool ok = false;
        qint64 atMs = 0; // since the host was made
    };

    // Registers the plug-ins of the folders (the build's "plugins" folder and test folders).
    SchemeHost(const QStringList &pluginFolders, qint32 userId, int currencyId);
    ~SchemeHost() override;

    // The scheme object of that plug-in name, prepared for the provider and started.
    QSharedPointer<AbstractPaymentProcess> createProcess(const QString &name, const Provider &provider);
    // A stored payment read back from the store, repeated or duplicated by its first scheme.
    bool retryPayment(qlonglong ptId, qint32 userId);
    bool duplicatePayment(qlonglong ptId, qint32 userId);

    QWidget *currentWidget() const { return m_current; }
    bool lastStart() const { return m_lastStart; }
    QList<PrintablePaymentReceipt> receipts;
    // Finishes of the flows the host started; those of sub-processes apart.
    QList<Finish> finishes;
    QList<Finish> subFinishes;
    QStringList subProcesses;
    int widgetsShown = 0;
    QElapsedTimer clock;

public slots:
    void onProcessFinished(bool ok);
    void onCreateSubProcess(QString name);
    void onShowProcessWidget();
    void onPrintReceipt(PrintablePaymentReceipt receipt);

private:
    QSharedPointer<UserFlow> flow(const QString &name);
    QSharedPointer<AbstractPaymentProcess> prepare(const QString &name, const Provider &provider);
    Provider storedProvider(qlonglong ptId, qint32 userId, Payment &payment);

    qint32 m_userId;
    int m_currencyId;
    bool m_lastStart = false;
    QPointer<QWidget> m_current;
    QList<QObject *> m_subFlows;
};
