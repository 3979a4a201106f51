// The transport as the program gets it: a core plug-in found and loaded by the plug-in loader.
#include "abstracthttpmanager.h"
#include "iplugin.h"
#include "pluginsmanager.h"

#include <QtTest>

class TestHttpManagerPlugin : public QObject
{
    Q_OBJECT

private slots:
    void loadedByMetadataName();
};

void TestHttpManagerPlugin::loadedByMetadataName()
{
    PluginsSystem::PluginsManager manager;
    manager.setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
    manager.setSearchDeep(1);
    manager.loadPlugins();
    QVERIFY(manager.findWithType(QStringLiteral("core")).contains(QStringLiteral("httpmanager")));

    const QSharedPointer<QObject> object = manager.plugin(QStringLiteral("httpmanager"));
    QVERIFY(object);
    QCOMPARE(object->objectName(), QStringLiteral("httpManager"));
    QVERIFY(object->inherits("HttpManagerPlugin"));
    auto *plugin = qobject_cast<PluginsSystem::IPlugin *>(object.data());
    QVERIFY(plugin);
    QCOMPARE(plugin->pluginName(), QStringLiteral("httpManager"));
    QCOMPARE(plugin->pluginType(), 20);
    auto *http = qobject_cast<AbstractHttpManager *>(object.data());
    QVERIFY(http);
    QCOMPARE(http->getVersion(), QStringLiteral("v2.0.2.1"));
    QCOMPARE(manager.plugin(QStringLiteral("httpmanager")), object);
    QVERIFY(!manager.plugin(QStringLiteral("httpManager")));
}

QTEST_MAIN(TestHttpManagerPlugin)
#include "tst_httpmanagerplugin.moc"
