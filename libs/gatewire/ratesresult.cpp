/*
 * Turns a rates reply into a list of records. For each provider element below the root, init calls
 * readRate, which copies the attributes and the rates of the child elements into one Rate. The
 * list grows in a local variable and replaces the member only after the last record, because the
 * event loop runs between records.
 */
#include "ratesresult.h"

#include "xmlreading.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

bool readRate(const QDomElement &provider, Rate &rate)
{
    static const QString idName = QStringLiteral("id");
    static const QString currencyName = QStringLiteral("currency_id");
    QString id;
    QString currency;
    // Both attributes are required; a missing one rejects the record before anything is stored in
    // it.
    if (!readAttribute(provider, idName, id) || !readAttribute(provider, currencyName, currency))
        return false;
    rate.providerId = id;
    // Stored before the loop, which reuses the currency text for the children. Text that is not a
    // number becomes 0.
    rate.currForSend = currency.toInt();
    for (QDomElement child = provider.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.nodeName().toLower();
        const bool isProviderRate = name == QLatin1String("provider_rate");
        if (!isProviderRate && name != QLatin1String("dealer_rate"))
            continue;
        // A rate child without its currency rejects the whole provider, even if the other rate was
        // already read.
        if (!readAttribute(child, currencyName, currency))
            return false;
        const double value = child.text().toDouble();
        if (isProviderRate) {
            rate.provCurr = currency.toInt();
            rate.provRate = value;
        } else {
            rate.dealerCurr = currency.toInt();
            rate.dealerRate = value;
        }
    }
    return true;
}

} // namespace

RatesResult::~RatesResult() = default;

bool RatesResult::init(QDomNode const &node)
{
    // A foreign root leaves before the clearing below, so earlier rates stay as they were.
    if (!isElementNamed(node, QLatin1String("rates")))
        return false;
    rates.clear();
    const QDomDocument document = node.ownerDocument();
    const QVector<QDomElement> records = descendantElements(node, QStringLiteral("provider"));
    const LiveToken::Watch alive = live.watch();
    QList<Rate> read;
    read.reserve(records.size());
    for (const QDomElement &record : records) {
        Rate rate;
        if (readRate(record, rate))
            read.append(rate);
        // When this returns false, the function leaves without touching a member again.
        if (!LiveToken::yield(alive))
            return false;
    }
    rates = read;
    return true;
}

QString RatesResult::print(QString prefix)
{
    QString text = prefix + QStringLiteral("<* RatesResult *>\n");
    for (const Rate &rate : qAsConst(rates)) {
        // One arg() call with all the texts fills the markers in a single pass, so a percent sign
        // inside an id is not taken for a marker.
        text += prefix + QStringLiteral("\tprovider='%1'  currId=%2  currForSend=%3  provRate=%4 dealerCurrId=%5 dealerRate=%6\n")
                .arg(rate.providerId, QString::number(rate.currForSend), QString::number(rate.provCurr),
                     QString::number(rate.provRate), QString::number(rate.dealerCurr),
                     QString::number(rate.dealerRate));
    }
    return text;
}
