/*
 * Signs an operator in or registers a new one. A click on the form leads to a lookup or a new
 * record in the store, then an init command is queued, and the handler's reply to that command
 * decides the outcome. start() has to come first, because both sign-in paths return while the
 * process is inactive. m_commandId ties replies to the current attempt and is empty between
 * attempts. An unsuccessful reply, a timeout and stop() all pass through resetSignIn(), which
 * clears the attempt from the store and the form.
 */
#include "authorizationprocess.h"

#include "loginwidget.h"

#include "abstractdb.h"
#include "abstracthandler.h"
#include "commandstate.h"
#include "instanceholder.h"
#include "log.h"
#include "requestresultcode.h"
#include "utillity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPushButton>
#include <QTextCodec>

namespace {

const int kHelpId = 60;
// The user record that a registration adds before the gateway has confirmed it.
const qint32 kUnconfirmedUserId = 0;

} // namespace

AuthorizationProcess::AuthorizationProcess(QObject *parent) : UserFlow(parent)
{
    // The flows' pictures live in a static library: registered by hand.
    Q_INIT_RESOURCE(flows);
    setObjectName(QStringLiteral("AuthorizationProcess"));
    active = false;
    m_form = new LoginWidget;
    m_formObject = m_form.data();
    m_form->setEnableClose(true);
    createWidget();
#ifndef VELTO_EDITION_MIREL
    m_form->setHelpId(kHelpId);
#endif
    connect(m_form, &LoginWidget::leftButtonClicked, this, &AuthorizationProcess::onModeClick);
    connect(m_form, &LoginWidget::buttonClicked, this, &AuthorizationProcess::onLoginClick);
    connect(m_form, &LoginWidget::closeButtonClicked, this, &AuthorizationProcess::onCloseButtonClicked);
    connect(m_form, &LoginWidget::waitTimeout, this, &AuthorizationProcess::onAuthTimerTimeout);
    // Queued, so the slot runs from the event loop after the form's destructor has finished, not
    // in the middle of it.
    connect(m_form, &QObject::destroyed, this, &AuthorizationProcess::onFormDestroyed, Qt::QueuedConnection);
}

AuthorizationProcess::~AuthorizationProcess()
{
    // A form never handed to a frame has no other owner (unless it owns this process and is
    // being destroyed itself).
    if (m_formObject && parent() != m_formObject && !m_form->parent() && !m_form->isVisible())
        delete m_form.data();
}

void AuthorizationProcess::createWidget()
{
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("settingsButton"));
    button->setFixedSize(35, 35);
    button->setIcon(QIcon(QStringLiteral(":/settings_gray.png")));
    button->setIconSize(QSize(35, 35));
    button->setStyleSheet(QStringLiteral("background-color: rgb(240, 241, 242);"));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, &AuthorizationProcess::onSettingsClick);
    m_form->addWidgetInHeader(button);
}

LoginWidget *AuthorizationProcess::loginWidget() const
{
    return m_form;
}

void AuthorizationProcess::setServices(const QSharedPointer<AbstractDb> &store,
                                       const QSharedPointer<AbstractHandler> &handler)
{
    m_store = store;
    m_handler = handler;
}

// Services given through setServices win; otherwise the shared instance is looked up on each call
// and not cached. The result can be null, so callers test it. handler() works the same way.
QSharedPointer<AbstractDb> AuthorizationProcess::store() const
{
    return m_store ? m_store : InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
}

QSharedPointer<AbstractHandler> AuthorizationProcess::handler() const
{
    return m_handler ? m_handler : InstanceHolder::instance()->get<AbstractHandler>(QStringLiteral("handler"));
}

// Returns false when already active or when the form is gone. With no stored login, which includes
// having no store, the form opens for registration; otherwise the first login is filled in. All
// known key paths are offered and the first is preselected.
bool AuthorizationProcess::start()
{
    LOG_FN(Log::DefaultLogger);
    if (active || !m_form)
        return false;
    QStringList logins;
    QStringList keys;
    if (const auto db = store())
        db->getRegistredUsers(logins, keys);
    if (logins.isEmpty())
        m_form->setRegisterMode();
    else
        m_form->setLogin(logins.first());
    if (!keys.isEmpty()) {
        m_form->addKeyPaths(keys);
        m_form->setKeyPath(keys.first());
    }
    active = true;
    return true;
}

