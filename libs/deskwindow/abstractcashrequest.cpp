/*
 * Gives cash requests their shared groundwork: a command that starts with no type and a common
 * owner name, strict reading of integer results from a reply element, and fixed text forms for
 * amounts and dates.
 */
#include "abstractcashrequest.h"

#include <QDateTime>

namespace {
const QString kOwner = QStringLiteral("cashoperations");
}

AbstractCashRequest::AbstractCashRequest(QObject *parent) : QObject(parent)
{
    m_command.type = CommandType::NoCommand;
    m_command.state = 1;
    m_command.runOrder = 0;
    m_command.whom = kOwner;
}

AbstractCashRequest::~AbstractCashRequest() = default;

bool AbstractCashRequest::readResult(const QDomNode &node, const QString &resultName,
                                     std::initializer_list<QPair<const char *, qint32 *>> values)
{
    if (!node.isElement() || node.nodeName() != resultName)
        return false;
    // Zeroed before reading, so a reply without some child cannot leave an old number behind.
    for (const auto &value : values)
        *value.second = 0;
    for (QDomElement child = node.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        for (const auto &value : values) {
            if (child.tagName() == QLatin1String(value.first)) {
                bool ok = false;
                // The whole text must be an integer: " 12 " gives 12, "12.5" gives 0.
                const qint32 number = child.text().trimmed().toInt(&ok, 10);
                *value.second = ok ? number : 0;
            }
        }
    }
    return true;
}

QString AbstractCashRequest::amountText(double amount)
{
    // Two decimals and a point in every locale: 5 becomes "5.00".
    return QString::number(amount, 'f', 2);
}

QString AbstractCashRequest::dateText(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
}
