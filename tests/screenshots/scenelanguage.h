// The language the scenes are rendered in: SCREENSHOTS_LANGUAGE, or "en", the language of the source
// texts. Scenes that make settings store it, so that windows showing the language agree.
#pragma once

#include <QString>

inline QString sceneLanguage()
{
    const QString language = qEnvironmentVariable("SCREENSHOTS_LANGUAGE");
    return language.isEmpty() ? QStringLiteral("en") : language;
}

// Demo data that a desk gets from its gateway or its people (providers, fields, operators, names,
// server messages) comes in the desk's language: Russian in a Russian rendering, so that the screen is
// judged as an operator sees it; English otherwise.
inline QString demoText(const char *english, const char *russian)
{
    return QString::fromUtf8(sceneLanguage() == QLatin1String("ru") ? russian : english);
}
