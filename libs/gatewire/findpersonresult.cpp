/*
 * Turns the children of the answer element into PersonInfo records, in document order. Records are
 * added to those already in persons, so each answer needs a fresh object to stand alone.
 */
#include "findpersonresult.h"

#include "xmlreading.h"

FindPersonResult::~FindPersonResult() = default;

bool FindPersonResult::init(QDomNode const &node)
{
    if (isElementNamed(node, QLatin1String("findperson")))
        parsePersonList(node.childNodes());
    return true;
}

void FindPersonResult::parsePersonList(QDomNodeList const &list)
{
    for (int i = 0; i < list.count(); ++i) {
        PersonInfo person;
        person.parseXML(list.item(i));
        persons.append(person);
    }
}

QString FindPersonResult::print(QString prefix)
{
    return prefix + QStringLiteral("<* FindPersonResult *>\n");
}
