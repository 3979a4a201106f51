// The modal windows of the Starter: the popup host, the error, blocking and update windows that
// answer the handler's and the sign-in's errors, and the one-time code window.
#include "starter.h"

#include "abstracthandler.h"
#include "abstractsetting.h"
#include "dialogwidget.h"
#include "disposablecodewindow.h"
#include "instanceholder.h"
#include "log.h"
#include "popupwindows.h"

#ifdef VELTO_EDITION_MIREL
#include "mirel/windowframe.h"
#else
#include "windowframe.h"
#endif

#include <QPointer>
#include <QTimer>

namespace {

enum class WindowKind { None, Error, Blocking, UpdatePrompt };

// The one table of what each code of the handler opens; a code not listed opens its source's default.
struct CodeWindow
{
    int code;
    WindowKind window;
};

const CodeWindow RequestResultWindows[] = {
    {RequestResultCode::Success, WindowKind::None},
    {RequestResultCode::DisposableCodeRequired, WindowKind::None}, // the handler asks for the code itself
    {RequestResultCode::NoResponse, WindowKind::Error},
    {RequestResultCode::InternalError, WindowKind::Error},
};
const WindowKind RequestResultDefault = WindowKind::Blocking;

// Codes that say the catalogue no longer matches the gateway's.
const CodeWindow PaymentResultWindows[] = {
    {PaymentResultCode::ProviderNotExistsOrLock, WindowKind::UpdatePrompt},
    {PaymentResultCode::AmountMinError, WindowKind::UpdatePrompt},
    {PaymentResultCode::FieldsError, WindowKind::UpdatePrompt},
    {PaymentResultCode::RequiredFieldsError, WindowKind::UpdatePrompt},
};
const WindowKind PaymentResultDefault = WindowKind::Error;

template <size_t N>
WindowKind windowFor(const CodeWindow (&table)[N], int code, WindowKind fallback)
{
    for (const CodeWindow &row : table) {
        if (row.code == code)
            return row.window;
    }
    return fallback;
}

} // namespace

void Starter::showPopupWindow(DialogWidget *window, int *resultCode)
{
#ifdef VELTO_EDITION_MIREL
    auto *frame = new Windowframe();
#else
    auto *frame = new WindowFrame(true, nullptr);
#endif
    QPointer<StarterFrame> guard(frame);
    QPointer<DialogWidget> dialog(window);
    frame->setContent(window);
    int result = window->exec();
    // The partner's frame closes with its content at once on a close request: a dialog gone
    // during its wait counts as closed.
    if (!dialog)
        result = 2;
    if (resultCode)
        *resultCode = result;
    if (guard)
        guard->closeFrame();
}

void Starter::onRequestResultError(RequestResultCode::CodeId code, QString message)
{
    switch (windowFor(RequestResultWindows, code, RequestResultDefault)) {
    case WindowKind::None:
        return;
    case WindowKind::Error:
        showErrorWindow(message, QString(), PopupWindows::requestAdvice());
        return;
    default:
        showBlockingWindow(message);
        return;
    }
}

void Starter::onPaymentResultError(PaymentResultCode::CodeId code, QString message)
{
    if (windowFor(PaymentResultWindows, code, PaymentResultDefault) == WindowKind::UpdatePrompt)
        showUpdateProviderWindow(message);
    else
        showErrorWindow(message, QString(), PopupWindows::paymentAdvice());
}

// The sign-in process's errors.
void Starter::showErrorInfoWindow(QString message, QString title)
{
    showErrorWindow(message, title, PopupWindows::signInAdvice());
}

void Starter::showErrorWindow(const QString &message, const QString &title, const QString &advice)
{
    if (m_errorWindowOpen)
        return;
    m_errorWindowOpen = true;
    showPopupWindow(PopupWindows::errorWindow(message, title, advice), nullptr);
    m_errorWindowOpen = false;
}

void Starter::showBlockingWindow(QString message)
{
    if (m_blockingWindowOpen)
        return;
    m_blockingWindowOpen = true;
    showPopupWindow(PopupWindows::blockingWindow(message), nullptr);
    QTimer::singleShot(100, this, &Starter::quit);
    m_blockingWindowOpen = false;
}

void Starter::showStartError()
{
    if (m_startErrorShown) {
        QTimer::singleShot(0, this, &Starter::quit);
        return;
    }
    showBlockingWindow(m_startError);
}

void Starter::showUpdateProviderWindow(QString message)
{
    if (m_errorWindowOpen)
        return;
    m_errorWindowOpen = true;
    int result = 0;
    showPopupWindow(PopupWindows::updateProviderWindow(message), &result);
    // By name: the partner edition numbers its keys one lower from 19 on.
    if (m_settings)
        m_settings->setValueByName(QStringLiteral("main__updateProviders"), QStringLiteral("1"));
    if (result == 1)
        QTimer::singleShot(100, this, &Starter::startUpdateProviders);
    m_errorWindowOpen = false;
}

#ifdef VELTO_EDITION_MIREL

void Starter::onAskDisposableCode()
{
    askForDisposableCode();
}

#else

void Starter::onAskDisposableCode(DisposableCodeResultCode::CodeId codeId)
{
    if (codeId != DisposableCodeResultCode::Success) {
        showBlockingWindow(DisposableCodeResultCode::getCodeDescription(codeId));
        return;
    }
    askForDisposableCode();
}

#endif

void Starter::askForDisposableCode()
{
#ifdef VELTO_EDITION_MIREL
    auto *frame = new Windowframe();
#else
    auto *frame = new WindowFrame(true, nullptr);
#endif
    QPointer<StarterFrame> guard(frame);
    auto *window = new DisposableCodeWindow(nullptr);
    QPointer<DisposableCodeWindow> dialog(window);
    frame->setContent(window);
    int result = window->exec();
    QString code;
    if (dialog)
        code = dialog->code();
    else
        result = 2; // gone with its frame: closed
    if (guard)
        guard->closeFrame();

    const QSharedPointer<AbstractHandler> handler = InstanceHolder::instance()->get<AbstractHandler>(
        QStringLiteral("handler"));
    if (result == 2) {
        QTimer::singleShot(100, this, &Starter::quit);
    } else if (result == 0) {
        if (handler)
            handler->requestDisposableCode();
    } else if (handler) {
        handler->verifyDisposableCode(code);
    }
}
