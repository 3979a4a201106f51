// The operator's credentials block that heads every request and carries its signature.
// A value type, copied into each request. The pass phrase and key bytes never leave it.
#pragma once

#include "gatewire_global.h"
#include "userinfo.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

class GATEWIRE_EXPORT AuthInfo
{
public:
    AuthInfo();
    // Reads the operator's key file once, here; a missing file leaves the key bytes empty.
    AuthInfo(UserInfo user);

    // The signature of signText in the block's mode ("pwd", "md5", "capi", any letter case).
    QString sign();
    // The "header" element, signature included.
    QDomElement getXML(QDomDocument &doc);

    int pointId;
    int userId;
    QString login;
    QString password;
    QString signText;
    QString signType;
    QString client;
    QString keyFile;
    QString publicKey;
    QString passPhrase;
    QString timeZone;
    QString serial;
    QByteArray keyData;
};
