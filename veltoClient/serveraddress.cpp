/*
 * Chooses the server addresses: a usable setting wins, anything else gives way to the built-in
 * default. The setting is read on each call, so a changed value counts from the next one.
 */
#include "serveraddress.h"

#include "abstractsetting.h"
#include "instanceholder.h"
#include "settingkey.h"

#include <QUrl>

const QString ServerAddress::DefaultLogoServer = QStringLiteral("http://cash.brivo.ru");
const QString ServerAddress::DefaultUpdateServer = QStringLiteral("http://update.mirelclient.ru");

QString ServerAddress::logoServer()
{
    return fromSetting(SettingKey::uri__logoServer, DefaultLogoServer);
}

QString ServerAddress::updateServer()
{
    return fromSetting(SettingKey::uri__updateServer, DefaultUpdateServer);
}

bool ServerAddress::isWebUrl(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString ServerAddress::fromSetting(int key, const QString &fallback)
{
    const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    // Without a settings object the value stays empty and the default applies.
    QString value = settings ? settings->value(static_cast<SettingKey::Id>(key)).trimmed() : QString();
    if (value.isEmpty() || !isWebUrl(value))
        value = fallback;
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}
