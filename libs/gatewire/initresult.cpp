/*
 * Reads the sign-in answer into the operator's data, with nested elements handled by readPerson
 * and by the balance object. Reading goes on after a missing attribute, so a false result can
 * still come with most values filled in. An element that is absent altogether does not count as a
 * failure; only one that is present but incomplete does.
 */
#include "initresult.h"

#include "xmlreading.h"

#include <QDomElement>

InitResult::~InitResult() = default;

bool InitResult::init(QDomNode const &node)
{
    // Cleared before the name check, so no data of an earlier operator survives a foreign answer.
    dealerName.clear();
    pointName.clear();
    userName.clear();
    phone.clear();
    email.clear();
    userId = 0;
    maxId = 0;
    if (!isElementNamed(node, QLatin1String("init")))
        return false;

    bool ok = true;
    for (QDomElement child = node.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.nodeName().toLower();
        if (name == QLatin1String("agent")) {
            if (child.hasAttribute(QStringLiteral("name")))
                dealerName = child.attribute(QStringLiteral("name"));
            else
                ok = false;
        } else if (name == QLatin1String("person")) {
            // The call stands before "&& ok" so that it runs even after an earlier failure; the
            // other way round, the person would be skipped. The balance below follows the same
            // order.
            ok = readPerson(child) && ok;
        } else if (name == QLatin1String("balance")) {
            ok = balance.init(child) && ok;
        }
    }
    return ok;
}

bool InitResult::readPerson(const QDomElement &person)
{
    bool ok = true;
    if (person.hasAttribute(QStringLiteral("name")))
        userName = person.attribute(QStringLiteral("name"));
    else
        ok = false;
    // Only presence is checked: an id that is not a number becomes 0 without failing.
    if (person.hasAttribute(QStringLiteral("id")))
        userId = person.attribute(QStringLiteral("id")).toInt();
    else
        ok = false;
    for (QDomElement child = person.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.nodeName().toLower();
        if (name == QLatin1String("point")) {
            pointName = child.text();
        } else if (name == QLatin1String("contacts")) {
            if (child.hasAttribute(QStringLiteral("phone")))
                phone = child.attribute(QStringLiteral("phone"));
            else
                ok = false;
            if (child.hasAttribute(QStringLiteral("email")))
                email = child.attribute(QStringLiteral("email"));
            else
                ok = false;
        } else if (name == QLatin1String("maxid")) {
            // Optional: without this element maxId keeps the 0 set by init.
            maxId = child.text().toLongLong();
        }
    }
    return ok;
}

QString InitResult::print(QString prefix)
{
    // All six texts go into a single arg call, so a "%1" inside a name is printed as it is and not
    // taken for a placeholder.
    return prefix + QStringLiteral("<* InitResult *>\n")
            + prefix + QStringLiteral("\t dealerName=%1  pointName=%2  userName=%3  userId=%4  phone=%5  email=%6\n")
                  .arg(dealerName, pointName, userName, QString::number(userId), phone, email)
            + balance.print(prefix + QStringLiteral("\t\t"));
}
