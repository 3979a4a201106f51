// Forms of the phone check and of the identification with its image steps: the real plug-ins from
// the build's "plugins" folder, driven through their steps against a stand-in handler that answers
// each command with a scripted reply, the tests' camera feed and SANE's "test" scanner.
#include "scenelanguage.h"
#include "sceneregistry.h"

#include "scenehandler.h"
#include "devicesmanager.h"
#include "identificationscheme.h"
#include "instanceholder.h"
#include "pluginsmanager.h"
#include "testframefeed.h"
#include "userflow.h"
#include "videowidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {


// State shared by the scenes of both plug-ins. Replies, camera feed and scanner setup stay as one
// scene left them until another changes them, so a scene has to set what it depends on before it
// calls run().
struct IdentScenes
{
    // Declared first and therefore destroyed last: QTemporaryDir deletes the folder with its files
    // only after the other members are gone.
    QTemporaryDir folder;
    QSharedPointer<SceneHandler> handler{new SceneHandler};
    TestFrameFeed *feed = nullptr;
    QString face;
    QString page;
    QString pdf;
    // The flows the scenes started: the scene's window is only the form a flow shows.
    std::vector<std::unique_ptr<UserFlow>> flows;

    // Built on first use, which is inside a scene and not during static initialisation, because
    // the constructor paints pictures and loads plug-ins.
    static IdentScenes &instance()
    {
        static IdentScenes scenes;
        return scenes;
    }

