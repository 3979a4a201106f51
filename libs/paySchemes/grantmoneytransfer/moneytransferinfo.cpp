/*
 * Turns one transfer element of a gateway reply into stored fields and renders them as status text
 * and an HTML tool tip. The parser reads attributes and child elements through two helpers that
 * replace unreadable input by a fixed default instead of reporting it, and leaves the recipient to
 * its own parser. The display methods work purely from the stored fields, so parsing comes first.
 */
#include "moneytransferinfo.h"

#include "utillity.h"

#include <QCoreApplication>
#include <QDomElement>
#include <QLocale>

namespace {

// The C locale keeps regional settings from changing an amount: " 12.50 " gives 12.5 everywhere,
// and an empty or unreadable text gives 0.
double number(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : 0;
}

// A code outside the four, a missing one included, gives Paid; Limit never comes from here.
MoneyTransferInfo::MoneyTransferInfoState stateOf(const QString &code)
{
    const QString lower = code.toLower();
    if (lower == QLatin1String("blocked"))
        return MoneyTransferInfo::Blocked;
    if (lower == QLatin1String("created"))
        return MoneyTransferInfo::Created;
    if (lower == QLatin1String("error"))
        return MoneyTransferInfo::Error;
    if (lower == QLatin1String("processing"))
        return MoneyTransferInfo::Processing;
    return MoneyTransferInfo::Paid;
}

} // namespace

void MoneyTransferInfo::parse(const QDomNode &node)
{
    const QDomElement element = node.toElement();
    if (element.isNull() || element.tagName().toLower() != QLatin1String("moneytransfer"))
        return;
    id = element.attribute(QStringLiteral("id"));
    state = stateOf(element.attribute(QStringLiteral("code")));
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName().toLower();
        if (name == QLatin1String("amount")) {
            // A missing or non-numeric currency becomes 0 here; the default 643 stays when there
            // is no amount element.
            currency = child.attribute(QStringLiteral("currency")).trimmed().toInt();
            fee = number(child.attribute(QStringLiteral("fee")));
            amountText = child.text();
            amount = number(amountText);
        } else if (name == QLatin1String("recipient")) {
            recipient.parse(child);
        }
    }
}

QString MoneyTransferInfo::statusCodeToStr(MoneyTransferInfoState state)
{
    switch (state) {
    case Blocked: return QObject::tr("Blocked for payment", "Заблокирован к выплате");
    case Created: return QObject::tr("Ready to pay", "Готов к выплате");
    case Error: return QObject::tr("In error", "В ошибке");
    case Processing: return QObject::tr("During payout", "В процессе выплаты");
    case Paid: return QObject::tr("Paid", "Выдан");
    case Limit: return QObject::tr("Limit on the amount of", "Лимит по сумме");
    }
    // Reached by a value outside the enumeration, such as a number cast to it.
    return QString();
}

QString MoneyTransferInfo::statusCodeToStr() const
{
    return statusCodeToStr(state);
}

QString MoneyTransferInfo::toolTip() const
{
    const QString born = recipient.birthday.isEmpty() ? QString() : QStringLiteral(" (") + recipient.birthday + QLatin1Char(')');
    // One arg call fills all four places, so a percent sign in a name is not taken for a place
    // marker. With no data the line is just three spaces, and the trimmed test then leaves out the
    // label.
    QString line = QStringLiteral("%1 %2 %3 %4").arg(recipient.lastName, recipient.firstName,
                                                     recipient.middleName, born);
    if (!line.trimmed().isEmpty())
        line = QObject::tr("Recipient: ") + line;
    const QString heading = QObject::tr("Transfer № %1 to the amount of %2 %3")
                                .arg(id, Utillity::currencyToString(currency, amount, false), statusCodeToStr());
    QString result = QStringLiteral("<h4>%1</h4><h5>%2</h5>").arg(heading.toHtmlEscaped(), line.toHtmlEscaped());
    result += QStringLiteral("<table border='0'>");
    for (const MoneyTransferRecipientAttribute &attribute : recipient.attributes)
        result += QStringLiteral("<tr><td>%1:</td><td>%2</td></tr>")
                      .arg(attribute.title.toHtmlEscaped(), attribute.value.toHtmlEscaped());
    return result + QStringLiteral("</table>");
}
