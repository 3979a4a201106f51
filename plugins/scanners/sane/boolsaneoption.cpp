/*
 * Edits an on/off option by letting the list row double as the stored word, so picking a row needs
 * no conversion.
 */
#include "boolsaneoption.h"

#include <cstring>

BoolSaneOption::BoolSaneOption(const SANE_Option_Descriptor* descriptor)
    : BaseSaneOption(descriptor)
{
}

void* BoolSaneOption::getValue() { return &m_value; }

void BoolSaneOption::setValue(void* value)
{
    // The word is copied unchecked, so value must point at a full SANE_Word, and a word other than
    // 0 or 1 can get in.
    std::memcpy(&m_value, value, sizeof m_value);
}

int BoolSaneOption::getValuesListLength() { return 2; }

QString BoolSaneOption::getValuesListStringAt(int index)
{
    if (index == 0)
        return QStringLiteral("false");
    if (index == 1)
        return QStringLiteral("true");
    return QString();
}

void BoolSaneOption::checkStringValue(QString text)
{
    if (text == QLatin1String("true"))
        m_value = SANE_TRUE;
    else if (text == QLatin1String("false"))
        m_value = SANE_FALSE;
}

QString BoolSaneOption::getStringValue()
{
    // A word such as 2 reads as "false" here, while getValueListIndex() gives -1 for it.
    return m_value == SANE_TRUE ? QStringLiteral("true") : QStringLiteral("false");
}

void BoolSaneOption::changeValueListIndex(int index)
{
    if (index == 0 || index == 1)
        m_value = index;
}

int BoolSaneOption::getValueListIndex()
{
    return m_value == 0 || m_value == 1 ? m_value : -1;
}
