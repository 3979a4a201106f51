// The language the scenes are rendered in: SCREENSHOTS_LANGUAGE, or "en", the language of the source
// texts. Scenes that make settings store it, so that windows showing the language agree.
#pragma once

#include <QString>

inline QString sceneLanguage()
{
    const QString language = qEnvironmentVariable("SCREENSHOTS_LANGUAGE");
    return language.isEmpty() ? QStringLiteral("en") : language;
}
