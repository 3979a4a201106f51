/*
 * Builds the error and question windows of start-up and of failed requests, and the advice texts
 * that go with them. Every window comes from one private builder, which makes a single-button
 * message; the callers then add a second button, word wrap or advice where the case needs it.
 * Nothing is shown here: the caller gets the finished window. Texts are translated at the moment
 * of the call, so the language has to be set before a window is built.
 */
#include "popupwindows.h"

#include "dialogwidget.h"

#include <QLabel>
#include <QPixmap>

namespace {

// The layout the three kinds share: only the main button, the error icon, 700 pixels wide.
DialogWidget *messageWindow(const QString &title, const QString &text, const QString &button)
{
    // A free function has no tr() of the class, so title, text and button arrive already
    // translated.
    auto *window = new DialogWidget(nullptr);
    window->setLeftButtonVisible(false);
    window->setRightButtonVisible(false);
    window->setCloseButtonVisible(false);
    window->setIcon(QPixmap(QStringLiteral(":/error.png")));
    window->setTitle(title);
    window->setText(text);
    window->setButtonText(button);
    window->setFixedWidth(700);
    // The width is fixed first, so that only the height is left to follow the text.
    window->adjustSize();
    return window;
}

} // namespace

DialogWidget *PopupWindows::errorWindow(const QString &message, const QString &title, const QString &advice)
{
    DialogWidget *window = messageWindow(title.isEmpty() ? tr("Error") : title, message, tr("Close"));
    // Wrapping keeps a message of unknown length within the fixed width; the builder leaves this
    // to its callers.
    window->getTextLabel()->setWordWrap(true);
    window->setInformativeText(advice);
    // Wrapping and the advice change the height the builder settled on, so the size is computed
    // again.
    window->adjustSize();
    return window;
}

QString PopupWindows::requestAdvice()
{
    return tr("Check the connection and the gateway's address in the settings, then try again. "
              "If the error repeats, contact support.");
}

QString PopupWindows::paymentAdvice()
{
    return tr("Open the payment in today's payments to retry or refund it.");
}

QString PopupWindows::signInAdvice()
{
    return tr("Check the login, the password, the key and the connection, then sign in again.");
}

DialogWidget *PopupWindows::blockingWindow(const QString &message)
{
    return messageWindow(tr("Error"), message + QLatin1Char('\n') + tr("Contact with manager for details"),
                         tr("Quit program"));
}

DialogWidget *PopupWindows::updateProviderWindow(const QString &message)
{
    // The main button means yes; the left one, hidden by the builder, is brought back below as the
    // refusal.
    DialogWidget *window = messageWindow(
        tr("Error"), message + QLatin1Char('\n') + tr("Need to update providers information. Update now?"), tr("Yes"));
    window->setLeftButtonVisible(true);
    window->setLeftButtonText(tr("No"));
    return window;
}

DialogWidget *PopupWindows::unreadableBooksWindow(const QString &keptFile)
{
    // The path is filled in after translation, so the catalogue holds one text with %1 for every
    // file.
    DialogWidget *window = messageWindow(
        tr("Payments could not be read"),
        tr("The payments database could not be read. It is kept unchanged in the file\n%1\n"
           "The payments in it have not been sent to the gateway.")
            .arg(keptFile),
        tr("Quit program"));
    window->setObjectName(QStringLiteral("unreadableBooksWindow"));
    window->getTextLabel()->setWordWrap(true);
    window->setInformativeText(tr("Contact support before you go on: the payments can only be recovered from the "
                                  "kept file. New books begin with no payments and an empty cash box; the kept file "
                                  "stays where it is."));
    // The main button stays the harmless choice, quitting; beginning new books takes the left one,
    // whose result 0 is the only one Starter::decideNewBooks accepts as consent.
    window->setLeftButtonVisible(true);
    window->setLeftButtonText(tr("Begin new books"));
    window->adjustSize();
    return window;
}

DialogWidget *PopupWindows::damagedSettingsWindow(const QString &settingsFile, const QString &keptCopy)
{
    // An empty keptCopy means no copy could be made, and the text then names settingsFile, the
    // file to mend; otherwise it names only the copy.
    const QString message =
        keptCopy.isEmpty()
            ? tr("The settings file could not be read whole and could not be kept aside.\n"
                 "No setting is saved until the file\n%1\nis mended or removed.")
                  .arg(settingsFile)
            : tr("The settings file could not be read whole. It is kept unchanged in the file\n%1\n"
                 "The settings that could not be read have taken their default values.")
                  .arg(keptCopy);
    // Built as a plain error with "Close", not "Quit program", because this notice alone does not
    // stop start-up.
    DialogWidget *window = errorWindow(message, tr("Settings could not be read"),
                                       tr("Check the settings in the settings window before you go on."));
    window->setObjectName(QStringLiteral("damagedSettingsWindow"));
    return window;
}

DialogWidget *PopupWindows::alreadyRunningWindow(const QString &folder)
{
    DialogWidget *window = messageWindow(tr("The program is already running"),
                                         tr("The program is already running with this data folder:\n%1\nUse the copy "
                                            "that is open; this one quits.")
                                             .arg(folder),
                                         tr("Quit program"));
    window->setObjectName(QStringLiteral("alreadyRunningWindow"));
    return window;
}
