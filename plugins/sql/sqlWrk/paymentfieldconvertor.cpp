// Field and attribute texts of stored payments. The written layout (one element a line, one space
// of indent per level, values inline) is what the payment search matches against, so keep it.
#include "paymentfieldconvertor.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomNodeList>
#include <QVarLengthArray>
#include <QVector>

#include <algorithm>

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

// Attribute values (field names, types, captions) repeat from payment to payment: a small table
// hands out one shared copy of each instead of a new string per row of a long read.
QString sharedCopy(const QChar *from, int size)
{
    if (size == 0)
        return QString();
    const QStringView text(from, size);
    thread_local QString recent[64];
    QString &slot = recent[(size * 31u + from[0].unicode() * 7u + from[size - 1].unicode()) % 64];
    if (slot != text)
        slot = text.toString();
    return slot;
}

// Comparisons of a few Latin-1 characters, done inline: the reader makes millions of them.
bool startsWith(QStringView text, QLatin1String prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i) {
        if (text[i].unicode() != uchar(prefix[i].toLatin1()))
            return false;
    }
    return true;
}

bool sameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool equals(QStringView text, QLatin1String other)
{
    return text.size() == other.size() && startsWith(text, other);
}

struct ReadField
{
    bool service = false;
    QString name;
    QString type;
    QString caption;
    QString value;
};

// Reads the layout the store itself writes, and nothing else: "<data>", then "field" and
// "service_field" elements (or "<parameters>" with "parameter" elements) with double-quoted
// attributes and plain text (the five predefined entity references at most), white space between
// them. Anything it does not know, it leaves to the general reader (false); what it reads is what
// the document parser reads.
class WrittenLayout
{
public:
    explicit WrittenLayout(const QString &xml, QLatin1String root = QLatin1String("data"),
                           QLatin1String element = QLatin1String("field"),
                           QLatin1String serviceElement = QLatin1String("service_field"))
        : at(xml.constData())
        , end(xml.constData() + xml.size())
        , rootTag(root)
        , elementTag(element)
        , serviceTag(serviceElement)
    {
    }

    bool read(QVector<ReadField> &out)
    {
        out.reserve(4);
        skipSpace();
        if (takeTag(QLatin1String("<"), rootTag, QLatin1String("/>"))) {
            skipSpace();
            return at == end;
        }
        if (!takeTag(QLatin1String("<"), rootTag))
            return false;
        for (;;) {
            skipSpace();
            if (takeTag(QLatin1String("</"), rootTag)) {
                skipSpace();
                return at == end;
            }
            ReadField field;
            if (!readElement(field))
                return false;
            out.append(std::move(field));
        }
    }

private:
    const QChar *at;
    const QChar *end;
    const QLatin1String rootTag;
    const QLatin1String elementTag;
    const QLatin1String serviceTag;

    // "<tag>", "</tag>" or "<tag/>" as a whole; nothing taken when it is not there.
    bool takeTag(QLatin1String opening, QLatin1String tag, QLatin1String closing = QLatin1String(">"))
    {
        const QChar *before = at;
        if (take(opening) && take(tag) && take(closing))
            return true;
        at = before;
        return false;
    }

    // "<tag" followed by a blank, "/" or ">", so that one tag is never read as the start of a longer one.
    bool takeStart(QLatin1String tag)
    {
        const QChar *before = at;
        if (take(QLatin1String("<")) && take(tag) && at < end
            && (isSpace(*at) || *at == QLatin1Char('/') || *at == QLatin1Char('>')))
            return true;
        at = before;
        return false;
    }

    static bool isSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t'); }

    // Characters the general reader passes on unchanged: no carriage return (line ends are
    // normalised), no other control character, nothing outside the basic plane.
    static bool isPlain(QChar c)
    {
        const ushort u = c.unicode();
        return (u >= 0x20 || u == '\n' || u == '\t') && u < 0xD800;
    }

    void skipSpace()
    {
        while (at < end && isSpace(*at))
            ++at;
    }

    bool take(QLatin1String text)
    {
        if (!startsWith(QStringView(at, end - at), text))
            return false;
        at += text.size();
        return true;
    }

    // Text up to `stop`, references resolved; false on anything the general reader must judge.
    // Runs without a reference are taken whole rather than character by character.
    bool readText(QChar stop, bool attribute, QString &text)
    {
        const QChar *run = at;
        while (at < end && *at != stop) {
            const QChar c = *at;
            if (c == QLatin1Char('<') || !isPlain(c) || (attribute && (c == QLatin1Char('\n') || c == QLatin1Char('\t'))))
                return false;
            if (c == QLatin1Char(']') && startsWith(QStringView(at, end - at), QLatin1String("]]>")))
                return false;
            if (c != QLatin1Char('&')) {
                ++at;
                continue;
            }
            text.append(run, int(at - run));
            if (take(QLatin1String("&amp;")))
                text += QLatin1Char('&');
            else if (take(QLatin1String("&lt;")))
                text += QLatin1Char('<');
            else if (take(QLatin1String("&gt;")))
                text += QLatin1Char('>');
            else if (take(QLatin1String("&quot;")))
                text += QLatin1Char('"');
            else if (take(QLatin1String("&apos;")))
                text += QLatin1Char('\'');
            else
                return false;
            run = at;
        }
        if (at == end)
            return false;
        if (text.isEmpty() && at > run)
            text = attribute ? sharedCopy(run, int(at - run)) : QString(run, int(at - run));
        else
            text.append(run, int(at - run));
        return true;
    }

