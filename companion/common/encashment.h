// An encashment, stored or about to be made: period, amounts, commission and the id ranges it covers.
#pragma once

#include "statistic.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

struct Encashment
{
    Statistic statistic;
    double otherUsersAmount = 0.0;
    double amount = 0.0;
    double commission = 0.0;
    int ecId = 0;
    QDateTime startDate;
    QDateTime postDate;
    QString inspector;
    int userId = 0;
    qlonglong startCBop = 0;
    qlonglong endCBop = 0;
    qlonglong minPtId = 0;
    qlonglong maxPtId = 0;
    int minOperationId = 0;
    int maxOperationId = 0;
    qlonglong serverEcId = 0;
};

Q_DECLARE_METATYPE(Encashment)
