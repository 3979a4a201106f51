/*
 * Turns a payment element into one status record: first the id attribute, then the children in
 * document order, with result and state elements handed to the members that read them. What was
 * read before a failing child stays. An absent child is no failure, so a true return does not
 * prove that a result or state was received.
 */
#include "paymentstatus.h"

#include "xmlreading.h"

#include <QDomElement>

PaymentStatus::PaymentStatus()
    : ptId(0)
    , serverPtId(0)
{
}

PaymentStatus::~PaymentStatus() = default;

bool PaymentStatus::init(QDomNode const &node)
{
    // Reset before the name check, so even a refused node leaves no old ids or parameters.
    parameters.clear();
    ptId = 0;
    serverPtId = 0;
    postDate = QDateTime::currentDateTime();
    if (!isElementNamed(node, QLatin1String("payment")))
        return false;
    const QDomElement element = node.toElement();
    if (!element.hasAttribute(QStringLiteral("id")))
        return false;
    // The id has to be present, but text that is not a number passes and gives 0.
    ptId = element.attribute(QStringLiteral("id")).toLongLong();

    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.nodeName().toLower();
        if (name == QLatin1String("result")) {
            if (!paymentResult.init(child))
                return false;
        } else if (name == QLatin1String("pt_id")) {
            serverPtId = child.text().toLongLong();
        } else if (name == QLatin1String("post_date")) {
            postDate = QDateTime::fromString(child.text(), Qt::ISODate);
        } else if (name == QLatin1String("state")) {
            // A state needs its code, type and date, so one that lacks any of them fails the whole
            // payment.
            if (!state.init(child))
                return false;
        } else if (name == QLatin1String("parameters")) {
            // Cleared again here, so of several parameters elements the last one counts.
            parameters.clear();
            for (const QDomElement &parameter : descendantElements(child, QStringLiteral("parameter"))) {
                // A parameter without a name is skipped and does not fail the payment.
                if (!parameter.hasAttribute(QStringLiteral("name")))
                    continue;
                Attribute attribute;
                attribute.name = parameter.attribute(QStringLiteral("name"));
                attribute.value = parameter.text();
                parameters.append(attribute);
            }
        }
    }
    return true;
}

QString PaymentStatus::print(QString prefix)
{
    const QString dateFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
    QString text = prefix + QStringLiteral("<* PaymentStatus *>\n");
    text += paymentResult.print(prefix + QLatin1Char('\t'));
    text += state.print(prefix + QLatin1Char('\t'));
    text += prefix + QStringLiteral("\tptId=%1  serverPtId=%2  post_date=%3\n")
            .arg(QString::number(ptId), QString::number(serverPtId), postDate.toString(dateFormat));
    // Name and value go in through one arg call, so a value that holds text like %1 is printed as
    // it stands.
    for (const Attribute &parameter : parameters)
        text += prefix + QStringLiteral("\t\t param='%1'  value='%2'\n").arg(parameter.name, parameter.value);
    return text;
}
