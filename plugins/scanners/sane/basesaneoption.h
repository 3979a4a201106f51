// One SANE device option as the settings window edits it: the value is held in the form SANE reads
// and writes, so the driver hands getValue() straight to sane_control_option. The virtuals' order
// is fixed.
#pragma once

#include <QString>

#include <sane/sane.h>

class BaseSaneOption
{
public:
    explicit BaseSaneOption(const SANE_Option_Descriptor* descriptor);
    virtual ~BaseSaneOption();

    virtual void* getValue() = 0;
    virtual void setValue(void* value) = 0;
    // 0: free entry.
    virtual int getValuesListLength() = 0;
    // Empty outside the list.
    virtual QString getValuesListStringAt(int index) = 0;
    // Takes the text when it is valid; otherwise the value stays.
    virtual void checkStringValue(QString text) = 0;
    virtual QString getStringValue() = 0;
    // Ignored outside the list.
    virtual void changeValueListIndex(int index) = 0;
    // -1 when the value is not among the allowed ones.
    virtual int getValueListIndex() = 0;
    virtual QString getCaption();
    virtual QString getDecription();

    QString name() const;

    // The option object for a descriptor: Boolean, integer and fixed-point options of one word (SANE
    // writes an option's whole size, so arrays are never taken) and strings; null for any other.
    static BaseSaneOption* create(const SANE_Option_Descriptor* descriptor);

    // Lines of at most this many characters, broken at the last space within them.
    static const int DescriptionWidth = 40;
    static QString wrapDescription(const QString& text);

protected:
    QString m_name;
    QString m_caption;
    QString m_description;
};
