// Windows of the version check (checking, error, a required and an optional newer version) and of
// the provider update, built by their processes as the sign-in chain shows them.
#include "sceneregistry.h"

#include "abstractsetting.h"
#include "checkversionprocess.h"
#include "dialogwidget.h"
#include "instanceholder.h"
#include "updateproviderprocess.h"

#include <QApplication>

namespace {

// A minimal settings source for the version check: it knows the update address and answers every
// other key with an empty string. Writes report success but are dropped, so a value set here
// cannot be read back.
class SceneSettings : public AbstractSetting
{
public:
    QString valueByName(const QString &keyName) const override
    {
        return keyName == QLatin1String("uri__updateUrl") ? QStringLiteral("https://update.brivo.ru/client/")
                                                          : QString();
    }
    bool setValueByName(const QString &, const QString &) override { return true; }
};

// The process lives as long as the application; the program deletes the window.
CheckVersionProcess *checkingWindow()
{
    // Settings already published are kept: if a settings scene ran earlier in the same program,
    // its IniSetting serves here too. Both hold the same update address, so the order of scenes
    // does not change it.
    if (!InstanceHolder::instance()->haveName(QStringLiteral("settings")))
        InstanceHolder::instance()->put(QStringLiteral("settings"), QSharedPointer<QObject>(new SceneSettings));
    auto *process = new CheckVersionProcess(qApp);
    // The dialog is requested by the callers only after this call. The error and version scenes
    // then change what the same process shows.
    process->showInitForm();
    return process;
}

// The flag is stored in the info, and the scenes below also pass it to showAvailableVersion() as a
// separate argument. Give both the same value, or the description and the window disagree.
ClientVersionInfo newVersion(bool required)
{
    ClientVersionInfo info;
    info.version = QStringLiteral("3.3.0");
    info.required = required;
    info.links = QStringList{QStringLiteral("https://update.brivo.ru/client/brivo-client-3.3.0.tar.gz"),
                             QStringLiteral("https://mirror.brivo.ru/client/brivo-client-3.3.0.tar.gz")};
    return info;
}

const bool checking = SceneRegistry::add("updates_version_checking", {"waitIndicator", "Checking for a new version"}, [] {
    return static_cast<QWidget *>(checkingWindow()->dialog());
});

const bool error = SceneRegistry::add("updates_version_error", {"labelText", "Operation timeout error"}, [] {
    CheckVersionProcess *process = checkingWindow();
    // Translated in the context of CheckVersionProcess, so the scene shows that class's own
    // translation of the message.
    process->showError(CheckVersionProcess::tr("Operation timeout error"));
    return static_cast<QWidget *>(process->dialog());
});

const bool required = SceneRegistry::add("updates_version_required", {"labelText", "download the new version"}, [] {
    CheckVersionProcess *process = checkingWindow();
    process->showAvailableVersion(newVersion(true), true);
    return static_cast<QWidget *>(process->dialog());
});

const bool optional = SceneRegistry::add("updates_version_optional", {"labelText", "of the program is available"}, [] {
    CheckVersionProcess *process = checkingWindow();
    process->showAvailableVersion(newVersion(false), false);
    return static_cast<QWidget *>(process->dialog());
});

// This process is made directly, not through checkingWindow(), so the scene publishes no settings
// of its own.
const bool update = SceneRegistry::add("updates_provider_update", {"waitIndicator", "Updating the provider list"}, [] {
    auto *process = new UpdateProviderProcess(qApp);
    process->showUpdateForm();
    return static_cast<QWidget *>(process->dialog());
});

} // namespace
