/*
 * Downloads a version list, finds its newest entry and turns the outcome into one processFinished
 * signal: true to go on, false to stop. One dialog serves the whole run, first as a waiting
 * notice, then as an error text or a download offer. The request and its answer are separate
 * steps: loadVersionsFile connects to the transport and sends, and parseReply later fills and
 * sorts m_versions and passes control to compareWithCurrentVersion. Errors and offers do not end
 * the step themselves; the operator's click does, through onClose or finishProcess, which share
 * m_finished so that the result goes out once.
 */
#include "checkversionprocess.h"

#include "serveraddress.h"

#include "abstracthttpmanager.h"
#include "abstractsetting.h"
#include "dialogwidget.h"
#include "instanceholder.h"
#include "log.h"
#include "safexml.h"
#include "settingkey.h"

#include <QDebug>
#include <QDomDocument>
#include <QLabel>
#include <QPixmap>
#include <QSet>

#include <algorithm>

namespace {

// Identifies the version file's reply among everything the transport broadcasts.
const CommandType::TypeId VersionListType = static_cast<CommandType::TypeId>(26);
// Seconds the dialog waits before its waitTimeout signal leads to onWaitTimeout.
const int WaitSeconds = 60;
const int HelpId = 240;
#ifdef VELTO_EDITION_MIREL
// The file name is appended directly, so the closing slash has to stay.
const char PartnerFolder[] = "/cashin_files/install/MirelClient/";
#endif

} // namespace

CheckVersionProcess::CheckVersionProcess(QObject *parent) : UserFlow(parent)
{
}

CheckVersionProcess::~CheckVersionProcess()
{
    // The frame owns the dialog once shown; one never handed over goes with the process.
    if (m_dialog && !m_dialog->parent())
        m_dialog->deleteLater();
}

// Both are held as QPointer and not owned: if one is destroyed, its pointer reads as null and the
// lookup falls back to the registry.
void CheckVersionProcess::setServices(AbstractHttpManager *http, AbstractSetting *settings)
{
    m_http = http;
    m_settings = settings;
}

// ClientEdition::Version holds the same text for each edition, so a release changes both places.
// The partner edition is numbered on its own.
QString CheckVersionProcess::currentVersion()
{
#ifdef VELTO_EDITION_MIREL
    return QStringLiteral("3.1.1");
#else
    return QStringLiteral("3.2.1");
#endif
}

bool CheckVersionProcess::start()
{
    // The dialog comes first because loadVersionsFile can fail at once, and showError needs a
    // dialog to show the reason in.
    showInitForm();
    loadVersionsFile();
    return true;
}

// Only cuts the link to the transport. It emits nothing and leaves the dialog as it is; the result
// is sent by onClose or finishProcess, which both call this first.
bool CheckVersionProcess::stop()
{
    disconnectTransport();
    return true;
}

// The partner edition prints partnerText with the message joined on; the other logs the function
// name instead. A null message, the default, means there is none, while an empty but non-null one
// is still passed to the formatter.
void CheckVersionProcess::logEntry(const char *function, const QString &partnerText, const QString &message) const
{
#ifdef VELTO_EDITION_MIREL
    Q_UNUSED(function)
    qDebug().noquote() << partnerText + message;
#else
    Q_UNUSED(partnerText)
    if (message.isNull())
        Log::info(Log::DefaultLogger, Log::format(function));
    else
        Log::info(Log::DefaultLogger, Log::format(function, message));
#endif
}

void CheckVersionProcess::showInitForm()
{
    logEntry(Q_FUNC_INFO, QStringLiteral("CheckVersionProcess::showInitForm"));
    m_dialog = new DialogWidget();
    m_dialog->setTitle(tr("Program update"));
    m_dialog->setFixedWidth(800);
    m_dialog->setLeftButtonVisible(false);
    m_dialog->setRightButtonVisible(false);
    m_dialog->setCloseButtonVisible(true);
    m_dialog->setButtonText(tr("Close"));
    m_dialog->setIcon(QPixmap(QStringLiteral(":/forms/wait.png")));
    m_dialog->setText(tr("Checking for new version"));
    connect(m_dialog.data(), SIGNAL(closeButtonClicked()), this, SLOT(onClose()));
    connect(m_dialog.data(), SIGNAL(waitTimeout()), this, SLOT(onWaitTimeout()));
    m_dialog->setWaitState(true, WaitSeconds);
    showWidget(m_dialog);
}

