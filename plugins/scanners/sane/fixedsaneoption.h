// A fixed-point SANE option: one word holding the value × 65536, shown and entered as a decimal
// number; range, step and word list in the same fixed-point form.
#pragma once

#include "basesaneoption.h"

#include <QVector>

class FixedSaneOption : public BaseSaneOption
{
public:
    explicit FixedSaneOption(const SANE_Option_Descriptor* descriptor);

    void* getValue() override;
    void setValue(void* value) override;
    int getValuesListLength() override;
    QString getValuesListStringAt(int index) override;
    void checkStringValue(QString text) override;
    QString getStringValue() override;
    void changeValueListIndex(int index) override;
    int getValueListIndex() override;
    QString getCaption() override;

    // The shorter of fixed or exponent form with 6 significant digits.
    static QString text(SANE_Word value);

private:
    SANE_Word m_value = 0;
    SANE_Word m_minimum;
    SANE_Word m_maximum;
    SANE_Word m_step = 0;
    bool m_hasRange = false;
    QVector<SANE_Word> m_list;
};
