// An operator account: ids and names of user, point and dealer, currency, credentials and sign-in data.
#pragma once

#include "common_global.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

class COMMON_EXPORT UserInfo
{
public:
    qint32 userId = 0;
    qint32 pointId = 0;
    qint32 dealerId = 0;
    int currencyId = 643;
    QString userName;
    QString pointName;
    QString dealerName;
    QString login;
    QString password;
    QString passPhrase;
    QString privateKey; // path of the private key file
    QString publicKey;
    QString address;
    bool active = false;
    QString signType; // "pwd", "md5" or "capi"
    QString hash;     // the sign-in digest
    QDateTime lastLogin;

    // The record as text for support files; secrets (password, pass phrase, sign-in digest) are left out.
    QString getFields() const;
};

Q_DECLARE_METATYPE(UserInfo)
