/*
 * Reads a payment report into one item per provider, each with three blocks of figures, and prints
 * it back as text. The init method settles the report's date first, then has readItem fill a local
 * item for each provider and keeps only the complete ones. The finished list reaches the member in
 * one step at the end, since the event loop runs between providers.
 */
#include "reportresult.h"

#include "xmlreading.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

// Reads one provider line; false when a required attribute is missing.
bool readItem(const QDomElement &provider, ReportProviderItem &item)
{
    // Reading goes on after a missing attribute; the flag only decides at the end whether the
    // caller keeps the item.
    bool complete = provider.hasAttribute(QStringLiteral("id")) && provider.hasAttribute(QStringLiteral("title"));
    item.providerId = getAttributeValue(provider, QStringLiteral("id"));
    item.providerName = getAttributeValue(provider, QStringLiteral("title"));
    for (QDomElement child = provider.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // The check covers each child element, also one whose name matches none of the three
        // blocks below: without its attributes it makes the whole provider incomplete.
        complete = complete && child.hasAttribute(QStringLiteral("count"))
                && child.hasAttribute(QStringLiteral("commission")) && child.hasAttribute(QStringLiteral("bonus"));
        ReportItem block;
        block.count = getAttributeValue(child, QStringLiteral("count")).toInt();
        block.commission = getAttributeValue(child, QStringLiteral("commission")).toDouble();
        block.bonus = getAttributeValue(child, QStringLiteral("bonus")).toDouble();
        // The amount is the element's text, not an attribute; text that is not a number counts as
        // 0.
        block.amount = child.text().toDouble();
        const QString group = child.nodeName().toLower();
        if (group == QLatin1String("processing"))
            item.processing = block;
        else if (group == QLatin1String("error"))
            item.error = block;
        else if (group == QLatin1String("success"))
            item.success = block;
    }
    return complete;
}

// Formats sums with two decimals whatever the locale, so 3.5 is printed as 3.50.
QString blockLine(const QString &prefix, const char *type, const ReportItem &block)
{
    return prefix + QStringLiteral("\t\t type=%1 count=%2 commission=%3 bonus=%4 amount=%5\n")
            .arg(QLatin1String(type), QString::number(block.count), QString::number(block.commission, 'f', 2),
                 QString::number(block.bonus, 'f', 2), QString::number(block.amount, 'f', 2));
}

} // namespace

ReportResult::~ReportResult() = default;

bool ReportResult::init(QDomNode const &node)
{
    // Reset before the root is checked, so a foreign root leaves an empty list and today's date.
    items.clear();
    date = QDate::currentDate();
    if (!isElementNamed(node, QLatin1String("report")))
        return false;
    const QDomElement report = node.toElement();
    // An attribute that does not match the pattern yields an invalid date, not today's.
    if (report.hasAttribute(QStringLiteral("date")))
        date = QDate::fromString(report.attribute(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
    // A local copy gives all the items the same date, whatever happens to the member while events
    // are handled.
    const QDate reportDate = date;
    const QDomDocument document = node.ownerDocument();
    const LiveToken::Watch alive = live.watch();
    QList<ReportProviderItem> read;
    for (const QDomElement &provider : descendantElements(report, QStringLiteral("provider"))) {
        ReportProviderItem item;
        item.date = reportDate;
        if (readItem(provider, item))
            read.append(item);
        // After a false here the members are left alone; the partly filled local list is dropped.
        if (!LiveToken::yield(alive))
            return false;
    }
    items = read;
    return true;
}

QString ReportResult::print(QString prefix)
{
    QString text = prefix + QStringLiteral("<* ReportResult *>\n");
    text += prefix + QStringLiteral("\tdate=%1\n").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
    for (const ReportProviderItem &item : qAsConst(items)) {
        text += prefix + QStringLiteral("\t Provider id=%1 name=%2\n").arg(item.providerId, item.providerName);
        text += blockLine(prefix, "processing", item.processing);
        text += blockLine(prefix, "error", item.error);
        text += blockLine(prefix, "success", item.success);
    }
    return text;
}
