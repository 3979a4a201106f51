/*
 * Attaches payment data to a command and sums the command up as text. Each setter copies its
 * argument into a new shared object, so copies of the command made earlier keep the data they had.
 */
#include "command.h"

void Command::setPayment(const Payment &payment)
{
    attachedPayment = QSharedPointer<Payment>::create(payment);
}

void Command::setPayments(const QList<Payment> &payments)
{
    attachedPayments = QSharedPointer<QList<Payment>>::create(payments);
}

void Command::setFieldList(const FieldList &fields)
{
    attachedFields = QSharedPointer<FieldList>::create(fields);
}

void Command::clearAttached()
{
    // Drops this command's references only; copies sharing the objects keep them alive.
    attachedPayment.reset();
    attachedPayments.reset();
    attachedFields.reset();
}

QString Command::getFields() const
{
    QString text = QString("id='%1' type=%2 runOrder=%3 params='%4' state=%5 who='%6' whom='%7'")
                       .arg(id, CommandType::getTypeName(type))
                       .arg(runOrder)
                       .arg(params)
                       .arg(state)
                       .arg(who, whom);
    if (attachedPayment)
        text += QString(" payment=%1").arg(attachedPayment->ptId);
    // An attached but empty list still prints payments=0, which tells it from an absent one.
    if (attachedPayments)
        text += QString(" payments=%1").arg(attachedPayments->size());
    if (attachedFields)
        text += QString(" fields=%1").arg(attachedFields->size());
    return text;
}
