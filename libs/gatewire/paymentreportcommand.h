// Request for the day's payment report by provider; the date travels with the local time zone.
#pragma once

#include "abstractcommand.h"

#include <QDate>

class GATEWIRE_EXPORT PaymentReportCommand : public AbstractCommand
{
public:
    explicit PaymentReportCommand(const QDate &date = QDate()) : date(date) {}

    QDomElement getXML(QDomDocument &doc) override;
    QString getSign() override;

    QDate date;

private:
    QString dateText() const;
};
