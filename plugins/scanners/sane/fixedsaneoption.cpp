/*
 * Lets an option be edited as decimal text while the stored word stays in SANE's own scale. The
 * constructor takes bounds, step and list from the descriptor. Typed text is parsed, scaled and
 * then tested with IntSaneOption::fits(), so range and step are compared as scaled words, and
 * text() turns words back into decimals for display.
 */
#include "fixedsaneoption.h"

#include "intsaneoption.h"

#include <climits>
#include <cmath>
#include <cstring>

FixedSaneOption::FixedSaneOption(const SANE_Option_Descriptor* descriptor)
    : BaseSaneOption(descriptor)
    , m_minimum(INT_MIN)
    , m_maximum(INT_MAX)
    , m_list(IntSaneOption::wordList(descriptor))
{
    if (descriptor->constraint_type == SANE_CONSTRAINT_RANGE && descriptor->constraint.range) {
        m_minimum = descriptor->constraint.range->min;
        m_maximum = descriptor->constraint.range->max;
        m_step = descriptor->constraint.range->quant;
        m_hasRange = true;
    }
}

QString FixedSaneOption::text(SANE_Word value)
{
    return QString::number(SANE_UNFIX(value), 'g', 6);
}

void* FixedSaneOption::getValue() { return &m_value; }

void FixedSaneOption::setValue(void* value)
{
    std::memcpy(&m_value, value, sizeof m_value);
}

int FixedSaneOption::getValuesListLength() { return m_list.size(); }

QString FixedSaneOption::getValuesListStringAt(int index)
{
    if (index < 0 || index >= m_list.size())
        return QString();
    return text(m_list.at(index));
}

void FixedSaneOption::checkStringValue(QString entered)
{
    bool ok = false;
    const double number = entered.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return;
    // Scaling cuts toward zero: 1.5 becomes exactly 98304, while 0.1 becomes 6553 and is then
    // shown as 0.0999908.
    const double scaled = std::trunc(number * 65536.0);
    // Tested before the cast because converting a double too large for the integer type is
    // undefined; 32768 scales to 2147483648 and is refused.
    if (scaled < double(INT_MIN) || scaled > double(INT_MAX))
        return;
    const qint64 value = qint64(scaled);
    if (IntSaneOption::fits(value, m_minimum, m_maximum, m_step))
        m_value = SANE_Word(value);
}

QString FixedSaneOption::getStringValue()
{
    return text(m_value);
}

void FixedSaneOption::changeValueListIndex(int index)
{
    if (index >= 0 && index < m_list.size())
        m_value = m_list.at(index);
}

int FixedSaneOption::getValueListIndex()
{
    return m_list.indexOf(m_value);
}

QString FixedSaneOption::getCaption()
{
    if (!m_hasRange)
        return m_caption;
    return QStringLiteral("%1 [%2..%3]").arg(m_caption, text(m_minimum), text(m_maximum));
}
