/*
 * Writes a payment with its receipt and fields inside, and joins the same values in the same order
 * for the sign text.
 */
#include "paymentinfo.h"

#include "fieldwriter.h"

QDomElement PaymentInfo::getXML(QDomDocument &doc)
{
    QDomElement element = doc.createElement(QStringLiteral("payment"));
    element.setAttribute(QStringLiteral("id"), QString::number(ptId));
    element.setAttribute(QStringLiteral("provider"), provider);
    element.setAttribute(QStringLiteral("amount"), amountText(amount));
    // With amount 100 and commission 5, amount carries 100 and user_amount carries 105, both
    // formatted by amountText.
    element.setAttribute(QStringLiteral("user_amount"), amountText(amount + commission));
    element.appendChild(receipt.getXML(doc));
    addFieldsToXML(fields, element, doc);
    return element;
}

QString PaymentInfo::getSign()
{
    return QString::number(ptId) + provider + amountText(amount) + amountText(amount + commission)
            + receipt.getSign() + getStringFromFields(fields);
}
