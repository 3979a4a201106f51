#include <QtTest>
class TestPortsManager : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestPortsManager)
#include "tst_portsmanager.moc"
