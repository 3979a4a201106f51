// One accepted entry of the version list file ("versions.xml") and the order of dotted version
// texts that the version check uses to find the newest version and compare it with its own.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

class ClientVersionInfo
{
public:
    QString version;
    bool required = false;
    QString updateUrl;      // a new update location; kept only when it is an absolute http(s) URL
    QStringList links;      // download links for this platform, no repetitions, in file order
};

// -1 when a is older than b, 0 for the same version, 1 when a is newer. Parts are compared as
// base-10 numbers (not a number: 0); with equal parts the text with more parts is the newer.
int compareVersions(const QString &a, const QString &b);
// The ordering of the version list: true when the first is older than the second.
bool versionLessThan(const ClientVersionInfo &a, const ClientVersionInfo &b);

Q_DECLARE_METATYPE(ClientVersionInfo)
