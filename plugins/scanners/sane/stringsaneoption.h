// A string SANE option: a zero-terminated buffer of the descriptor's size, owned by the option. An
// entry that does not fit the buffer, its zero included, is refused.
#pragma once

#include "basesaneoption.h"

#include <QByteArray>
#include <QList>

class StringSaneOption : public BaseSaneOption
{
public:
    explicit StringSaneOption(const SANE_Option_Descriptor* descriptor);
    ~StringSaneOption() override;

    void* getValue() override;
    void setValue(void* value) override;
    int getValuesListLength() override;
    QString getValuesListStringAt(int index) override;
    void checkStringValue(QString text) override;
    QString getStringValue() override;
    void changeValueListIndex(int index) override;
    int getValueListIndex() override;

private:
    // Copies what fits and always leaves the buffer terminated.
    bool store(const QByteArray& bytes);
    QByteArray current() const;

    char* m_buffer;
    int m_size;
    QList<QByteArray> m_list;
};
