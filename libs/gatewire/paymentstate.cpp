/*
 * Reads a state element into code, type, date and text, and prints them. init sets defaults first
 * and then overwrites those whose attribute is present, so a false return can leave a mix of read
 * values and defaults.
 */
#include "paymentstate.h"

#include "metaenumhelper.h"
#include "xmlreading.h"

#include <QDomElement>

// date stays null until init runs.
PaymentState::PaymentState()
    : code(PaymentStateCode::PsNone)
    , type(PaymentStateType::Unknown)
{
}

bool PaymentState::init(QDomNode node)
{
    description = QString();
    code = PaymentStateCode::PsNone;
    type = PaymentStateType::Unknown;
    // Until a date is read the state is dated now, and a refused node keeps that date.
    date = QDateTime::currentDateTime();
    if (!isElementNamed(node, QLatin1String("state")))
        return false;
    const QDomElement element = node.toElement();
    description = element.text();
    const bool hasCode = element.hasAttribute(QStringLiteral("code"));
    const bool hasType = element.hasAttribute(QStringLiteral("type"));
    const bool hasDate = element.hasAttribute(QStringLiteral("date"));
    if (hasCode)
        code = MetaEnumHelper::keyValue<PaymentStateCode::CodeId>(element.attribute(QStringLiteral("code")));
    if (hasType)
        type = MetaEnumHelper::keyValue<PaymentStateType::TypeId>(element.attribute(QStringLiteral("type")));
    // Presence is judged apart from form: a date that is not ISO text gives an invalid QDateTime,
    // yet hasDate stays true.
    if (hasDate)
        date = QDateTime::fromString(element.attribute(QStringLiteral("date")), Qt::ISODate);
    return hasCode && hasType && hasDate;
}

QString PaymentState::print(QString prefix)
{
    return prefix + QStringLiteral("<* PaymentState *>\n")
            + prefix + QStringLiteral("\tcode='%1'  type='%2'  date=%3  descr='%4'\n")
                  .arg(MetaEnumHelper::keyName(code), MetaEnumHelper::keyName(type),
                       date.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), description);
}
