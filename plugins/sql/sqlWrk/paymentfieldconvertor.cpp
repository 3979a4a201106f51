// Field and attribute texts of stored payments. The written layout (one element a line, one space
// of indent per level, values inline) is what the payment search matches against, so keep it.
#include "paymentfieldconvertor.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomNodeList>
#include <QXmlStreamReader>

namespace {

const QString DataTag = QStringLiteral("data");
const QString FieldTag = QStringLiteral("field");
const QString ServiceFieldTag = QStringLiteral("service_field");
const QString ParametersTag = QStringLiteral("parameters");
const QString ParameterTag = QStringLiteral("parameter");
const QString NameAttr = QStringLiteral("name");
const QString TypeAttr = QStringLiteral("type");
const QString CaptionAttr = QStringLiteral("caption");

// Always a text child, even an empty one: an empty value is then written as a start tag followed
// by its end tag instead of a self-closing element.
QDomElement valueElement(QDomDocument &document, const QString &tag, const QString &name,
                         const QString &value)
{
    QDomElement element = document.createElement(tag);
    element.setAttribute(NameAttr, name.trimmed());
    element.appendChild(document.createTextNode(value.trimmed()));
    return element;
}

// The document element of a text, or a null element when the text is no XML.
QDomElement rootOf(const QString &xml, QDomDocument &document)
{
    if (xml.isEmpty() || !document.setContent(xml))
        return QDomElement();
    return document.documentElement();
}

struct ReadField
{
    bool service = false;
    QString name;
    QString type;
    QString caption;
    QString value;
};

// The "field" and "service_field" children of the document element in one pass of a stream
// reader, as the document parser reads them: attributes by their plain names, the text of all
// descendants without white-space-only text. False, with nothing read, when the text is no XML.
// The send selection reads every due payment's fields on each main tick.
bool readFields(const QString &xml, QList<ReadField> &out)
{
    if (xml.isEmpty())
        return false;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    QList<ReadField> fields;
    int depth = 0;
    bool inField = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth == 2) {
                const QStringRef tag = reader.qualifiedName();
                inField = tag == FieldTag || tag == ServiceFieldTag;
                if (inField) {
                    const QXmlStreamAttributes attributes = reader.attributes();
                    ReadField field;
                    field.service = tag == ServiceFieldTag;
                    field.name = attributes.value(NameAttr).toString();
                    field.type = attributes.value(TypeAttr).toString();
                    field.caption = attributes.value(CaptionAttr).toString();
                    fields.append(field);
                }
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth-- == 2)
                inField = false;
            break;
        case QXmlStreamReader::Characters:
            if (inField && (reader.isCDATA() || !reader.isWhitespace()))
                fields.last().value += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return false;
    out = fields;
    return true;
}

} // namespace

QString PaymentFieldConvertor::getPaymentFieldsXML(FieldList const &fields,
                                                   QList<FieldShortInfo> const &serviceFields)
{
    QDomDocument document;
    QDomElement root = document.createElement(DataTag);
    document.appendChild(root);
    addFiledListNodes(fields, document, root);
    addFiledShortInfoListNodes(serviceFields, true, document, root);
    return document.toString(1);
}

QString PaymentFieldConvertor::getPaymentFieldsXML(QList<FieldShortInfo> const &fields,
                                                   QList<FieldShortInfo> const &serviceFields)
{
    QDomDocument document;
    QDomElement root = document.createElement(DataTag);
    document.appendChild(root);
    addFiledShortInfoListNodes(fields, false, document, root);
    addFiledShortInfoListNodes(serviceFields, true, document, root);
    return document.toString(1);
}

QString PaymentFieldConvertor::getPaymentAttributesXML(QList<Attribute> const &attributes)
{
    QDomDocument document;
    QDomElement root = document.createElement(ParametersTag);
    document.appendChild(root);
    for (const Attribute &attribute : attributes)
        root.appendChild(valueElement(document, ParameterTag, attribute.name, attribute.value));
    return document.toString(1);
}

void PaymentFieldConvertor::getPaymentFieldsFromXML(QString xml, FieldList &fields,
                                                    QList<FieldShortInfo> &serviceFields)
{
    QList<ReadField> read;
    readFields(xml, read);
    for (const ReadField &field : qAsConst(read)) {
        if (field.service) {
            serviceFields.append(FieldShortInfo(field.name, field.value, field.type, field.caption));
            continue;
        }
        Field entered;
        entered.name = field.name;
        entered.type = field.type;
        entered.value = field.value;
        fields.append(entered);
    }
}

void PaymentFieldConvertor::getPaymentFieldsFromXML(QString xml, QList<FieldShortInfo> &fields,
                                                    QList<FieldShortInfo> &serviceFields)
{
    QList<ReadField> read;
    readFields(xml, read);
    for (const ReadField &field : qAsConst(read))
        (field.service ? serviceFields : fields)
            .append(FieldShortInfo(field.name, field.value, field.type, field.caption));
}

AttributeList PaymentFieldConvertor::getPaymentAttributesFromXML(QString xml)
{
    AttributeList attributes;
    QDomDocument document;
    const QDomElement root = rootOf(xml, document);
    if (root.isNull())
        return attributes;
    const QDomNodeList parameters = root.elementsByTagName(ParameterTag);
    for (int i = 0; i < parameters.count(); ++i) {
        const QDomElement element = parameters.at(i).toElement();
        attributes.append(Attribute(element.attribute(NameAttr).trimmed(),
                                    element.text().trimmed()));
    }
    return attributes;
}

void PaymentFieldConvertor::addFiledListNodes(FieldList const &fields, QDomDocument &document,
                                              QDomElement &parent)
{
    for (const Field &field : fields) {
        QDomElement element = valueElement(document, FieldTag, field.name, field.value);
        element.setAttribute(TypeAttr, field.type);
        parent.appendChild(element);
    }
}

void PaymentFieldConvertor::addFiledShortInfoListNodes(QList<FieldShortInfo> const &fields,
                                                       bool asService, QDomDocument &document,
                                                       QDomElement &parent)
{
    const QString tag = asService ? ServiceFieldTag : FieldTag;
    for (const FieldShortInfo &field : fields) {
        QDomElement element = valueElement(document, tag, field.name, field.value);
        element.setAttribute(TypeAttr, field.type);
        if (asService)
            element.setAttribute(CaptionAttr, field.caption);
        parent.appendChild(element);
    }
}

Field PaymentFieldConvertor::parseField(QDomNode const &node)
{
    const QDomElement element = node.toElement();
    Field field;
    field.name = element.attribute(NameAttr);
    field.type = element.attribute(TypeAttr);
    field.value = element.text();
    return field;
}

FieldShortInfo PaymentFieldConvertor::parseFieldShortInfo(QDomNode const &node)
{
    const QDomElement element = node.toElement();
    return FieldShortInfo(element.attribute(NameAttr), element.text(), element.attribute(TypeAttr),
                          element.attribute(CaptionAttr));
}
