// Stand-ins the scheme scenes share: a handler that answers each command with a scripted reply,
// and a drawn camera picture of a person or of a document.
#pragma once

#include "abstracthandler.h"

#include <QHash>
#include <QImage>
#include <QString>

// Answers each command with the reply element scripted for its type; none scripted, no answer.
class SceneHandler : public AbstractHandler
{
public:
    QHash<int, QString> replies;

    void setObjects() override {}
    void checkWork() override {}
    void checkBalance() override {}
    void setActiveUser(UserInfo *, bool) override {}
    bool sendCommand(Command &) override { return true; }
    void verifyDisposableCode(QString) override {}
    void requestDisposableCode() override {}
    void parseReply(Command &, QString, qlonglong, bool) override {}
    void timerMainFunc() override {}
    void timerBalanceFunc() override {}
    void checkConfigTask() override {}

    void doCommand(Command &command) override;
};

// A 640 x 480 picture: a person before a wall, or a document on it.
QImage sceneFrame(bool person);
