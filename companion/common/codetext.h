// One row of a code enumeration's text table: the stored Russian and English texts of a code.
// The English text is also the source string of the translated display text.
#pragma once

#include <QCoreApplication>
#include <QString>

struct CodeText
{
    int code;
    const char *ru;
    const char *en;

    template <size_t N>
    static const CodeText *find(const CodeText (&table)[N], int code)
    {
        for (const CodeText &row : table) {
            if (row.code == code)
                return &row;
        }
        return nullptr;
    }

    // "ru" or "en" (any letter case); another language or an unknown code gives an empty text.
    template <size_t N>
    static QString text(const CodeText (&table)[N], int code, const QString &language)
    {
        const CodeText *row = find(table, code);
        if (!row)
            return QString();
        const QString lang = language.toLower();
        if (lang == QLatin1String("ru"))
            return QString::fromUtf8(row->ru);
        if (lang == QLatin1String("en"))
            return QString::fromUtf8(row->en);
        return QString();
    }

    template <size_t N>
    static QString description(const char *context, const CodeText (&table)[N], int code)
    {
        const CodeText *row = find(table, code);
        return row ? QCoreApplication::translate(context, row->en) : QString();
    }
};