// In the main edition the setting and the file name are joined without a separator, so the stored
// location must end in a slash: "a/b/" gives "a/b/versions.xml", but "a/b" gives
// "a/bversions.xml".
QString CheckVersionProcess::versionFileAddress(bool changeLog) const
{
    const QString file = changeLog ? QStringLiteral("changelog.txt") : QStringLiteral("versions.xml");
#ifdef VELTO_EDITION_MIREL
    return ServerAddress::updateServer() + QLatin1String(PartnerFolder) + file;
#else
    AbstractSetting *values = settings();
    return (values ? values->value(SettingKey::uri__updateUrl) : QString()) + file;
#endif
}

void CheckVersionProcess::loadVersionsFile()
{
    logEntry(Q_FUNC_INFO, QStringLiteral("loadVersionsFile"));
    Command command;
    command.type = VersionListType;
    command.runOrder = 1;
    command.who = QStringLiteral("CheckVersionProcess");
    command.whom = QStringLiteral("downloadUrl");
    const QString address = versionFileAddress(false);
    AbstractHttpManager *http = transport();
    if (!http) {
        showError(tr("Download error"));
        return;
    }
    // Connected before sending, so that an answer given during the send is not missed. The unique
    // connection keeps a repeated call from having one reply parsed twice.
    connect(http, SIGNAL(queryReplyRecived(Command&,QString,qlonglong,bool)),
            this, SLOT(parseReply(Command&,QString,qlonglong,bool)), Qt::UniqueConnection);
    http->SendGetQuery(command, address);
    http->sendNow();
}

void CheckVersionProcess::parseReply(Command &aCommand, QString aReply, qlonglong requestId, bool hasError)
{
    Q_UNUSED(requestId)
    if (aCommand.type != VersionListType)
        return;
    // One reply is enough. Cutting the link before parsing keeps a further reply from appending
    // the same entries to m_versions again.
    disconnectTransport();
    if (hasError) {
        showError(tr("Download error"));
        return;
    }
    QDomDocument document;
    QString reason;
    // The update location is outside our control: the reply goes through the same guard as the
    // gateway's replies (size, nesting, no document type declarations).
    if (!SafeXml::parse(aReply, document, &reason) || document.documentElement().isNull()
        || document.documentElement().nodeName().toLower() != QLatin1String("versions")) {
        showError(tr("Invalid versions format"));
        return;
    }
    // Children are taken whatever their tag name; comments and text between them are skipped, and
    // parseVersion decides which elements count.
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        // A fresh object for each element, so a required flag or an address cannot carry over from
        // the entry before.
        ClientVersionInfo info;
        if (parseVersion(info, node.toElement()))
            m_versions.append(info);
    }
    // Ascending order puts the newest version last, which compareWithCurrentVersion relies on. An
    // empty list is no error: it is handled there as nothing newer.
    if (!m_versions.isEmpty())
        std::sort(m_versions.begin(), m_versions.end(), versionLessThan);
    compareWithCurrentVersion();
}

