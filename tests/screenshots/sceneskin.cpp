/*
 * Puts one of the built-in skins on the whole application, loading resources and fonts on the
 * first call only.
 */
#include "sceneskin.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

// Outside any namespace: the macro declares the library's initialiser where it stands.
static void initClientResources()
{
    Q_INIT_RESOURCE(deskwindow);
}

bool SceneSkin::apply(const QString &skin)
{
    static bool fonts = false;
    if (!fonts) {
        // Must come first: both font paths lie in these resources.
        initClientResources();
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/opensanslight.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DroidSansMono.ttf"));
        fonts = true;
    }
    // For example, "dark" opens ":/skins/dark.qs".
    QFile file(QStringLiteral(":/skins/%1.qs").arg(skin));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}
