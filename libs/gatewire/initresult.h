// The operator's data returned at sign-in: the "init" element.
#pragma once

#include "abstractresponseresult.h"
#include "balanceresult.h"

#include <QString>

class GATEWIRE_EXPORT InitResult : public AbstractResponseResult
{
public:
    InitResult() {}
    ~InitResult() override;

    // Reads every child; true unless some required attribute or the balance was missing.
    bool init(QDomNode const &node) override;
    QString print(QString prefix) override;

    BalanceResult balance;
    QString dealerName;
    QString pointName;
    QString userName;
    QString phone;
    QString email;
    int userId = 0;
    qlonglong maxId = 0;

private:
    bool readPerson(const QDomElement &person);
};
