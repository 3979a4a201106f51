// The addresses the client builds in (logo server, the partner edition's update server): a
// deployment constant that a setting replaces, so a desk, the demo and tests choose their own.
// Also the one rule for addresses that come from outside: only absolute http and https URLs.
#pragma once

#include <QString>

class ServerAddress
{
public:
    static const QString DefaultLogoServer;
    static const QString DefaultUpdateServer;

    // "<scheme>://<host>[:port]" without a trailing "/": the setting "uri__logoServer", else the
    // built-in address on the cash service's host.
    static QString logoServer();
    // The same for the partner edition's update server ("uri__updateServer").
    static QString updateServer();

    // True for an absolute http or https URL with a host; a file, a script or a relative path
    // is not one.
    static bool isWebUrl(const QString &text);

private:
    static QString fromSetting(int key, const QString &fallback);
};
