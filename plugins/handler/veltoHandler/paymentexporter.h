// Writes one text file per payment that the gateway has just registered, from a fixed template,
// into the export folder of the settings. Inactive without the folder or the template.
#pragma once

#include <QList>
#include <QString>

class FindedPayment;
class PaymentStatus;

class PaymentExporter
{
public:
    // Reads the export folder and the template once; later changes need a new exporter.
    PaymentExporter();

    bool isActive() const;
    // One file per payment among the statuses that the store has not registered yet.
    void exportPayments(QList<PaymentStatus> statuses, qint32 userId);

    static QString templatePath();

private:
    QString fileText(const FindedPayment &payment) const;

    QString exportDir;
    QString templateText;
};
