// Context help: the help window over a Qt Help collection, opened on the page whose index keyword
// is a help id written in decimal. One window at a time; a request made before the keyword index
// exists is shown once it does. The window's own texts follow a change of language while it is open.
#pragma once

#include "helpview_global.h"

#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class DialogWidget;
class HelpBrowser;
class QEvent;
class QHelpEngine;
class QPushButton;
class QWidget;

class HELPVIEW_EXPORT HelpView : public QObject
{
    Q_OBJECT
public:
    // Opens the collection read-only: a missing file is never created in its place.
    explicit HelpView(const QString &collectionFile);
    // Closes the window and stops the engine, its indexing thread included.
    ~HelpView() override;

    bool haveWindow() const;
    // The new help window; the caller shows it (in a frame that owns it).
    QWidget *createWindow();
    void openHelpPage(int id);

    // For the host and the tests: whether the keyword index exists, the page shown.
    bool indexReady() const;
    QUrl currentPage() const;

public slots:
    void closeWindow();
    void onContentItemClicked(QModelIndex index);
    void onLinkClicked(QUrl url);
    void onIndexCreated();
    void onBackClicked();
    void onForwardClicked();
    void onBackwardAvailable(bool available);
    void onForwardAvailable(bool available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();

    QHelpEngine *m_engine = nullptr;
    QPointer<HelpBrowser> m_browser;
    QPointer<DialogWidget> m_window;
    QPointer<QPushButton> m_backButton;
    QPointer<QPushButton> m_forwardButton;
    QPointer<QWidget> m_contents;
    bool m_indexReady = false;
    int m_runningBuilds = 0;
    int m_pendingId = -1;
};
