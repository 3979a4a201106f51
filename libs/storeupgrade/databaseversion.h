// A database version of four dotted numbers ("1.0.0.6"), as the version tables and the update file
// names carry it. An invalid version compares unequal to everything.
#pragma once

#include "storeupgrade_global.h"

#include <QList>
#include <QString>

namespace DatabaseTools {

class STOREUPGRADE_EXPORT DatabaseVersion
{
public:
    DatabaseVersion();
    explicit DatabaseVersion(const QString& text);

    bool setFromString(const QString& text);
    bool parse(const QString& text);

    bool isValid() const;
    QString toString() const;
    QList<int> toList() const;

    // -2: this one invalid, -3: the other invalid, else -1, 0 or 1.
    int compare(const DatabaseVersion& other) const;

    bool operator==(const DatabaseVersion& other) const;
    bool operator!=(const DatabaseVersion& other) const;
    bool operator<(const DatabaseVersion& other) const;
    bool operator>(const DatabaseVersion& other) const;
    bool operator<=(const DatabaseVersion& other) const;

private:
    QList<int> m_parts;
    QString m_nullText;
    QString m_text;
};

} // namespace DatabaseTools
