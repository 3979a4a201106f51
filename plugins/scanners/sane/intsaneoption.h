// An integer SANE option: one word, within the descriptor's range and step when it has one, or
// one of its word list.
#pragma once

#include "basesaneoption.h"

#include <QVector>

class IntSaneOption : public BaseSaneOption
{
public:
    explicit IntSaneOption(const SANE_Option_Descriptor* descriptor);

    void* getValue() override;
    void setValue(void* value) override;
    int getValuesListLength() override;
    QString getValuesListStringAt(int index) override;
    void checkStringValue(QString text) override;
    QString getStringValue() override;
    void changeValueListIndex(int index) override;
    int getValueListIndex() override;
    QString getCaption() override;

    // Whether a word lies in the range and on the step.
    static bool fits(qint64 value, SANE_Word minimum, SANE_Word maximum, SANE_Word step);
    // The descriptor's word list, empty without one.
    static QVector<SANE_Word> wordList(const SANE_Option_Descriptor* descriptor);

private:
    SANE_Word m_value = 0;
    SANE_Word m_minimum;
    SANE_Word m_maximum;
    SANE_Word m_step = 0;
    bool m_hasRange = false;
    QVector<SANE_Word> m_list;
};
