// Setting keys of the partner edition: the standard list without "uri__updateUrl", so the keys
// from 19 on are one lower. Use SettingKey (settingkey.h), not this class.
#pragma once

#include "common_global.h"

#include <QObject>
#include <QString>

class COMMON_EXPORT MirelSettingKey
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
        main__language = 18,
        main__skin = 19,
        main__informNewVersion = 20,
        proxy__useProxy = 21,
        proxy__host = 22,
        proxy__user = 23,
        proxy__pwd = 24,
        proxy__port = 25,
        main__timerInterval = 26,
        main__updateProviders = 27,
        // Numbered after noKey, which keeps its number, and declared before it, so that noKey
        // stays the last key.
        uri__schemaHost = 29,
        // Scheme, host and port of the cash service ("https://host:port"); empty: the built-in address.
        uri__cashServer = 30,
        // Scheme, host and port of the logo server ("http://host:port"); empty: the built-in address
        // on the cash service's host. Numbered after the cash service's key.
        uri__logoServer = 31,
        // Scheme, host and port of the partner edition's update server; empty: the built-in one.
        uri__updateServer = 32,
        noKey = 28 // last key: a name that is no key
    };
    Q_ENUM(Id)

    static QString getName(Id key);
    static Id getId(const QString &name);
};
