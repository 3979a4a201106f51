/*
 * Writes the account as one name=value line per field, in a fixed order.
 */
#include "userinfo.h"

#include <QStringList>

QString UserInfo::getFields() const
{
    QStringList lines;
    // Fields are listed by hand, so a new member stays out of the text until it is added here. An
    // invalid lastLogin gives an empty value.
    lines << QString("userId=%1").arg(userId) << QString("pointId=%1").arg(pointId)
          << QString("dealerId=%1").arg(dealerId) << QString("currencyId=%1").arg(currencyId)
          << QString("userName=%1").arg(userName) << QString("pointName=%1").arg(pointName)
          << QString("dealerName=%1").arg(dealerName) << QString("login=%1").arg(login)
          << QString("privateKey=%1").arg(privateKey) << QString("publicKey=%1").arg(publicKey)
          << QString("address=%1").arg(address) << QString("active=%1").arg(active ? 1 : 0)
          << QString("signType=%1").arg(signType)
          << QString("lastLogin=%1").arg(lastLogin.toString(Qt::ISODate));
    return lines.join('\n');
}
