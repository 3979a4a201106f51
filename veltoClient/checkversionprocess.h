// The sign-in chain's version check: fetches "versions.xml" from the update location, keeps the
// entries with a download for this platform and, when a newer version exists, shows the download
// links. A required newer version ends the program; an optional one is shown when the settings ask.
// The reply is unauthenticated: every text taken from it is escaped, and only http(s) links are shown.
#pragma once

#include "clientversioninfo.h"
#include "command.h"
#include "userflow.h"

#include <QList>
#include <QPointer>

#include "abstracthttpmanager.h"
#include "abstractsetting.h"
#include "dialogwidget.h"
class QDomElement;

class CheckVersionProcess : public UserFlow
{
    Q_OBJECT
public:
    explicit CheckVersionProcess(QObject *parent = nullptr);
    ~CheckVersionProcess() override;

    // The partner edition's start-up hands the services over; otherwise the registry's are used.
    void setServices(AbstractHttpManager *http, AbstractSetting *settings);

    bool start() override;
    bool stop() override;

    static bool parseVersion(ClientVersionInfo &info, const QDomElement &element);
    static QString currentVersion();
    // The address of "versions.xml" (or of "changelog.txt" with changeLog true).
    QString versionFileAddress(bool changeLog) const;

    DialogWidget *dialog() const { return m_dialog; }
    const QList<ClientVersionInfo> &versions() const { return m_versions; }

public slots:
    void showInitForm();
    void showError(QString errorMsg);
    void showAvailableVersion(ClientVersionInfo version, bool needUpdate);
    void onWaitTimeout();
    void onClose();
    void finishProcess();
    void parseReply(Command &aCommand, QString aReply, qlonglong requestId, bool hasError);

public:
    void loadVersionsFile();
    void compareWithCurrentVersion();

private:
    AbstractHttpManager *transport() const;
    AbstractSetting *settings() const;
    void disconnectTransport();
    void logEntry(const char *function, const QString &partnerText, const QString &message = QString()) const;
    static QString linkHtml(const QString &address, const QString &end);

    QPointer<DialogWidget> m_dialog;
    QList<ClientVersionInfo> m_versions;
    QPointer<AbstractHttpManager> m_http;
    QPointer<AbstractSetting> m_settings;
    bool m_finished = false;
};
