// A gateway handler for the flow tests: it sends nothing and only carries the handler's signals,
// which the flows emit on it and the tests listen to.
#pragma once

#include "abstracthandler.h"

class RecordingHandler : public AbstractHandler
{
    Q_OBJECT
public:
    void setObjects() override {}
    void checkWork() override {}
    void checkBalance() override {}
    void setActiveUser(UserInfo *, bool) override {}
    void doCommand(Command &) override {}
    bool sendCommand(Command &) override { return false; }
    void verifyDisposableCode(QString) override {}
    void requestDisposableCode() override {}
    void parseReply(Command &, QString, qlonglong, bool) override {}
    void timerMainFunc() override {}
    void timerBalanceFunc() override {}
    void checkConfigTask() override {}
};
