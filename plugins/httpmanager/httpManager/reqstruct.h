// One request of the HTTP transport's queue, owned by the queue until its reply is handled.
#pragma once

#include "command.h"

#include <QString>

class QNetworkReply;

struct ReqStruct
{
    Command command;                 // the caller's command, copied; the reply signal refers to it
    int reqId = 0;                   // 0 while queued, the request id once sent
    QString body;                    // empty for GET
    QNetworkReply *reply = nullptr;  // the pending reply; how a reply finds its request
    QString url;
    int state = 0;                   // 0 waiting, 1 sent, 2 answered, 3 failed
    int isGet = 0;                   // 0 POST, 1 GET
};
