// Search of the payments registered at the gateway; -1 and 1 January 1000 mean "not given".
#pragma once

#include "abstractcommand.h"

#include <QDate>

class GATEWIRE_EXPORT GetPaymentsCommand : public AbstractCommand
{
public:
    GetPaymentsCommand(const QString &field = QString(), const QDate &date = QDate(1000, 1, 1),
                       int from = -1, int limit = -1)
        : field(field), date(date), from(from), limit(limit)
    {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    QString field;
    QDate date;
    int from;
    int limit;
};
