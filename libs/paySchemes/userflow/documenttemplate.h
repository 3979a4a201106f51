// Documents filled from templates: "%%name%%" placeholders, letter case ignored unless asked, replaced in one pass
// (a value holding "%%x%%" stays as it is); values escaped for HTML documents, control characters
// other than the line break dropped for printers. Money figures in whole cents.
#pragma once

#include "userflow_global.h"

#include <QHash>
#include <QString>

class USERFLOW_EXPORT DocumentTemplate
{
public:
    // values: placeholder names without the percent signs, in lower case where ignoreCase.
    static QString fill(const QString &text, const QHash<QString, QString> &values, bool html,
                        bool ignoreCase = true);
    static QString printable(const QString &value);

    // A figure of the document or the cash box in cents; 0 for a value that is not finite.
    static qint64 cents(double value);
    static double fromCents(qint64 cents);
    // "1500.50": two decimals, a point, no grouping.
    static QString centsText(qint64 cents);
    // Reads "1234", "1234.5" or "1234.56" (point only, nothing else); false for any other text.
    static bool parseCents(const QString &text, qint64 &cents);
};
