/*
 * Sorts the payment answers of a batch reply into four lists by the name of their group element,
 * then prints the lists in a fixed order. Each payment is parsed into a fresh object, so no value
 * carries over from the one before.
 */
#include "batchresult.h"

#include "xmlreading.h"

#include <QDomElement>

BatchResult::~BatchResult() = default;

bool BatchResult::init(QDomNode const &node)
{
    check.clear();
    cashin.clear();
    pay.clear();
    status.clear();
    if (!isElementNamed(node, QLatin1String("batch")))
        return false;

    // A batch without payments is a success with empty lists.
    bool allRead = true;
    for (QDomElement group = node.firstChildElement(); !group.isNull();
         group = group.nextSiblingElement()) {
        // Group names match in any letter case.
        const QString name = group.nodeName().toLower();
        QList<PaymentStatus> *list = nullptr;
        if (name == QLatin1String("check"))
            list = &check;
        else if (name == QLatin1String("cashin"))
            list = &cashin;
        else if (name == QLatin1String("pay"))
            list = &pay;
        else if (name == QLatin1String("status"))
            list = &status;
        // Groups with other names are passed over and do not make the result false.
        if (!list)
            continue;
        for (const QDomElement &payment : descendantElements(group, QStringLiteral("payment"))) {
            PaymentStatus answer;
            if (answer.init(payment))
                list->append(answer);
            else
                allRead = false;
        }
    }
    return allRead;
}

QString BatchResult::print(QString prefix)
{
    QString text = prefix + QStringLiteral("<* BatchResult *>\n");
    // The lists are pointed at, not copied, and their answers are printed in place.
    const QList<QPair<QString, QList<PaymentStatus> *>> groups = {
        { QStringLiteral("\tcheck\n"), &check },
        { QStringLiteral("\tcashin\n"), &cashin },
        { QStringLiteral("\tpay\n"), &pay },
        { QStringLiteral("\tstatus\n"), &status },
    };
    for (const auto &group : groups) {
        text += prefix + group.first;
        for (PaymentStatus &answer : *group.second)
            text += answer.print(prefix + QStringLiteral("\t\t"));
    }
    return text;
}