// Accepts an entry only when it has a version text and at least one link for this platform, so a
// newer version without such a link is never offered or enforced. Unknown tags are ignored.
bool CheckVersionProcess::parseVersion(ClientVersionInfo &info, const QDomElement &element)
{
    if (element.hasAttribute(QStringLiteral("version")))
        info.version = element.attribute(QStringLiteral("version"));
    QStringList links;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        if (name == QLatin1String("required")) {
            bool ok = false;
            const int value = child.text().toInt(&ok, 10);
            // Only a whole number above zero counts: "1" gives true, while "0", "-1", "yes" and an
            // empty text give false. If the tag is repeated, the last one decides.
            info.required = ok && value > 0;
        } else if (name == QLatin1String("update_url")) {
#ifndef VELTO_EDITION_MIREL
            info.updateUrl = child.text();
#endif
        } else if (name == QLatin1String("link")) {
            // Both attributes must match exactly, including case; a link that lacks either one is
            // passed over.
            if (child.attribute(QStringLiteral("os")) == QLatin1String("linux")
                && child.attribute(QStringLiteral("arch")) == QLatin1String("32"))
                links.append(child.text());
        }
    }
    links.removeDuplicates();
    info.links = links;
    return !info.links.isEmpty() && !info.version.isEmpty();
}

void CheckVersionProcess::compareWithCurrentVersion()
{
    logEntry(Q_FUNC_INFO, QStringLiteral("compareWithCurrentVersion"));
    AbstractSetting *values = settings();
    const bool inform = values && values->value(SettingKey::main__informNewVersion).toInt() != 0;
    const QString own = currentVersion();
    bool required = false;
    // The flag is gathered over all newer entries, not just the newest. With own version 3.2.1, a
    // required 3.2.2 and an optional 3.3.0, the operator is offered 3.3.0 as a required update,
    // because the skipped 3.2.2 was one.
    for (const ClientVersionInfo &info : qAsConst(m_versions)) {
        if (compareVersions(own, info.version) < 0 && info.required)
            required = true;
    }
    // The empty test has to come first, since last() must not be called on an empty list.
    if (m_versions.isEmpty() || compareVersions(own, m_versions.last().version) >= 0) {
        finishProcess();
        return;
    }
    const ClientVersionInfo newest = m_versions.last();
#ifndef VELTO_EDITION_MIREL
    // Only a web address may become the next check's location: a reply must not point the next
    // check, or the change-log link, at a local file, a script or nothing.
    if (!newest.updateUrl.isEmpty()) {
        // Stored before the offer is built, because showAvailableVersion reads the setting again
        // for the change log address.
        if (ServerAddress::isWebUrl(newest.updateUrl) && values)
            values->setValue(SettingKey::uri__updateUrl, newest.updateUrl.trimmed());
        else
            Log::warn(Log::DefaultLogger, Log::format(Q_FUNC_INFO,
                      QStringLiteral("Update location ignored, not an http(s) address: ") + newest.updateUrl));
    }
#endif
    // A newer version that is neither required nor asked for by the settings is passed over
    // without a word to the operator.
    if (required || inform)
        showAvailableVersion(newest, required);
    else
        finishProcess();
}

// The address is escaped because it stands both inside a quoted attribute and as visible text. The
// end argument is added unescaped, as it carries the closing tag, so it must never hold text from
// the reply.
QString CheckVersionProcess::linkHtml(const QString &address, const QString &end)
{
    const QString escaped = address.toHtmlEscaped();
    return QStringLiteral("<a href=\"") + escaped + QStringLiteral("\">") + escaped + end;
}

