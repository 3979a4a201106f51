// One cash-in: who brought how much, when, and the cash service's id of it.
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

struct CashRefillInfo
{
    QString inspector;
    QDateTime postDate;
    int userId = 0;
    double amount = 0.0;
    int id = 0;
    qlonglong serverId = 0;
};

Q_DECLARE_METATYPE(CashRefillInfo)
