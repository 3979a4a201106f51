/*
 * Checks a reply's size, markup and nesting in one pass over the characters before the DOM parser
 * sees it. parse runs isAcceptable first and builds the document only when that succeeds. Both
 * report a refusal through the optional reason, which is left untouched on success.
 */
#include "safexml.h"

namespace {

bool startsAt(const QChar *p, const QChar *end, const char *text)
{
    // The end is tested before each character is read, so a text cut off in the middle of a marker
    // simply does not match.
    for (; *text; ++p, ++text) {
        if (p == end || *p != QLatin1Char(*text))
            return false;
    }
    return true;
}

// Position after the first occurrence of text at or after p, or end.
const QChar *skipPast(const QChar *p, const QChar *end, const char *text)
{
    for (; p != end; ++p) {
        if (startsAt(p, end, text))
            return p + qstrlen(text);
    }
    return end;
}

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

} // namespace

bool SafeXml::isAcceptable(const QString &xml, QString *reason)
{
    if (xml.size() > MaxCharacters) {
        setReason(reason, QStringLiteral("reply too large: %1 characters, at most %2 accepted")
                  .arg(xml.size()).arg(MaxCharacters));
        return false;
    }
    // A light scan of the markup: malformed input passes here and is refused by the parser.
    const QChar *p = xml.constData();
    // p moves forward on every round and never passes end, so the scan finishes for malformed
    // input too.
    const QChar *end = p + xml.size();
    int depth = 0;
    while (p != end) {
        if (*p != QLatin1Char('<')) {
            ++p;
            continue;
        }
        // The longer markers must be tested before "<!", or comments and CDATA sections would be
        // refused as declarations. Their content is skipped whole, so a "<" inside adds no depth.
        if (startsAt(p, end, "<!--")) {
            p = skipPast(p + 4, end, "-->");
        } else if (startsAt(p, end, "<![CDATA[")) {
            p = skipPast(p + 9, end, "]]>");
        } else if (startsAt(p, end, "<!")) {
            setReason(reason, QStringLiteral("document type declarations are not accepted"));
            return false;
        } else if (startsAt(p, end, "<?")) {
            p = skipPast(p + 2, end, "?>");
        } else if (startsAt(p, end, "</")) {
            --depth;
            p = skipPast(p + 2, end, ">");
        } else {
            // A ">" inside a quoted attribute value does not end the tag: in <a b="x>y"> the last
            // character does.
            QChar quote;
            const QChar *q = p + 1;
            for (; q != end; ++q) {
                if (!quote.isNull()) {
                    if (*q == quote)
                        quote = QChar();
                } else if (*q == QLatin1Char('"') || *q == QLatin1Char('\'')) {
                    quote = *q;
                } else if (*q == QLatin1Char('>')) {
                    break;
                }
            }
            // A self-closing tag such as <a/> adds no level. Level 256 is still accepted, level
            // 257 is refused.
            if (q == end || *(q - 1) != QLatin1Char('/')) {
                if (++depth > MaxDepth) {
                    setReason(reason, QStringLiteral("elements nested deeper than %1 levels")
                              .arg(MaxDepth));
                    return false;
                }
            }
            p = q == end ? end : q + 1;
        }
    }
    return true;
}

bool SafeXml::parse(const QString &xml, QDomDocument &doc, QString *reason)
{
    doc.clear();
    if (!isAcceptable(xml, reason))
        return false;
    QString error;
    int line = 0;
    int column = 0;
    if (!doc.setContent(xml, false, &error, &line, &column)) {
        // Drops whatever the failed parse may have left, so that callers get an empty document.
        doc.clear();
        setReason(reason, QStringLiteral("not well-formed XML at line %1, column %2: %3")
                  .arg(line).arg(column).arg(error));
        return false;
    }
    return true;
}