    bool readElement(ReadField &field)
    {
        QLatin1String tag = serviceTag;
        if (serviceTag.size() > 0 && takeStart(serviceTag))
            field.service = true;
        else if (takeStart(elementTag))
            tag = elementTag;
        else
            return false;
        QVarLengthArray<QStringView, 4> seen;
        for (;;) {
            const QChar *before = at;
            skipSpace();
            if (take(QLatin1String("/>")))
                return true;
            if (take(QLatin1String(">")))
                break;
            if (at == before)
                return false; // attributes are parted by white space
            const QChar *name = at;
            while (at < end && (at->isLetterOrNumber() || *at == QLatin1Char('_') || *at == QLatin1Char(':')
                                || *at == QLatin1Char('-') || *at == QLatin1Char('.')))
                ++at;
            const QStringView attribute(name, at - name);
            if (attribute.isEmpty() || !attribute.at(0).isLetter()
                || std::any_of(seen.cbegin(), seen.cend(), [&](QStringView other) { return sameText(other, attribute); })
                || !take(QLatin1String("=\"")))
                return false;
            seen.append(attribute);
            QString value;
            if (!readText(QLatin1Char('"'), true, value))
                return false;
            ++at;
            if (equals(attribute, QLatin1String("name")))
                field.name = std::move(value);
            else if (equals(attribute, QLatin1String("type")))
                field.type = std::move(value);
            else if (equals(attribute, QLatin1String("caption")))
                field.caption = std::move(value);
        }
        QString text;
        if (!readText(QLatin1Char('<'), false, text) || !take(QLatin1String("</")) || !take(tag)
            || !take(QLatin1String(">")))
            return false;
        // The document parser drops text that is only white space.
        if (!std::all_of(text.cbegin(), text.cend(), isSpace))
            field.value = std::move(text);
        return true;
    }
};

// The "field" and "service_field" children of the document element: attributes by their plain
// names, the text of all descendants without white-space-only text; nothing when the text is no
// XML. The send selection reads every due payment's fields on each main tick, so the store's own
// layout is read by hand; any other text goes through the document parser.
void readFields(const QString &xml, QVector<ReadField> &out)
{
    if (xml.isEmpty() || WrittenLayout(xml).read(out))
        return;
    out.clear();
    QDomDocument document;
    const QDomElement root = rootOf(xml, document);
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement() || (node.nodeName() != FieldTag && node.nodeName() != ServiceFieldTag))
            continue;
        const QDomElement element = node.toElement();
        ReadField field;
        field.service = node.nodeName() == ServiceFieldTag;
        field.name = element.attribute(NameAttr);
        field.type = element.attribute(TypeAttr);
        field.caption = element.attribute(CaptionAttr);
        field.value = element.text();
        out.append(field);
    }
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
    QVector<ReadField> read;
    readFields(xml, read);
    for (ReadField &field : read) {
        if (field.service) {
            serviceFields.append(FieldShortInfo(field.name, field.value, field.type, field.caption));
            continue;
        }
        Field entered;
        entered.name = std::move(field.name);
        entered.type = std::move(field.type);
        entered.value = std::move(field.value);
        fields.append(entered);
    }
}

void PaymentFieldConvertor::getPaymentFieldsFromXML(QString xml, QList<FieldShortInfo> &fields,
                                                    QList<FieldShortInfo> &serviceFields)
{
    QVector<ReadField> read;
    readFields(xml, read);
    for (const ReadField &field : qAsConst(read))
        (field.service ? serviceFields : fields)
            .append(FieldShortInfo(field.name, field.value, field.type, field.caption));
}

AttributeList PaymentFieldConvertor::getPaymentAttributesFromXML(QString xml)
{
    AttributeList attributes;
    // Every payment row carries its attributes, so the store's own layout is read by hand too.
    QVector<ReadField> read;
    if (!xml.isEmpty()
        && WrittenLayout(xml, QLatin1String("parameters"), QLatin1String("parameter"), QLatin1String()).read(read)) {
        for (const ReadField &parameter : qAsConst(read))
            attributes.append(Attribute(parameter.name.trimmed(), parameter.value.trimmed()));
        return attributes;
    }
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
