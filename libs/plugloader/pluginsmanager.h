// The process-wide registry of the system's Qt plug-ins: files are registered by the name and type
// in their metadata without being loaded, and loaded once, on the first request for their name.
// Not thread-safe: every caller runs on the GUI thread.
#pragma once

#include "plugloader_global.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace PluginsSystem {

class PLUGLOADER_EXPORT PluginsManager : public QObject
{
    Q_OBJECT

public:
    struct PluginData
    {
        QString name;
        QFileInfo fileInfo;
        QString type;
        QSharedPointer<QObject> instance;
    };

    static PluginsManager* instance();

    explicit PluginsManager(QObject* parent = nullptr);
    ~PluginsManager() override;

    QString pluginPath() const;
    void setPluginPath(const QString& path);
    int searchDeep() const;
    void setSearchDeep(int deep);

    QList<QFileInfo> searchPlugins(const QString& folder, int deep) const;
    void loadPlugins();
    PluginData readPluginData(const QFileInfo& file);

    QStringList plugins() const;
    QStringList findWithType(QString type) const;
    QSharedPointer<QObject> plugin(const QString& name);
    bool unloadPlugin(const QString& name);
    // Drops the loaded objects; the files stay registered and a later plugin() loads afresh. The
    // program's end calls it before the application object goes.
    void releasePlugins();

private:
    QHash<QString, PluginData> m_plugins;
    QString m_logger;
    QString m_pluginPath;
    int m_searchDeep;
};

} // namespace PluginsSystem
