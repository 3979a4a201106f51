// Setting keys of the standard edition. Names are "<section>__<name>"; the settings file stores
// values by name, so both editions read the same file. Use SettingKey (settingkey.h), not this class.
#pragma once

#include "common_global.h"

#include <QObject>
#include <QString>

class COMMON_EXPORT StandardSettingKey
{
    Q_GADGET
public:
    enum Id {
        info__dealerName = 0,
        info__inn = 1,
        info__officeAddress = 2,
        info__pointAddress = 3,
        info__supportEMail = 4,
        info__supportPhone = 5,
        info__okpo = 6,
        info__directorFunction = 7,
        info__directorName = 8,
        info__accountantName = 9,
        printers__defaultPrinter = 10,
        printers__useKKMPassword = 11,
        printers__KKMPassword = 12,
        printers__useDefaultAsCheck = 13,
        printers__printPreCheck = 14,
        scanners__driver = 15,
        uri__gateUrl = 16,
        main__exportDir = 17,
        uri__updateUrl = 18,
        main__language = 19,
        main__skin = 20,
        main__informNewVersion = 21,
        proxy__useProxy = 22,
        proxy__host = 23,
        proxy__user = 24,
        proxy__pwd = 25,
        proxy__port = 26,
        main__timerInterval = 27,
        main__updateProviders = 28,
        // Host of the request schema URI written into every gateway request; empty: the gateway's host.
        // Numbered after noKey, which keeps its number, and declared before it, so that noKey
        // stays the last key.
        uri__schemaHost = 30,
        // Scheme, host and port of the cash service ("https://host:port"); empty: the built-in address.
        uri__cashServer = 31,
        // Scheme, host and port of the logo server ("http://host:port"); empty: the built-in address
        // on the cash service's host. Numbered after the cash service's key.
        uri__logoServer = 32,
        // Scheme, host and port of the partner edition's update server; empty: the built-in one.
        uri__updateServer = 33,
        noKey = 29 // last key: a name that is no key
    };
    Q_ENUM(Id)

    static QString getName(Id key);
    static Id getId(const QString &name);
};
