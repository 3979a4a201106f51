/*
 * Converts a payment search answer into FindedPayment records. init walks the payments,
 * tryParsePaymentNode reads the attributes each must have, and readChild takes the details from
 * the nested elements. A false from a lower level is passed straight up and ends the whole
 * reading, so payments after an unreadable one are not looked at.
 */
#include "getpaymentsresult.h"

#include "xmlreading.h"

#include <QDomElement>

namespace {

// Fails both for a missing attribute and for text that is no ISO date; in the second case date has
// already been overwritten with an invalid value.
bool readDate(const QDomElement &element, const QString &name, QDateTime &date)
{
    if (!element.hasAttribute(name))
        return false;
    date = QDateTime::fromString(element.attribute(name), Qt::ISODate);
    return date.isValid();
}

// Children that each carry a "name" attribute; any other node fails the list.
template <typename Append>
bool readNamedChildren(const QDomNode &parent, Append append)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QDomElement element = child.toElement();
        if (!element.hasAttribute(QStringLiteral("name")))
            return false;
        append(element.attribute(QStringLiteral("name")), element.text());
    }
    return true;
}

} // namespace

GetPaymentsResult::~GetPaymentsResult() = default;

bool GetPaymentsResult::init(QDomNode const &node)
{
    if (node.isNull() || node.nodeName().toLower() != QLatin1String("payments"))
        return false;
    // Cleared only once the root is accepted, so a foreign root leaves the earlier list as it was.
    payments.clear();
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        FindedPayment payment;
        if (!tryParsePaymentNode(child, payment))
            return false;
        payments.append(payment);
    }
    return true;
}

bool GetPaymentsResult::tryParsePaymentNode(QDomNode const &node, FindedPayment &payment) const
{
    // A node that is not an element converts to a null one without attributes, so stray text or a
    // comment fails at the id check.
    const QDomElement element = node.toElement();
    if (!element.hasAttribute(QStringLiteral("id")))
        return false;
    payment.ptId = element.attribute(QStringLiteral("id")).toLongLong();
    if (!element.hasAttribute(QStringLiteral("pt_id")))
        return false;
    payment.serverPtId = element.attribute(QStringLiteral("pt_id")).toLongLong();
    // Must come before the children are read, because a "receipt" child replaces this date with
    // its own.
    if (!readDate(element, QStringLiteral("pt_date"), payment.postDate))
        return false;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!readChild(child, payment))
            return false;
    }
    // These values do not come from the answer: a payment that parses counts as a success without
    // an error, whatever its "state" child says.
    payment.onlyCheck = false;
    payment.fatalError = false;
    payment.result = PaymentResultCode::Success;
    payment.errorMsg.clear();
    return true;
}

// Handles one nested element by its lower-cased name. Unknown names are accepted and ignored, so
// extra elements in the answer do no harm.
bool GetPaymentsResult::readChild(const QDomNode &child, FindedPayment &payment) const
{
    const QString name = child.nodeName().toLower();
    const QDomElement element = child.toElement();
    if (name == QLatin1String("provider")) {
        if (!element.hasAttribute(QStringLiteral("id")))
            return false;
        payment.providerId = element.attribute(QStringLiteral("id"));
        if (element.hasAttribute(QStringLiteral("title")))
            payment.providerTitle = element.attribute(QStringLiteral("title"));
    } else if (name == QLatin1String("amount")) {
        if (!element.hasAttribute(QStringLiteral("commission")))
            return false;
        // One attribute fills both commissions and the element's text both sums: commission="1.5"
        // around 100 gives 1.5 twice and 100 twice.
        payment.commission = payment.dealerCommission = element.attribute(QStringLiteral("commission")).toDouble();
        payment.toPay = payment.dealerToPay = element.text().toDouble();
    } else if (name == QLatin1String("receipt")) {
        return readDate(element, QStringLiteral("date"), payment.postDate);
    } else if (name == QLatin1String("fields")) {
        payment.fields.clear();
        return readNamedChildren(child, [&payment](const QString &fieldName, const QString &value) {
            payment.fields.append(FieldShortInfo(fieldName, value));
        });
    } else if (name == QLatin1String("state")) {
        // A missing code gives PsNone and a missing date leaves stateUpdate alone, but a date that
        // is present and unreadable fails the payment.
        payment.state = element.hasAttribute(QStringLiteral("code"))
                ? PaymentStateCode::getCodeId(element.attribute(QStringLiteral("code")))
                : PaymentStateCode::PsNone;
        if (element.hasAttribute(QStringLiteral("date")))
            return readDate(element, QStringLiteral("date"), payment.stateUpdate);
    } else if (name == QLatin1String("parameters")) {
        // Parameters are added to the attributes already held, whereas "fields" replaces its list.
        return readNamedChildren(child, [&payment](const QString &parameter, const QString &value) {
            payment.attributes.append(Attribute(parameter, value));
        });
    }
    return true;
}

QString GetPaymentsResult::print(QString prefix)
{
    return QStringLiteral("<* GetPaymentsResult *>\n")
            + prefix + QStringLiteral("\tpayment count='%1'\n").arg(payments.size());
}
