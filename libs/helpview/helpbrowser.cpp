/*
 * Answers the text view's resource requests, taking qthelp data from an engine it does not own,
 * which must outlive it.
 */
#include "helpbrowser.h"

#include "linkcolour.h"

#include <QHelpEngine>

HelpBrowser::HelpBrowser(QHelpEngine *engine)
    : QTextBrowser(nullptr)
    , m_engine(engine)
{
    LinkColour::followTextColour(this);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &url)
{
    if (url.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(url);
    return QTextBrowser::loadResource(type, url);
}
