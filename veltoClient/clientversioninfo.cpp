/*
 * Orders dotted version texts by number, part by part, so 3.10 comes after 3.9; versionLessThan
 * turns that order into the test used for sorting the version list.
 */
#include "clientversioninfo.h"

#include <QVector>

int compareVersions(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return -1;
    if (b.isEmpty())
        return 1;
    if (a == b)
        return 0;
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const int common = qMin(left.size(), right.size());
    for (int i = 0; i < common; ++i) {
        // toLongLong gives 0 for an empty part or one that is not a number.
        const qlonglong l = left.at(i).toLongLong();
        const qlonglong r = right.at(i).toLongLong();
        if (l != r)
            return l < r ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    // For example, 3.2 against 3.2.0 gives -1: the common parts are equal, and two parts are fewer
    // than three.
    return left.size() < right.size() ? -1 : 1;
}

bool versionLessThan(const ClientVersionInfo &a, const ClientVersionInfo &b)
{
    return compareVersions(a.version, b.version) < 0;
}
