// Interface of the HTTP transport, reached through the registry under "httpmanager". Callers queue
// requests for a command; every finished request is broadcast with queryReplyRecived, and each
// listener picks its own replies by the command it gets back.
#pragma once

#include "command.h"
#include "common_global.h"

#include <QObject>
#include <QString>

class COMMON_EXPORT AbstractHttpManager : public QObject
{
    Q_OBJECT
public:
    explicit AbstractHttpManager(QObject *parent = nullptr) : QObject(parent) {}
    ~AbstractHttpManager() override = default;

    virtual QString getVersion() = 0;
    // Runs one send round at once, as the queue timer does.
    virtual void sendNow() = 0;

public slots:
    virtual void SendPostQuery(Command &aCommand, QString url, QString body) = 0;
    virtual void SendGetQuery(Command &aCommand, QString url) = 0;
    // Forgets every request, waiting or in flight; late replies are dropped.
    virtual void clearQueueReply() = 0;
    virtual void setProxy(bool useProxy, const QString &pHost, const int &pPort,
                          const QString &pUser, const QString &pPwd) = 0;

signals:
    // The command refers to the transport's copy, valid only while the signal is delivered.
    void queryReplyRecived(Command &aCommand, QString aReply, qlonglong requestId, bool hasError);
};