    IdentScenes()
    {
        // Released with the application object, as a host releases the flows it ran.
        qAddPostRoutine([] {
            // The static object's own destructor would run only after main() ends, too late for
            // widgets. The flows go first, while the camera feed still exists.
            instance().flows.clear();
            instance().camera(false);
        });
        // The scenes' files stay in a folder of their own, never in the user's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath("data")));
        // SANE loads the backends listed in dll.conf, and SANE_CONFIG_DIR points it to this
        // folder, so the list names the "test" backend and no real scanner's. Both variables are
        // set before the plug-ins load.
        QFile dll(folder.filePath("dll.conf"));
        if (dll.open(QIODevice::WriteOnly))
            dll.write("test\n");
        dll.close();
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder.path()));
        PluginsSystem::PluginsManager *plugins = PluginsSystem::PluginsManager::instance();
        // Plug-ins that are already loaded are kept. Otherwise depth and path have to be set
        // first, since loadPlugins() takes no arguments.
        if (!plugins->plugins().contains(QStringLiteral("identification"))) {
            plugins->setSearchDeep(1);
            plugins->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
            plugins->loadPlugins();
        }
        InstanceHolder::instance()->put(QStringLiteral("handler"), handler);
        face = folder.filePath("face.png");
        sceneFrame(true).save(face);
        page = folder.filePath("passport.png");
        sceneFrame(false).save(page);
        pdf = folder.filePath("contract.pdf");
        QPdfWriter writer(pdf);
        // The temporary painter is destroyed at the end of this statement, which ends the
        // painting; the writer itself goes when the constructor returns.
        QPainter(&writer).drawText(200, 200, demoText("Contract", "Договор"));
    }

    void camera(bool on, bool person = true)
    {
        // The old feed is always dropped, so each call starts from a new one or none. Resetting
        // the pointer lets camera(false) be called repeatedly without a double delete.
        delete feed;
        feed = nullptr;
        if (!on)
            return;
        feed = new TestFrameFeed;
        feed->setFrame(QVideoFrame(sceneFrame(person)));
    }

    // A fresh flow of the plug-in, started with the input; then each step in turn; the form of that
    // object name once it shows.
    QWidget *run(const QString &plugin, const QVariant &input, const QString &form,
                 const QList<std::function<void(UserFlow *)>> &steps = {})
    {
        // The loaded plug-in object serves only as a factory: newInstance() creates another object
        // of its class, which needs an invokable constructor without arguments. A missing plug-in
        // or another type ends in a label naming the plug-in, so the scene still returns a widget.
        const QSharedPointer<QObject> root = PluginsSystem::PluginsManager::instance()->plugin(plugin);
        UserFlow *flow = root ? qobject_cast<UserFlow *>(root->metaObject()->newInstance()) : nullptr;
        if (!flow)
            return new QLabel(QStringLiteral("no plug-in ") + plugin);
        // From here the list owns the flow and keeps it after run() returns, because the returned
        // form belongs to a flow that must still be alive when the window is shown.
        flows.emplace_back(flow);
        flow->setUserId(1);
        flow->setInputData(input);
        flow->start();
        for (const auto &step : steps) {
            // Lets the start or the previous step take effect first. Nothing checks which form is
            // showing, so the steps have to be listed in the order the flow expects.
            settle();
            step(flow);
        }
        QElapsedTimer timer;
        timer.start();
        // The clock starts after the last step, so the form gets up to five seconds of its own. A
        // null widget and a form of another name both keep the loop going.
        while (timer.elapsed() < 5000 && !(flow->processWidget && flow->processWidget->objectName() == form))
            settle();
        QWidget *shown = flow->processWidget;
        // After a timeout a wrong form is still returned, with a warning, so the picture shows
        // where the flow stopped; a label stands in only when there is no form at all.
        if (!shown || shown->objectName() != form) {
            qWarning("scene did not reach %s", qPrintable(form));
            if (!shown)
                return new QLabel(QStringLiteral("no form ") + form);
        }
        return shown;
    }

    static void settle()
    {
        // Handling one event can post others, so several passes are made. processEvents() does not
        // wait for timers that are not yet due, which is why run() also polls against a clock.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

const QString Phone = QStringLiteral("79161234567");

QString field(const QString &type, const QString &id, const QString &title, bool required)
{
    // The attribute is the reverse of the parameter: required true gives optional="false". The
    // texts are inserted unescaped, so a title must not contain quotes, ampersands or angle
    // brackets.
    return QStringLiteral("<%1 id=\"%2\" title=\"%3\" optional=\"%4\"/>")
        .arg(type, id, title, required ? QStringLiteral("false") : QStringLiteral("true"));
}

QString fieldSet(bool withImages)
{
    QString xml = QStringLiteral("<identification><missingfields>")
                  + field("number", "phone", demoText("Phone number", "Номер телефона"), true)
                  + field("text", "lname", demoText("Last name", "Фамилия"), true)
                  + field("text", "fname", demoText("First name", "Имя"), true)
                  + field("text", "mname", demoText("Middle name", "Отчество"), false)
                  + field("text", "passport", demoText("Passport series and number", "Серия и номер паспорта"), false);
    if (withImages)
        xml += field("image", "photo", demoText("Photo", "Фотография"), false)
               + field("image", "docImage", demoText("Document scan", "Скан документа"), false);
    return xml + QStringLiteral("</missingfields></identification>");
}

QVariantMap demoPerson()
{
    // The keys are the ids used in fieldSet(). Phone, last and first name cover its required
    // fields; the passport is left out because it is optional there.
    return {{"phone", Phone},
            {"fname", demoText("Anna", "Анна")},
            {"lname", demoText("Petrova", "Петрова")},
            {"mname", demoText("Sergeevna", "Сергеевна")}};
}

IdentificationScheme *scheme(UserFlow *flow)
{
    // The cast is unchecked, so this may be used only on flows created by the "identification"
    // plug-in.
    return static_cast<IdentificationScheme *>(flow);
}

void call(UserFlow *flow, const char *slot)
{
    // The slot is found by name at run time, so slots of the plug-in's class can be reached
    // through the base pointer, even non-public ones. In the same thread it runs before this
    // returns. The result is dropped: a misspelt name shows up only as a form that run() never
    // reaches.
    QMetaObject::invokeMethod(flow, slot);
}

QWidget *identification(const QString &form, bool images, bool cameraOn, bool scanner,
                        const QList<std::function<void(UserFlow *)>> &steps, bool person = true)
{
    IdentScenes &scenes = IdentScenes::instance();
    // Replies and devices are prepared before run(), since the flow may ask for them as soon as it
    // starts. The field set answers the first request; a step can replace it for a later one.
    scenes.handler->replies.clear();
    scenes.handler->replies.insert(CommandType::Identification, fieldSet(images));
    scenes.camera(cameraOn, person);
    if (scanner)
        DeviceHub::DevicesManager::instance()->setScannerDriver(QStringLiteral("sanescanner"));
    QFile dll(scenes.folder.filePath("dll.conf"));
    // Rewritten for each scene, because the scanner driver chosen above is never reset. An empty
    // list names no backend, so a scene without a scanner does not inherit the one from an earlier
    // scene.
    if (dll.open(QIODevice::WriteOnly | QIODevice::Truncate))
        dll.write(scanner ? "test\n" : "");
    dll.close();
    return scenes.run(QStringLiteral("identification"), demoPerson(), form, steps);
}

QWidget *check(const QString &form, const QVariant &input, const QString &reply, bool answer = true)
{
    IdentScenes &scenes = IdentScenes::instance();
    scenes.handler->replies.clear();
    // No reply and an empty reply are different cases: checkid_check passes false and stays on the
    // waiting form, while checkid_error sends an empty string and expects the error form.
    if (answer)
        scenes.handler->replies.insert(CommandType::FindPerson, reply);
    return scenes.run(QStringLiteral("checkidentification"), input, form);
}

QString twoPersons()
{
    // Holds a single person, with the same names as demoPerson(). Two scenes share it and differ
    // in input: the phone alone leads to the name form, the phone with names to the name error.
    return demoText("<findperson><person id=\"P-2\" firstname=\"Anna\" middlename=\"Sergeevna\" lastname=\"Petrova\" "
                    "idenlevel=\"Partial\"/></findperson>",
                    "<findperson><person id=\"P-2\" firstname=\"Анна\" middlename=\"Сергеевна\" lastname=\"Петрова\" "
                    "idenlevel=\"Partial\"/></findperson>");
}

} // namespace

