// A Boolean SANE option: one word, 0 or 1, offered as "false" and "true".
#pragma once

#include "basesaneoption.h"

class BoolSaneOption : public BaseSaneOption
{
public:
    explicit BoolSaneOption(const SANE_Option_Descriptor* descriptor);

    void* getValue() override;
    void setValue(void* value) override;
    int getValuesListLength() override;
    QString getValuesListStringAt(int index) override;
    void checkStringValue(QString text) override;
    QString getStringValue() override;
    void changeValueListIndex(int index) override;
    int getValueListIndex() override;

private:
    SANE_Word m_value = 0;
};
