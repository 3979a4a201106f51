/*
 * Reads the commission table into Commission values and prints them. The records are gathered in a
 * local list while the event loop gets a turn after each one, and the member list is filled in one
 * step at the end. Since such a turn may destroy this object, a watch taken before the loop
 * decides whether it is still there.
 */
#include "commissionsresult.h"

#include "xmlreading.h"

#include <QDomDocument>
#include <QDomElement>

CommissionsResult::~CommissionsResult() = default;

bool CommissionsResult::init(QDomNode const &node)
{
    commissions.clear();
    if (!isElementNamed(node, QLatin1String("comissions")))
        return false;
    // Held so that the document outlives anything a timer does while events run.
    const QDomDocument document = node.ownerDocument();
    const QVector<QDomElement> records = descendantElements(node, QStringLiteral("commission"));
    const LiveToken::Watch alive = live.watch();
    QList<Commission> read;
    read.reserve(records.size());
    const QString providerName = QStringLiteral("provider");
    const QString percentName = QStringLiteral("percent");
    const QString minName = QStringLiteral("min");
    const QString fixName = QStringLiteral("fix");
    QString provider;
    QString percent;
    QString min;
    QString fix;
    for (const QDomElement &record : records) {
        if (readAttribute(record, providerName, provider) && readAttribute(record, percentName, percent)
                && readAttribute(record, minName, min) && readAttribute(record, fixName, fix)) {
            Commission commission;
            commission.providerId = provider;
            // Only the presence of the attributes is checked: text that is not a number converts
            // to 0 and the record stays.
            commission.percent = percent.toDouble();
            commission.min = min.toDouble();
            commission.fix = fix.toDouble();
            read.append(commission);
        }
        // When this fails, the object may be gone, so the exit must not touch any member.
        if (!LiveToken::yield(alive))
            return false;
    }
    // Handlers that run during the loop find an empty table rather than a partial one.
    commissions = read;
    return true;
}

QString CommissionsResult::print(QString prefix)
{
    QString text = prefix + QStringLiteral("<* CommissionsResult *>\n");
    for (const Commission &commission : qAsConst(commissions)) {
        text += prefix + QStringLiteral("\tprovider='%1'  percent=%2%  min=%3 fix=%4\n")
                .arg(commission.providerId, QString::number(commission.percent),
                     QString::number(commission.min), QString::number(commission.fix));
    }
    return text;
}
