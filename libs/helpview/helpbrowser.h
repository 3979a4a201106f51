// The page view of the help window: pages, pictures and style sheets with a "qthelp" URL come
// out of the help collection, everything else loads the standard way.
#pragma once

#include "helpview_global.h"

#include <QTextBrowser>

class QHelpEngine;

class HELPVIEW_EXPORT HelpBrowser : public QTextBrowser
{
public:
    explicit HelpBrowser(QHelpEngine *engine);

    QVariant loadResource(int type, const QUrl &url) override;

private:
    QHelpEngine *m_engine = nullptr;
};
