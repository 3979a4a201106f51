/*
 * Builds the signed XML text of one request from a guid, the credentials and the command. A
 * command has to be set first; until then both the signature text and the document are empty. The
 * signature text and the root element use the same guid, which stays fixed until genGUID is called
 * again.
 */
#include "request.h"

#include "abstractsetting.h"
#include "instanceholder.h"

#include <QDomDocument>
#include <QUrl>
#include <QUuid>

Request::Request(AuthInfo authInfo)
    : authInfo(authInfo)
    , command(nullptr)
{
    genGUID();
}

Request::~Request()
{
    delete command;
}

void Request::setCommand(AbstractCommand *newCommand)
{
    // Setting the same command again must not delete it; setting null deletes the old one and
    // makes the request incorrect.
    if (command != newCommand)
        delete command;
    command = newCommand;
}

bool Request::isCorrect()
{
    return command != nullptr;
}

void Request::genGUID()
{
    // Qt writes the guid in braces; without them 36 characters remain.
    guid = QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}')).toLower();
}

QString Request::getSign()
{
    if (!command)
        return QString();
    return command->getSign() + guid;
}

QString Request::getXML()
{
    if (!command)
        return QString();
    // Must come before authInfo writes its XML below, so that it works with the signature text of
    // the current command and guid.
    authInfo.signText = getSign();

    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("request"));
    root.setAttribute(QStringLiteral("xmlns"), schemaUri());
    root.setAttribute(QStringLiteral("guid"), guid);
    root.appendChild(authInfo.getXML(doc));
    root.appendChild(command->getXML(doc));
    doc.appendChild(root);
    return doc.toString(1);
}

QString Request::schemaUri()
{
    QString host;
    const QSharedPointer<AbstractSetting> settings =
            InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    if (settings) {
        host = settings->value(SettingKey::uri__schemaHost).trimmed();
        // Only the host of the URL is taken, without port or path. A URL without a scheme has no
        // host and ends at the fallback below.
        if (host.isEmpty())
            host = QUrl(settings->value(SettingKey::uri__gateUrl).trimmed()).host();
    }
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    return QStringLiteral("http://") + host + QStringLiteral("/Request.xsd");
}