void CheckVersionProcess::showAvailableVersion(ClientVersionInfo version, bool needUpdate)
{
    if (!m_dialog)
        return;
    QString pattern;
    // The two cases differ in where the main button leads: onClose reports false, finishProcess
    // reports true. The dialog's close button stays tied to onClose in both, so closing an
    // optional offer also ends with false.
    if (needUpdate) {
        pattern = tr("To proceed working with program<br>you need to download new version %1<br>%2<br>change log %3");
        m_dialog->setButtonText(tr("Close"));
        connect(m_dialog.data(), SIGNAL(buttonClicked()), this, SLOT(onClose()), Qt::UniqueConnection);
    } else {
        pattern = tr("New version %1 of program is available<br>%2<br>change log %3");
        m_dialog->setButtonText(tr("Proceed"));
        connect(m_dialog.data(), SIGNAL(buttonClicked()), this, SLOT(finishProcess()), Qt::UniqueConnection);
    }
    QString links;
    for (const QString &link : qAsConst(version.links)) {
        if (ServerAddress::isWebUrl(link))
            links += linkHtml(link, QStringLiteral("</a><br>"));
        else
            Log::warn(Log::DefaultLogger, Log::format(Q_FUNC_INFO,
                      QStringLiteral("Download link dropped, not an http(s) address: ") + link));
    }
    const QString changeLogAddress = versionFileAddress(true);
    QString changeLog;
    if (ServerAddress::isWebUrl(changeLogAddress))
        changeLog = linkHtml(changeLogAddress, QStringLiteral("</a>"));
    else
        Log::warn(Log::DefaultLogger, Log::format(Q_FUNC_INFO,
                  QStringLiteral("Change log link dropped, not an http(s) address: ") + changeLogAddress));
    // One multi-argument call: a "%" inside an escaped text is never taken for a place marker.
    const QString message = pattern.arg(version.version.toHtmlEscaped(), links, changeLog);
    QLabel *label = m_dialog->getTextLabel();
    label->setFocusPolicy(Qt::ClickFocus);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                   | Qt::LinksAccessibleByKeyboard);
    // Makes the label open a clicked link in the desktop's browser; otherwise it would only emit
    // linkActivated, which nothing here handles.
    label->setOpenExternalLinks(true);
    m_dialog->setIcon(QPixmap(QStringLiteral(":/forms/question.png")));
    m_dialog->setText(message);
#ifndef VELTO_EDITION_MIREL
    m_dialog->setHelpId(HelpId);
#endif
    // Ends the wait begun in showInitForm; a timeout after this point would replace the offer with
    // an error.
    m_dialog->setWaitState(false, 0);
}

// Shows the reason and leaves the process open until the operator closes the dialog, which reports
// false through onClose.
void CheckVersionProcess::showError(QString errorMsg)
{
    logEntry(Q_FUNC_INFO, QStringLiteral("CheckVersionProcess::showError - error "), errorMsg);
    if (!m_dialog)
        return;
    m_dialog->setIcon(QPixmap(QStringLiteral(":/error.png")));
    m_dialog->setText(errorMsg);
    m_dialog->setInformativeText(tr("The program closes. Check the connection to the update server and start the "
                                    "program again; if the error repeats, contact support."));
    m_dialog->setButtonText(tr("Close"));
    m_dialog->setWaitState(false, 0);
    connect(m_dialog.data(), SIGNAL(buttonClicked()), this, SLOT(onClose()), Qt::UniqueConnection);
}

void CheckVersionProcess::onWaitTimeout()
{
    // Cut off first, so that a late reply cannot replace the error text or let the process finish
    // with true.
    disconnectTransport();
    showError(tr("Operation timeout error"));
}

void CheckVersionProcess::onClose()
{
    logEntry(Q_FUNC_INFO, QStringLiteral("CheckVersionProcess::onClose"));
    stop();
    if (m_finished)
        return;
    m_finished = true;
    emit processFinished(false);
}

void CheckVersionProcess::finishProcess()
{
    logEntry(Q_FUNC_INFO, QStringLiteral("CheckVersionProcess::finishProcess"));
    stop();
    if (m_finished)
        return;
    // Set before the signal, so a receiver that calls back into onClose or finishProcess finds the
    // process already ended.
    m_finished = true;
    emit processFinished(true);
}

// The pointer is not owned and is looked up anew for each use, so callers test it for null and do
// not keep it.
AbstractHttpManager *CheckVersionProcess::transport() const
{
    if (m_http)
        return m_http;
    return InstanceHolder::instance()->get<AbstractHttpManager>(QStringLiteral("httpmanager")).data();
}

AbstractSetting *CheckVersionProcess::settings() const
{
    if (m_settings)
        return m_settings;
    return InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings")).data();
}

// Drops every connection from the transport to this object, and does no harm when there is none.
// It acts on the transport found now, so setServices must not swap it while a reply is awaited.
void CheckVersionProcess::disconnectTransport()
{
    if (AbstractHttpManager *http = transport())
        disconnect(http, nullptr, this, nullptr);
}
