// The transport as the program gets it: a core plug-in found and loaded by the plug-in loader.
#include "abstracthttpmanager.h"
#include "iplugin.h"
#include "pluginsmanager.h"
#include "testgateway.h"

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
    // The loader files the plug-in under the lower-case key "httpmanager", while the object's own
    // names, checked below, are spelled "httpManager".
    QVERIFY(manager.findWithType(QStringLiteral("core")).contains(QStringLiteral("httpmanager")));

    const QSharedPointer<QObject> object = manager.plugin(QStringLiteral("httpmanager"));
    QVERIFY(object);
    QCOMPARE(object->objectName(), QStringLiteral("httpManager"));
    // Asking by class name spares the test the header of the concrete class.
    QVERIFY(object->inherits("HttpManagerPlugin"));
    auto *plugin = qobject_cast<PluginsSystem::IPlugin *>(object.data());
    QVERIFY(plugin);
    QCOMPARE(plugin->pluginName(), QStringLiteral("httpManager"));
    QCOMPARE(plugin->pluginType(), 20);
    auto *http = qobject_cast<AbstractHttpManager *>(object.data());
    QVERIFY(http);
    QCOMPARE(http->getVersion(), QStringLiteral("v2.0.2.1"));
    // A second lookup gives the same object, so callers share one transport. Keys are matched by
    // letter case, so the plug-in's own name, tried next, finds nothing.
    QCOMPARE(manager.plugin(QStringLiteral("httpmanager")), object);
    QVERIFY(!manager.plugin(QStringLiteral("httpManager")));

    // The loaded transport carries a request to the gateway and back.
    TestGateway gateway;
    QVERIFY(gateway.listen());
    gateway.setRawReply("/ping", "text/plain", "pong");
    QStringList replies;
    // Id, text and error flag are joined into one string, so the single comparison with "p1:pong"
    // also proves that the flag was unset; with it set the entry would end in ":error".
    connect(http, &AbstractHttpManager::queryReplyRecived, this,
            [&](Command &c, QString text, qlonglong, bool error) {
                replies << c.id + ":" + text + (error ? ":error" : "");
            });
    Command c;
    c.id = QStringLiteral("p1");
    http->SendGetQuery(c, gateway.url("/ping"));
    // Sends the queued query at once instead of waiting for the transport's next timed round.
    http->sendNow();
    QTRY_COMPARE(replies, QStringList{"p1:pong"});
}

QTEST_MAIN(TestHttpManagerPlugin)
#include "tst_httpmanagerplugin.moc"
