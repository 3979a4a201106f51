// A gateway address saved in the settings window is where the real handler sends its next
// request: two loopback test gateways, the real "database", "handler" and "httpmanager" plug-ins.
#include "handlerfixture.h"
#include "settingswidget.h"
#include "testgateway.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace HandlerFixture;

class TestSettingsGateway : public QObject
{
    Q_OBJECT

private slots:
    void savedAddressTakesTheNextRequest();
};

void TestSettingsGateway::savedAddressTakesTheNextRequest()
{
    Environment env;
    QVERIFY(openWith(env, {Anna}));
    TestGateway second;
    QVERIFY(second.listen());
    QVERIFY(env.settings()->value(SettingKey::uri__gateUrl) != second.url());

    SettingsWidget window(false);
    window.show();
    auto *address = window.findChild<QLineEdit *>(QStringLiteral("uri__gateUrl"));
    address->setFocus();
    address->selectAll();
    QTest::keyClicks(address, second.url());
    QSignalSpy closed(&window, &SettingsWidget::closeSettings);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(env.settings()->value(SettingKey::uri__gateUrl), second.url());

    env.gateway()->clearExchanges();
    QVERIFY(env.addPayment(Anna.userId, 100, 1) > 0);
    QVERIFY(env.runUntil([&] { return !second.exchanges().isEmpty(); }));
    QCOMPARE(env.gateway()->exchanges().size(), 0);
}

QTEST_MAIN(TestSettingsGateway)
#include "tst_settingsgateway.moc"
