/*
 * Edits a whole-number option, and supplies the word-list reader and the range test that
 * FixedSaneOption uses too. The constructor copies the descriptor's range or list. Typed text must
 * pass fits() before it is stored, while a picked row is stored straight from the list.
 */
#include "intsaneoption.h"

#include <climits>
#include <cstring>

IntSaneOption::IntSaneOption(const SANE_Option_Descriptor* descriptor)
    : BaseSaneOption(descriptor)
    , m_minimum(INT_MIN)
    , m_maximum(INT_MAX)
    , m_list(wordList(descriptor))
{
    // Without a range the full int bounds stay, so fits() turns down only numbers a SANE_Word
    // cannot hold.
    if (descriptor->constraint_type == SANE_CONSTRAINT_RANGE && descriptor->constraint.range) {
        m_minimum = descriptor->constraint.range->min;
        m_maximum = descriptor->constraint.range->max;
        m_step = descriptor->constraint.range->quant;
        m_hasRange = true;
    }
}

QVector<SANE_Word> IntSaneOption::wordList(const SANE_Option_Descriptor* descriptor)
{
    QVector<SANE_Word> words;
    if (descriptor->constraint_type == SANE_CONSTRAINT_WORD_LIST && descriptor->constraint.word_list) {
        const SANE_Word* list = descriptor->constraint.word_list;
        // Word 0 of the list is the count, not a value: {3, 75, 150, 300} yields 75, 150 and 300.
        for (int i = 1; i <= list[0]; ++i)
            words << list[i];
    }
    return words;
}

bool IntSaneOption::fits(qint64 value, SANE_Word minimum, SANE_Word maximum, SANE_Word step)
{
    if (value < minimum || value > maximum)
        return false;
    // Steps count from the minimum: with 50..600 and step 25, 75 fits and 60 does not. A step of 0
    // sets no grid and must be tested first, as % by 0 is undefined.
    return step == 0 || (value - minimum) % step == 0;
}

void* IntSaneOption::getValue() { return &m_value; }

void IntSaneOption::setValue(void* value)
{
    std::memcpy(&m_value, value, sizeof m_value);
}

int IntSaneOption::getValuesListLength() { return m_list.size(); }

QString IntSaneOption::getValuesListStringAt(int index)
{
    if (index < 0 || index >= m_list.size())
        return QString();
    return QString::number(m_list.at(index));
}

void IntSaneOption::checkStringValue(QString text)
{
    bool ok = false;
    // Parsed as 64 bits so that 4294967296 reaches fits() whole and is refused instead of wrapping
    // to 0 in the cast.
    const qint64 value = text.toLongLong(&ok, 10);
    if (ok && fits(value, m_minimum, m_maximum, m_step))
        m_value = SANE_Word(value);
}

QString IntSaneOption::getStringValue()
{
    return QString::number(m_value);
}

void IntSaneOption::changeValueListIndex(int index)
{
    if (index >= 0 && index < m_list.size())
        m_value = m_list.at(index);
}

int IntSaneOption::getValueListIndex()
{
    return m_list.indexOf(m_value);
}

QString IntSaneOption::getCaption()
{
    if (!m_hasRange)
        return m_caption;
    return QStringLiteral("%1 [%2..%3]").arg(m_caption, QString::number(m_minimum), QString::number(m_maximum));
}
