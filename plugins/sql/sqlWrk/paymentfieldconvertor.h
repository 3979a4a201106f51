// The two small XML texts a stored payment keeps: its entered and service fields (column `data`,
// root "data") and the gateway's attributes (column `attributes`, root "parameters").
// Readers never fail loudly: a text that does not parse simply yields nothing.
#pragma once

#include "attribute.h"
#include "fieldlist.h"
#include "fieldshortinfo.h"

#include <QList>
#include <QString>

class QDomDocument;
class QDomElement;
class QDomNode;

class PaymentFieldConvertor
{
public:
    static QString getPaymentFieldsXML(FieldList const &fields,
                                       QList<FieldShortInfo> const &serviceFields);
    static QString getPaymentFieldsXML(QList<FieldShortInfo> const &fields,
                                       QList<FieldShortInfo> const &serviceFields);
    static QString getPaymentAttributesXML(QList<Attribute> const &attributes);

    // Both readers append; callers that want fresh lists empty them first.
    static void getPaymentFieldsFromXML(QString xml, FieldList &fields,
                                        QList<FieldShortInfo> &serviceFields);
    static void getPaymentFieldsFromXML(QString xml, QList<FieldShortInfo> &fields,
                                        QList<FieldShortInfo> &serviceFields);
    static AttributeList getPaymentAttributesFromXML(QString xml);

    static void addFiledListNodes(FieldList const &fields, QDomDocument &document,
                                  QDomElement &parent);
    // asService: "service_field" elements with a caption; otherwise "field" elements without one.
    static void addFiledShortInfoListNodes(QList<FieldShortInfo> const &fields, bool asService,
                                           QDomDocument &document, QDomElement &parent);
    static Field parseField(QDomNode const &node);
    static FieldShortInfo parseFieldShortInfo(QDomNode const &node);
};
