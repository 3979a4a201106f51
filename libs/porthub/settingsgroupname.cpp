/*
 * Escapes and unescapes a name character by character, so that any name fits in one group level
 * and decode(encode(name)) gives the name back.
 */
#include "settingsgroupname.h"

namespace PortSystem {

QString SettingsGroupName::encode(const QString& name)
{
    QString group;
    group.reserve(name.size());
    for (const QChar c : name) {
        // The percent sign is escaped too: a name holding "%2F" becomes "%252F" and reads back as
        // "%2F", not as "/".
        if (c == QLatin1Char('%'))
            group += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            group += QLatin1String("%2F");
        else
            group += c;
    }
    return group;
}

QString SettingsGroupName::decode(const QString& group)
{
    QString name;
    name.reserve(group.size());
    for (int i = 0; i < group.size(); ++i) {
        // Near the end this is shorter than three characters and matches neither code, so a stray
        // "%" is copied as it stands.
        const QStringRef code = group.midRef(i, 3);
        if (code.compare(QLatin1String("%25"), Qt::CaseInsensitive) == 0) {
            name += QLatin1Char('%');
            i += 2;
        } else if (code.compare(QLatin1String("%2F"), Qt::CaseInsensitive) == 0) {
            name += QLatin1Char('/');
            i += 2;
        } else {
            name += group.at(i);
        }
    }
    return name;
}

} // namespace PortSystem
