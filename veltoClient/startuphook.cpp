/*
 * Watches all events of the application for a top-level widget's first show, then prints a line
 * about it and closes it from the next pass of the event loop. The filter belongs to the
 * application object and goes with it.
 */
#include "startuphook.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace StartupHook {

namespace {

class WindowReporter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto *window = static_cast<QWidget *>(object);
            if (window->isWindow() && !window->property("startupHookSeen").toBool()) {
                // Marked before reporting, so a window that is hidden and shown again is neither
                // printed nor closed a second time.
                window->setProperty("startupHookSeen", true);
                report(window);
            }
        }
        return QObject::eventFilter(object, event);
    }

private:
    void report(QWidget *window)
    {
        // The window may be deleted before the timer fires; the guarded pointer then reads null
        // and nothing is printed.
        QPointer<QWidget> target(window);
        // The frame fills in its content in the same call that shows it; read it afterwards.
        QTimer::singleShot(0, this, [target] {
            if (!target)
                return;
            const QWidget *content = target->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            // The first direct child widget is taken as the content; a window without one is
            // reported under its own name.
            QStringList texts;
            for (const QLabel *label : target->findChildren<QLabel *>()) {
                if (!label->text().isEmpty())
                    texts << label->text().simplified();
            }
            QTextStream out(stdout);
            out << "shown " << (content ? content->objectName() : target->objectName()) << " | "
                << texts.join(QStringLiteral(" | ")) << '\n';
            out.flush();
            target->close();
        });
    }
};

} // namespace

void install(QApplication *application)
{
    application->installEventFilter(new WindowReporter(application));
}

} // namespace StartupHook
