// The windows that answer errors (Starter's popups): an error that only informs, a blocking error
// after which the program quits, the prompt to update the provider catalogue, the question whether
// new books begin over a payments database that could not be read, the notice of a settings file
// that did not read whole, and the notice that another copy runs on the data folder. Built
// without parent; the caller shows them through the popup host, which deletes them.
#pragma once

#include <QCoreApplication>
#include <QString>

class DialogWidget;

class PopupWindows
{
    Q_DECLARE_TR_FUNCTIONS(Starter)
public:
    // The title is "Error" when the given one is empty; the advice, what the operator can do next,
    // shows under the message.
    static DialogWidget *errorWindow(const QString &message, const QString &title,
                                     const QString &advice = QString());
    static DialogWidget *blockingWindow(const QString &message);
    // What the operator can do after a failed request, a refused payment and a failed sign-in.
    static QString requestAdvice();
    static QString paymentAdvice();
    static QString signInAdvice();
    static DialogWidget *updateProviderWindow(const QString &message);
    // The question at start while the payments database that could not be read is kept aside:
    // "Quit program" (the main button, 1) or "Begin new books" (the left one, 0).
    static DialogWidget *unreadableBooksWindow(const QString &keptFile);
    // The settings file did not read whole: where it was kept, or (no copy) that nothing is saved.
    static DialogWidget *damagedSettingsWindow(const QString &settingsFile, const QString &keptCopy);
    // Another copy of the program runs on this data folder: this one quits. Nothing is wrong, so
    // neither an error nor a manager to ask.
    static DialogWidget *alreadyRunningWindow(const QString &folder);
};
