/*
 * Holds the value in one fixed buffer that getValue hands out directly, so the driver reads from
 * the device into it and writes to the device from it. Changes by text, list position or raw value
 * all go through store.
 */
#include "stringsaneoption.h"

#include <cstring>

// At least one byte, so the closing zero has room even when the descriptor's size is 0.
StringSaneOption::StringSaneOption(const SANE_Option_Descriptor* descriptor)
    : BaseSaneOption(descriptor)
    , m_size(qMax(1, int(descriptor->size)))
{
    m_buffer = new char[size_t(m_size)]();
    if (descriptor->constraint_type == SANE_CONSTRAINT_STRING_LIST && descriptor->constraint.string_list) {
        for (const SANE_String_Const* entry = descriptor->constraint.string_list; *entry; ++entry)
            m_list << QByteArray(*entry);
    }
}

StringSaneOption::~StringSaneOption()
{
    delete[] m_buffer;
}

void* StringSaneOption::getValue() { return m_buffer; }

void StringSaneOption::setValue(void* value)
{
    const char* text = static_cast<const char*>(value);
    // The length is bounded because the given text may lack a zero within m_size bytes.
    store(QByteArray(text, int(strnlen(text, size_t(m_size)))));
}

int StringSaneOption::getValuesListLength() { return m_list.size(); }

QString StringSaneOption::getValuesListStringAt(int index)
{
    if (index < 0 || index >= m_list.size())
        return QString();
    return QString::fromLatin1(m_list.at(index));
}

void StringSaneOption::checkStringValue(QString text)
{
    const QByteArray bytes = text.toUtf8();
    // A size of 8 takes up to 7 bytes; a longer text leaves the old value in place.
    if (bytes.size() < m_size)
        store(bytes);
}

QString StringSaneOption::getStringValue()
{
    return QString::fromLatin1(current());
}

void StringSaneOption::changeValueListIndex(int index)
{
    if (index >= 0 && index < m_list.size())
        store(m_list.at(index));
}

int StringSaneOption::getValueListIndex()
{
    // Gives -1 when the current value is not among the allowed ones.
    return m_list.indexOf(current());
}

bool StringSaneOption::store(const QByteArray& bytes)
{
    const int length = qMin(bytes.size(), m_size - 1);
    // Clearing everything first removes the tail of a longer earlier value.
    std::memset(m_buffer, 0, size_t(m_size));
    std::memcpy(m_buffer, bytes.constData(), size_t(length));
    return length == bytes.size();
}

QByteArray StringSaneOption::current() const
{
    return QByteArray(m_buffer, int(strnlen(m_buffer, size_t(m_size))));
}
