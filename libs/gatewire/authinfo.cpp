/*
 * Builds the credentials element of a request and signs the request text in the operator's mode.
 * The caller fills signText first; getXML() then calls sign() and places the result among the
 * other fields. The key file is read in the constructor, so signing works from the bytes in
 * memory.
 */
#include "authinfo.h"

#include "crypto.h"
#include "utillity.h"

#include <QFile>
#include <QTextCodec>
#include <QTimeZone>

namespace {

// The gateway computes its digests over the Windows-1251 bytes of the signed text.
QByteArray gatewayBytes(const QString &text)
{
    // Looked up once per process; if Qt has no such codec, the local 8-bit encoding is used
    // instead.
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->fromUnicode(text) : text.toLocal8Bit();
}

QDomElement textElement(QDomDocument &doc, const QString &name, const QString &text)
{
    QDomElement element = doc.createElement(name);
    // Added even when the text is empty: an element with a child node is written with a separate
    // end tag.
    element.appendChild(doc.createTextNode(text));
    return element;
}

} // namespace

AuthInfo::AuthInfo()
    : pointId(0)
    , userId(0)
    , client(QStringLiteral("client3l"))
{
}

AuthInfo::AuthInfo(UserInfo user)
    : pointId(user.pointId)
    , userId(user.userId)
    , login(user.login)
    , password(user.password)
    , signType(user.signType)
    , client(QStringLiteral("client3l"))
    , keyFile(user.privateKey)
    , publicKey(user.publicKey)
    , passPhrase(user.passPhrase)
    , timeZone(QString::fromUtf8(QTimeZone::systemTimeZoneId()))
    , serial(Utillity::getMachineKey())
{
    QFile file(keyFile);
    // An empty path or a file that does not open leaves keyData empty without an error.
    if (!keyFile.isEmpty() && file.open(QIODevice::ReadOnly))
        keyData = file.readAll();
}

QString AuthInfo::sign()
{
    const QString mode = signType.toLower();
    if (mode == QLatin1String("md5")) {
        // Appended to signText itself, so set the text afresh before each call: "AB" with pass
        // phrase "x" is left as "ABx".
        signText += passPhrase;
        QByteArray bytes = gatewayBytes(signText);
        return Crypto::CalcMd5(bytes);
    }
    if (mode == QLatin1String("capi")) {
        QByteArray bytes = gatewayBytes(signText);
        QString signature;
        // Any result but 1 counts as failure and gives an empty signature.
        if (Crypto::CalcCapi(bytes, signature, keyData) != 1)
            return QString();
        return signature;
    }
    // Other modes, "pwd" among them, give an empty signature.
    return QString();
}

QDomElement AuthInfo::getXML(QDomDocument &doc)
{
    QDomElement header = doc.createElement(QStringLiteral("header"));
    QDomElement point = textElement(doc, QStringLiteral("point"), QString::number(pointId));
    point.setAttribute(QStringLiteral("serial"), serial);
    header.appendChild(point);
    header.appendChild(textElement(doc, QStringLiteral("login"), login));
    header.appendChild(textElement(doc, QStringLiteral("password"), password));
    // Always an explicit end tag, also for an empty signature: the one-time code is placed
    // right after "</signature>" in the finished text.
    QDomElement signature = textElement(doc, QStringLiteral("signature"), sign());
    signature.setAttribute(QStringLiteral("type"), signType);
    header.appendChild(signature);
    QDomElement clientElement = textElement(doc, QStringLiteral("client"), client);
    if (!timeZone.isEmpty())
        clientElement.setAttribute(QStringLiteral("timezone"), timeZone);
    header.appendChild(clientElement);
    return header;
}