// Can be called repeatedly: the reset runs only while active, and the result is true either way.
bool AuthorizationProcess::stop()
{
    LOG_FN(Log::DefaultLogger);
    if (active) {
        resetSignIn();
        active = false;
    }
    return true;
}

// The result is the key by which the store finds a user, so registration and sign-in must compute
// it alike; a changed formula would make existing users unfindable. The key file counts by its
// content: moving it keeps the hash, editing it does not. A path that does not exist counts as
// text.
QString AuthorizationProcess::userHash(const QString &login, const QString &password, const QString &keyPath)
{
    QByteArray bytes = login.toUtf8() + password.toUtf8();
    if (QFileInfo::exists(keyPath)) {
        QFile key(keyPath);
        if (key.open(QIODevice::ReadOnly))
            bytes += key.readAll();
    } else {
        bytes += keyPath.toUtf8();
    }
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The bytes are Windows-1251, where a Cyrillic letter takes one byte instead of the two of UTF-8,
// so the encoding changes the digest. Plain ASCII passwords give the same digest in both, also
// when the codec is absent.
QString AuthorizationProcess::passwordDigest(const QString &password)
{
    QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    const QByteArray bytes = codec ? codec->fromUnicode(password) : password.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toBase64());
}

// The form must exist; the callers check that first. It is put back in order before the signal
// goes out.
void AuthorizationProcess::refuse(const QString &message, const QString &title)
{
    m_form->setPassword(QString());
    m_form->setButtonEnable(false);
    emit authError(message, title);
}

void AuthorizationProcess::onLoginClick()
{
    LOG_FN(Log::DefaultLogger);
    if (!m_form)
        return;
    // The key file is checked before the mode is looked at, so neither path touches the store
    // without one.
    const QString key = m_form->keyPath();
    if (!QFileInfo::exists(key)) {
        refuse(tr("Private key not found in %1").arg(key), tr("Sing in error"));
        return;
    }
    if (m_form->isRegisterMode())
        onRegisterButtonClicked();
    else
        onSingInButtonClicked();
}

void AuthorizationProcess::onSingInButtonClicked()
{
    LOG_FN(Log::DefaultLogger);
    if (!active || !m_form)
        return;
    // Trimmed exactly as in registration, otherwise a stray space would give another hash and the
    // user would not be found.
    const QString login = m_form->login().trimmed();
    const QString password = m_form->password().trimmed();
    const QString key = m_form->keyPath();
    UserInfo user;
    const auto db = store();
    if (!db || !db->getUserInfo(userHash(login, password, key), user)) {
        refuse(tr("User not found or private key not valid. "), tr("Sing in error"));
        return;
    }
    // The path is kept for the operator only once the gateway has accepted the sign-in.
    m_keyPath = key;
    // Changes only this copy, which goes out with activeUserChanged. The stored path is updated in
    // checkCommandResponse.
    user.privateKey = key;
    sendInitCommand(user);
}

void AuthorizationProcess::onRegisterButtonClicked()
{
    LOG_FN(Log::DefaultLogger);
    if (!active || !m_form)
        return;
    const QString pointText = m_form->pointNumber().trimmed();
    const QString login = m_form->login().trimmed();
    const QString password = m_form->password().trimmed();
    const QString key = m_form->keyPath();
    const QString hash = userHash(login, password, key);
    const auto db = store();
    if (!db)
        return;
    UserInfo existing;
    if (db->getUserInfo(hash, existing)) {
        refuse(tr("This user already exists"), tr("Error create a new user"));
        return;
    }
    bool ok = false;
    // Text that is not a whole number, such as "12a" or an empty field, gives ok false and point
    // 0.
    const qint32 pointId = pointText.toInt(&ok, 10);
    UserInfo user;
    // resetSignIn() deletes the record with this id, so a registration that is not confirmed
    // leaves no user behind.
    user.userId = kUnconfirmedUserId;
    user.pointId = ok ? pointId : 0;
    user.login = login;
    user.password = passwordDigest(password);
    user.privateKey = key;
    user.signType = QStringLiteral("capi");
    user.hash = hash;
    if (!db->addNewUser(user))
        return;
    // The new record already holds the key path; with this empty, checkCommandResponse has nothing
    // to update.
    m_keyPath.clear();
    sendInitCommand(user);
    db->updateBalance(643, 0, 0, -1);
}

