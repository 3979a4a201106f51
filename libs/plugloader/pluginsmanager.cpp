// Plug-in registry: metadata is read from the files with QPluginLoader::metaData(), which does not
// load the library; only plugin() loads, and the root object it gets is kept for the process's life.
#include "pluginsmanager.h"

#include "log.h"

#include <QDir>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

namespace PluginsSystem {

namespace {

// Qt hands out one root object per library file, whichever loader asks. Two registries wrapping it
// in shared pointers of their own would each delete it, so every registry shares one owner.
QSharedPointer<QObject> sharedRoot(QObject* root)
{
    static QHash<QObject*, QWeakPointer<QObject>> owners;
    QSharedPointer<QObject> owner = owners.value(root).toStrongRef();
    if (!owner) {
        owner = QSharedPointer<QObject>(root);
        owners.insert(root, owner);
    }
    return owner;
}

} // namespace

PluginsManager* PluginsManager::instance()
{
    static PluginsManager manager(nullptr);
    return &manager;
}

PluginsManager::PluginsManager(QObject* parent)
    : QObject(parent)
    , m_logger(QString::fromLatin1(Log::DeviceHub))
    , m_pluginPath(QStringLiteral("."))
    , m_searchDeep(3)
{
    Log::debug(m_logger, QStringLiteral("PluginsManager: I'am Created"));
}

PluginsManager::~PluginsManager()
{
    Log::debug(m_logger, QStringLiteral("PluginsManager: I'am Deleted"));
}

QString PluginsManager::pluginPath() const
{
    return m_pluginPath;
}

void PluginsManager::setPluginPath(const QString& path)
{
    if (path.isEmpty()) {
        Log::warn(m_logger, QStringLiteral("PluginsManager: Set plugin path to %1 failed. Use plugin path = %2")
                                .arg(path, m_pluginPath));
        return;
    }
    m_pluginPath = path;
    Log::info(m_logger, QStringLiteral("PluginsManager: Set plugin path to %1").arg(path));
}

int PluginsManager::searchDeep() const
{
    return m_searchDeep;
}

void PluginsManager::setSearchDeep(int deep)
{
    if (deep < 1) {
        Log::warn(m_logger, QStringLiteral("PluginsManager: Fail set search deep to %1. Use search deep = %2")
                                .arg(deep)
                                .arg(m_searchDeep));
        return;
    }
    m_searchDeep = deep;
    Log::info(m_logger, QStringLiteral("PluginsManager: Set search deep to %1").arg(deep));
}

// The folder counts as level 1, so depth 1 yields only the libraries directly in it; the folder's
// own libraries come before those of its sub-folders.
QList<QFileInfo> PluginsManager::searchPlugins(const QString& folder, int deep) const
{
    QList<QFileInfo> found;
    if (folder.isEmpty() || deep <= 0)
        return found;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& file : files) {
        if (QLibrary::isLibrary(file.absoluteFilePath()))
            found << file;
    }
    const QFileInfoList folders =
        dir.entryInfoList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& sub : folders)
        found += searchPlugins(sub.absoluteFilePath(), deep - 1);
    return found;
}

void PluginsManager::loadPlugins()
{
    Log::info(m_logger, QStringLiteral("PluginsManager: Start load plugins"));
    const QList<QFileInfo> files = searchPlugins(m_pluginPath, m_searchDeep);
    for (const QFileInfo& file : files) {
        const PluginData data = readPluginData(file);
        if (data.name.isEmpty()) {
            Log::error(m_logger, QStringLiteral("PluginsManager: Fail load plugin %1.Uncorrect loading interface")
                                     .arg(file.absoluteFilePath()));
            continue;
        }
        // The first file found keeps the name; later ones are ignored without a word.
        if (m_plugins.contains(data.name))
            continue;
        Log::info(m_logger, QStringLiteral("PluginsManager: Registered plugin %1").arg(data.name));
        m_plugins.insert(data.name, data);
    }
    Log::info(m_logger, QStringLiteral("PluginsManager: Stop load plugins"));
}

PluginsManager::PluginData PluginsManager::readPluginData(const QFileInfo& file)
{
    const QPluginLoader loader(file.absoluteFilePath());
    const QJsonObject meta = loader.metaData().value(QStringLiteral("MetaData")).toObject();
    PluginData data;
    data.name = meta.value(QStringLiteral("name")).toString();
    data.type = meta.value(QStringLiteral("type")).toString();
    data.fileInfo = file;
    return data;
}

QStringList PluginsManager::plugins() const
{
    return m_plugins.keys();
}

QStringList PluginsManager::findWithType(QString type) const
{
    QStringList names;
    const QStringList all = plugins();
    for (const QString& name : all) {
        if (m_plugins.value(name).type == type)
            names << name;
    }
    return names;
}

QSharedPointer<QObject> PluginsManager::plugin(const QString& name)
{
    const auto record = m_plugins.find(name);
    if (record == m_plugins.end()) {
        Log::error(m_logger, QStringLiteral("PluginsManager: Not found plugin. Plugin %1 don't registred").arg(name));
        return QSharedPointer<QObject>();
    }
    if (record->instance)
        return record->instance;
    // The loader goes out of scope without unloading, so the library stays as long as the object.
    QPluginLoader loader(record->fileInfo.absoluteFilePath());
    QObject* root = loader.instance();
    if (root) {
        record->instance = sharedRoot(root);
        return record->instance;
    }
    Log::error(m_logger, QStringLiteral("PluginsManager: Fail create plugin %1. PluginLoader: %2")
                             .arg(record->fileInfo.fileName(), loader.errorString()));
    return record->instance;
}

bool PluginsManager::unloadPlugin(const QString& name)
{
    const auto record = m_plugins.constFind(name);
    if (record == m_plugins.constEnd())
        return false;
    QPluginLoader loader(record->fileInfo.absoluteFilePath());
    return loader.unload();
}

void PluginsManager::releasePlugins()
{
    for (PluginData& record : m_plugins)
        record.instance.reset();
}

} // namespace PluginsSystem
