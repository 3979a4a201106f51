/*
 * Holds what the SANE option kinds share and picks the class that fits a descriptor. create()
 * chooses by type and size, and the chosen class passes the descriptor to the constructor here,
 * which copies the texts, so the base keeps no pointer into it.
 */
#include "basesaneoption.h"

#include "boolsaneoption.h"
#include "fixedsaneoption.h"
#include "intsaneoption.h"
#include "stringsaneoption.h"

// A text left null in the descriptor becomes an empty string, but the descriptor itself must not
// be null.
BaseSaneOption::BaseSaneOption(const SANE_Option_Descriptor* descriptor)
    : m_name(QString::fromUtf8(descriptor->name ? descriptor->name : ""))
    , m_caption(QString::fromUtf8(descriptor->title ? descriptor->title : ""))
    , m_description(wrapDescription(QString::fromLatin1(descriptor->desc ? descriptor->desc : "")))
{
}

BaseSaneOption::~BaseSaneOption() = default;

QString BaseSaneOption::getCaption()
{
    return m_caption;
}

QString BaseSaneOption::getDecription()
{
    return m_description;
}

QString BaseSaneOption::name() const
{
    return m_name;
}

QString BaseSaneOption::wrapDescription(const QString& text)
{
    if (text.size() < DescriptionWidth)
        return text;
    QString wrapped;
    QString rest = text;
    while (!rest.isEmpty()) {
        if (rest.size() < DescriptionWidth) {
            wrapped += rest;
            break;
        }
        const int space = rest.left(DescriptionWidth).lastIndexOf(QLatin1Char(' '));
        // A space at 0 counts as none, since a cut of 0 would never shorten rest and the loop
        // would not end. The space at the cut opens the next line: 50 characters with the last
        // usable space at 35 give lines of 35 and 15.
        const int cut = space <= 0 ? DescriptionWidth : space;
        wrapped += rest.left(cut) + QLatin1Char('\n');
        rest = rest.mid(cut);
    }
    return wrapped;
}

BaseSaneOption* BaseSaneOption::create(const SANE_Option_Descriptor* descriptor)
{
    const bool oneWord = descriptor->size == SANE_Int(sizeof(SANE_Word));
    switch (descriptor->type) {
    case SANE_TYPE_BOOL: return oneWord ? new BoolSaneOption(descriptor) : nullptr;
    case SANE_TYPE_INT: return oneWord ? new IntSaneOption(descriptor) : nullptr;
    case SANE_TYPE_FIXED: return oneWord ? new FixedSaneOption(descriptor) : nullptr;
    case SANE_TYPE_STRING: return descriptor->size > 0 ? new StringSaneOption(descriptor) : nullptr;
    default: return nullptr;
    }
}
