// A queued or sent command: id, type, run order, parameter text, queue state, sender and recipient.
// The payment and identification builders attach their data; copies of a command share it.
#pragma once

#include "common_global.h"
#include "commandtype.h"
#include "fieldlist.h"
#include "payment.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

class COMMON_EXPORT Command
{
public:
    QString id;
    CommandType::TypeId type = CommandType::NoCommand;
    int runOrder = 1;
    QString params;
    int state = 0; // CommandState::StateId number; kept only in the store's queue row
    QString who;
    QString whom;

    // Attached data; null when absent (a command read from the queue carries none).
    Payment *payment() const { return attachedPayment.data(); }
    QList<Payment> *payments() const { return attachedPayments.data(); }
    FieldList *fieldList() const { return attachedFields.data(); }

    void setPayment(const Payment &payment);
    void setPayments(const QList<Payment> &payments);
    void setFieldList(const FieldList &fields);
    void clearAttached();

    // A log text of the command; the attached data is summed up, not dumped.
    QString getFields() const;

private:
    QSharedPointer<Payment> attachedPayment;
    QSharedPointer<QList<Payment>> attachedPayments;
    QSharedPointer<FieldList> attachedFields;
};

typedef QList<Command> CommandList;

Q_DECLARE_METATYPE(Command)