void AuthorizationProcess::sendInitCommand(UserInfo user)
{
    LOG_INFO(Log::DefaultLogger, QStringLiteral("Signing in user %1 login=%2").arg(user.userId).arg(user.login));
    m_form->setWaitState(true, WaitSeconds);
    const auto db = store();
    if (db)
        db->setActiveUser(user.userId);
    emit activeUserChanged(user);
    Command command = Utillity::comUpdInit(objectName());
    command.id.clear();
    if (db)
        db->addCommand(command);
    // Read back after addCommand, as the id was emptied before it. While it is empty,
    // checkCommandResponse ignores replies.
    m_commandId = command.id;
    // The unique connection keeps a repeated attempt from handling one reply twice.
    if (const auto gate = handler())
        connect(gate.data(), &AbstractHandler::getResponse, this, &AuthorizationProcess::checkCommandResponse,
                Qt::UniqueConnection);
}

void AuthorizationProcess::checkCommandResponse(QString commandId, Response *response)
{
    Q_UNUSED(response)
    // Replies to other commands (one left queued by an earlier run, say) are not ours to judge.
    if (m_commandId.isEmpty() || commandId != m_commandId)
        return;
    const auto db = store();
    // Done alone is not enough. A record with id 5 but an empty dealerName is logged and the
    // attempt is reset, without processFinished.
    if (db && db->getCommandStateById(m_commandId) == CommandState::Done) {
        UserInfo user;
        db->getActiveUser(user);
        // The gateway's id has replaced the unconfirmed 0 and the names are in: the operator is known.
        if (user.userId != kUnconfirmedUserId && !user.pointName.isEmpty() && !user.userName.isEmpty()
            && !user.dealerName.isEmpty()) {
            if (!m_keyPath.isEmpty() && m_keyPath != user.privateKey)
                db->setUserPrivateKey(m_keyPath, user.userId);
            m_commandId.clear();
            stop();
            emit processFinished(true);
            return;
        }
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("The init answer left no complete operator record (user id %1)")
                                          .arg(user.userId));
    }
    resetSignIn();
}

// Also runs after a success, through stop(); by then the record has its real id, so deleting id 0
// does not touch it.
void AuthorizationProcess::resetSignIn()
{
    if (const auto gate = handler())
        disconnect(gate.data(), nullptr, this, nullptr);
    const auto db = store();
    if (db) {
        db->deleteUser(kUnconfirmedUserId);
        if (!m_commandId.isEmpty()) {
            // Only a command still open is closed as failed; one that is Done or in Error keeps
            // its result. The id is needed for this, which is why it is cleared afterwards.
            const CommandState::StateId state = db->getCommandStateById(m_commandId);
            if (state != CommandState::Done && state != CommandState::Error)
                db->changeCommandState(m_commandId, CommandState::Error, RequestResultCode::NoResponse,
                                       QStringLiteral("Command deleted"));
        }
    }
    m_commandId.clear();
    m_keyPath.clear();
    // The form can be gone already when the reset comes from onFormDestroyed.
    if (m_form) {
        m_form->setPassword(QString());
        m_form->setWaitState(false, 0);
        m_form->setButtonEnable(false);
    }
}

// The process stays active, so the operator can try again. A late reply finds the handler
// disconnected and m_commandId empty.
void AuthorizationProcess::onAuthTimerTimeout()
{
    LOG_FN(Log::DefaultLogger);
    resetSignIn();
    emit authError(tr("Server is not responding"), tr("Sing in error"));
}

void AuthorizationProcess::onModeClick()
{
    if (!m_form)
        return;
    if (m_form->isRegisterMode())
        m_form->setSignInMode();
    else
        m_form->setRegisterMode();
}

void AuthorizationProcess::onCloseButtonClicked()
{
    LOG_FN(Log::DefaultLogger);
    stop();
    emit processFinished(false);
}

// After a success or a close, stop() has already cleared active, so the form's later destruction
// does not report a second end.
void AuthorizationProcess::onFormDestroyed()
{
    if (!active)
        return;
    stop();
    emit processFinished(false);
}

void AuthorizationProcess::onSettingsClick()
{
    emit openSettings();
}
