#include "helpbrowser.h"

#include <QHelpEngine>

HelpBrowser::HelpBrowser(QHelpEngine *engine)
    : QTextBrowser(nullptr)
    , m_engine(engine)
{
}

QVariant HelpBrowser::loadResource(int type, const QUrl &url)
{
    if (url.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(url);
    return QTextBrowser::loadResource(type, url);
}