// The initialisers only register the scenes, in this order; each lambda runs later, when its scene
// is wanted.
static const bool checkScenes[] = {
    SceneRegistry::add("checkid_phone", {"phoneForm", "Phone number"}, [] { return check("phoneForm", QVariant(), QString()); }),
    SceneRegistry::add("checkid_check", {"checkForm", "Waiting for the identification check"}, [] { return check("checkForm", QVariantMap{{"phone", Phone}}, QString(), false); }),
    SceneRegistry::add("checkid_name", {"nameForm", "Check Info"}, [] { return check("nameForm", QVariantMap{{"phone", Phone}}, twoPersons()); }),
    SceneRegistry::add("checkid_phone_error", {"phoneErrorForm", "is not identified"},
                       [] { return check("phoneErrorForm", QVariantMap{{"phone", Phone}}, "<findperson/>"); }),
    SceneRegistry::add("checkid_name_error", {"nameErrorForm", "does not match the name"}, [] { return check("nameErrorForm", demoPerson(), twoPersons()); }),
    SceneRegistry::add("checkid_error", {"errorForm", "Process error"}, [] { return check("errorForm", QVariantMap{{"phone", Phone}}, QString()); }),
};

static const bool identificationScenes[] = {
    SceneRegistry::add("ident_wait", {"waitForm", "Waiting for the identification"}, [] {
        // Goes past identification(), which would script a field set: with no reply at all the
        // flow stays on its waiting form.
        IdentScenes::instance().handler->replies.clear();
        IdentScenes::instance().camera(false);
        return IdentScenes::instance().run(QStringLiteral("identification"), QVariant(), "waitForm");
    }),
    SceneRegistry::add("ident_input", {"inputForm", "Identification"}, [] { return identification("inputForm", true, false, false, {}); }),
    SceneRegistry::add("ident_result", {"resultForm", "Identification complete"}, [] {
        return identification("resultForm", false, false, false, {[](UserFlow *flow) {
            // The field set has already been used to show the input form. The new reply has to be
            // in place before the slot below sends the input, or the flow would get the field set
            // again.
            IdentScenes::instance().handler->replies.insert(CommandType::Identification,
                                                            "<identification><person id=\"P-501\"/></identification>");
            call(flow, "onInputComplete");
        }});
    }),
    SceneRegistry::add("ident_error", {"errorForm", "Some required fields are not filled in"}, [] {
        return identification("errorForm", false, false, false, {[](UserFlow *flow) {
            IdentScenes::instance().handler->replies.insert(
                CommandType::Identification,
                demoText("<identification><missingfields><text id=\"inn\" title=\"Tax number\"/>"
                         "<text id=\"address\" title=\"Registration address\"/></missingfields></identification>",
                         "<identification><missingfields><text id=\"inn\" title=\"ИНН\"/>"
                         "<text id=\"address\" title=\"Адрес регистрации\"/></missingfields></identification>"));
            call(flow, "onInputComplete");
        }});
    }),
    SceneRegistry::add("ident_person_camera", {"personCameraForm", "Point the webcam at the person"}, [] {
        return identification("personCameraForm", true, true, false, {[](UserFlow *flow) { call(flow, "onInputComplete"); }});
    }),
    SceneRegistry::add("ident_open_photo", {"openPhotoForm", "Select client photo file"}, [] {
        // The same step as in the scene above; only the missing camera makes the flow ask for a
        // file.
        return identification("openPhotoForm", true, false, false, {[](UserFlow *flow) { call(flow, "onInputComplete"); }});
    }),
    SceneRegistry::add("ident_photo_confirm", {"photoConfirmForm", "Photo"}, [] {
        return identification("photoConfirmForm", true, true, false,
                              {[](UserFlow *flow) { call(flow, "onInputComplete"); },
                               [](UserFlow *flow) { call(flow, "onPrepareImageComplete"); }});
    }),
    SceneRegistry::add("ident_document_scanner", {"documentForm", "From scanner"}, [] {
        return identification("documentForm", true, true, true,
                              {[](UserFlow *flow) { call(flow, "onInputComplete"); },
                               [](UserFlow *flow) { call(flow, "onSkipCamera"); }});
    }),
    SceneRegistry::add("ident_document_camera_button", {"documentForm", "Make camera snapshot"}, [] {
        // The same steps as for the scanner scene, but without a scanner, so the document form is
        // shown with the camera as its source.
        return identification("documentForm", true, true, false,
                              {[](UserFlow *flow) { call(flow, "onInputComplete"); },
                               [](UserFlow *flow) { call(flow, "onSkipCamera"); }});
    }),
    SceneRegistry::add("ident_document_plain", {"documentForm", "Open scan"}, [] {
        return identification("documentForm", true, false, false,
                              {[](UserFlow *flow) { call(flow, "onInputComplete"); },
                               [](UserFlow *flow) { call(flow, "showScannerForm"); }});
    }),
    SceneRegistry::add("ident_document_camera", {"documentCameraForm", "Point the webcam at the document"}, [] {
        return identification("documentCameraForm", true, true, false,
                              {[](UserFlow *flow) { call(flow, "onInputComplete"); },
                               [](UserFlow *flow) { call(flow, "onSkipCamera"); },
                               [](UserFlow *flow) {
                                   // The feed is replaced with the document picture before the
                                   // snapshot form opens, so that the form finds the new one.
                                   IdentScenes::instance().camera(true, false);
                                   call(flow, "showDocSnapshotForm");
                               }},
                              false);
    }),
    SceneRegistry::add("ident_page_confirm", {"pagePreview", "Add page"}, [] {
        return identification("pageConfirmForm", true, false, false,
                              {[](UserFlow *flow) { call(flow, "onInputComplete"); },
                               [](UserFlow *flow) { call(flow, "showScannerForm"); },
                               [](UserFlow *flow) {
                                   const QString page = IdentScenes::instance().page;
                                   // Replaces the file question with a fixed answer, so no modal
                                   // dialog blocks the run. It has to be set before the slot that
                                   // asks, and it captures the path by value because it outlives
                                   // this step.
                                   scheme(flow)->openFileQuestion = [page](QWidget *, const QString &,
                                                                           const QString &) { return page; };
                                   call(flow, "onOpenImageComplete");
                               }});
    }),
    SceneRegistry::add("ident_page_confirm_pdf", {"pagePreview", "Add page"}, [] {
        return identification("pageConfirmForm", true, false, false,
                              {[](UserFlow *flow) { call(flow, "onInputComplete"); },
                               [](UserFlow *flow) { call(flow, "showScannerForm"); },
                               [](UserFlow *flow) {
                                   const QString pdf = IdentScenes::instance().pdf;
                                   // Takes the same route as the image scene, but answers with the
                                   // PDF written in the constructor.
                                   scheme(flow)->openFileQuestion = [pdf](QWidget *, const QString &,
                                                                          const QString &) { return pdf; };
                                   call(flow, "onOpenImageComplete");
                               }});
    }),
};
