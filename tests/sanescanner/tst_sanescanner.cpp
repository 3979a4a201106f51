// The SANE driver through the devices manager against SANE's "test" backend: the PNG of each frame
// layout, three-pass and transfer failures, the scanner choice with two devices and the options
// window, the host answering showWindow by clicks and keys as an operator would.
#include "abstractscanner.h"
#include "devicesmanager.h"
#include "dialogwidget.h"
#include "comboboxfieldview.h"
#include "customcombobox.h"
#include "lineeditfieldview.h"
#include "iplugin.h"
#include "pluginsmanager.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

using DeviceHub::AbstractScanner;
using DeviceHub::DevicesManager;

namespace {

QSharedPointer<AbstractScanner> sane()
{
    return PluginsSystem::PluginsManager::instance()->plugin("sanescanner").dynamicCast<AbstractScanner>();
}

// Chooses a combo box item as an operator does: focus, then the arrow keys from the first item.
void choose(DialogWidget* window, const QString& field, const QString& item)
{
    auto* view = window->findChild<ComboBoxFieldView*>(field);
    QVERIFY2(view, qPrintable(field));
    CustomComboBox* box = view->comboBox();
    const int row = box->findText(item);
    QVERIFY2(row >= 0, qPrintable(item));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), item);
}

void enter(DialogWidget* window, const QString& field, const QString& text)
{
    auto* view = window->findChild<LineEditFieldView*>(field);
    QVERIFY2(view, qPrintable(field));
    QLineEdit* edit = view->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// The host of the windows: shows each one, lets the test act on it, then clicks the main button or
// the close button as the action says, and answers with exec()'s result.
class WindowHost : public QObject
{
    Q_OBJECT

public:
    // Acts on the window; true accepts (main button), false refuses (close button).
    std::function<bool(DialogWidget*)> onWindow = [](DialogWidget*) { return true; };
    QStringList titles;
    QStringList fields; // per window: the field object names, comma-joined

public slots:
    void onShowWindow(DialogWidget* window, int* result)
    {
        titles << window->title();
        QStringList names;
        for (QWidget* field : window->findChildren<QWidget*>(QRegularExpression("^(option_|selectScanner)")))
            names << field->objectName();
        fields << names.join(',');
        window->show();
        QTimer::singleShot(0, window, [this, window] {
            const bool accept = onWindow(window);
            QTest::mouseClick(window->findChild<QPushButton*>(accept ? "pushButton" : "pushButtonClose"), Qt::LeftButton);
        });
        *result = window->exec();
        window->hide();
    }
};

class TestSaneScanner : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    QTemporaryDir m_out;

    // The backend's configuration for the next scan: a small area at 50 dpi unless changed.
    void configure(const QStringList& lines, int devices = 1)
    {
        QFile file(m_config.filePath("test.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QStringList all = {QString("number_of_devices %1").arg(devices), "resolution_min 1.0", "resolution_max 1200.0",
                           "resolution_quant 1.0", "resolution 50.0", "geometry_min 0.0", "geometry_max 300.0",
                           "geometry_quant 1.0", "tl_x 0.0", "tl_y 0.0", "br_x 30.0", "br_y 20.0"};
        all << lines;
        file.write(all.join('\n').toUtf8() + '\n');
    }

    void writeDll(const QByteArray& backends)
    {
        QFile dll(m_config.filePath("dll.conf"));
        QVERIFY(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(dll.write(backends), qint64(backends.size()));
    }

    // One scan through the manager; the PNG read back (null when none was written).
    QImage scan(DevicesManager& manager, bool* started = nullptr, bool* complete = nullptr)
    {
        const QString path = m_out.filePath(QString("scan%1.png").arg(++m_scans));
        QSignalSpy done(&manager, &DevicesManager::scanComplete);
        const bool ok = manager.scanToFile(path);
        if (started)
            *started = ok;
        if (complete)
            *complete = ok && done.count() == 1 && done.first().first().toBool();
        return QFile::exists(path) ? QImage(path) : QImage();
    }

    int m_scans = 0;

    // Bit depth and colour type of a scan's PNG, as its header holds them.
    QByteArray pngHeader(int scan) const
    {
        QFile png(m_out.filePath(QString("scan%1.png").arg(scan)));
        if (!png.open(QIODevice::ReadOnly))
            return QByteArray();
        return png.read(26).mid(24, 2);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        QVERIFY(m_out.isValid());
        writeDll("test\n");
        // Ours alone: no trailing colon, so the system's folders are not searched.
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_config.path()));
        PluginsSystem::PluginsManager* plugins = PluginsSystem::PluginsManager::instance();
        plugins->setSearchDeep(1);
        plugins->setPluginPath(QStringLiteral(VELTO_PLUGIN_DIR));
        plugins->loadPlugins();
        QVERIFY(plugins->findWithType("scanner").contains("sanescanner"));
        QVERIFY(sane());
        const auto plugin = dynamic_cast<PluginsSystem::IPlugin*>(sane().data());
        QVERIFY(plugin);
        QCOMPARE(plugin->pluginName(), QString("sanescanner"));
        QCOMPARE(plugin->pluginType(), 24);
    }

    void listing()
    {
        DevicesManager manager;
        QVERIFY(manager.getScannerDrivers().contains("sanescanner"));
        manager.setScannerDriver("sanescanner");
        configure({}, 2);
        QCOMPARE(manager.getAvailableScanners(), QStringList({"frontend-tester", "frontend-tester"}));
        QVERIFY(manager.haveScanner());
        // No backend, no scanner (the test backend itself cannot be told to list none).
        writeDll("");
        QVERIFY(!manager.haveScanner());
        QCOMPARE(manager.getAvailableScanners(), QStringList());
        bool started = true;
        QVERIFY(scan(manager, &started).isNull());
        QVERIFY(!started);
        writeDll("test\n");
    }

    // Each frame layout as the PNG holds it.
    void frames()
    {
        DevicesManager manager;
        manager.setScannerDriver("sanescanner");
        WindowHost host;
        QVERIFY(connect(&manager, SIGNAL(showWindow(DialogWidget*,int*)), &host, SLOT(onShowWindow(DialogWidget*,int*))));

        configure({"mode Gray", "depth 1", "test-picture \"Solid black\""});
        bool complete = false;
        QImage image = scan(manager, nullptr, &complete);
        QVERIFY(complete);
        QCOMPARE(host.titles, QStringList{"Scanning settings"}); // one device: no choice
        QCOMPARE(image.format(), QImage::Format_Mono);
        QCOMPARE(image.colorTable(), QVector<QRgb>({0xFFFFFFFF, 0xFF000000}));
        QCOMPARE(image.size(), QSize(59, 39)); // 30 x 20 mm at 50 dpi
        QCOMPARE(image.pixelIndex(0, 0), 1);
        QCOMPARE(image.pixelIndex(58, 38), 1);

        configure({"mode Gray", "depth 8", "test-picture \"Grid\""});
        image = scan(manager, nullptr, &complete);
        QVERIFY(complete);
        // The driver's indexed image over the 256-grey table: Qt's PNG writer stores it as 8-bit
        // grey, which reads back as the same 256 levels.
        QCOMPARE(pngHeader(m_scans), QByteArray::fromHex("0800")); // bit depth 8, colour type grey
        QVERIFY(image.allGray());
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                seen << image.pixel(x, y);
        }
        QCOMPARE(seen, QSet<QRgb>({qRgb(0, 0, 0), qRgb(255, 255, 255)}));

        configure({"mode Color", "depth 8", "test-picture \"Grid\""});
        const QImage colour8 = scan(manager, nullptr, &complete);
        QVERIFY(complete);
        QVERIFY(!colour8.isNull());
        configure({"mode Color", "depth 16", "test-picture \"Grid\""});
        const QImage colour16 = scan(manager, nullptr, &complete);
        QVERIFY(complete);
        QCOMPARE(colour16.size(), colour8.size());
        QCOMPARE(colour16.convertToFormat(QImage::Format_RGB32), colour8.convertToFormat(QImage::Format_RGB32));
    }

    // A scan that fails ends with scanComplete(false), no file and the driver stopped; only a
    // transfer error has a message.
    void failures_data()
    {
        QTest::addColumn<QStringList>("config");
        QTest::addColumn<bool>("message");
        QTest::newRow("three-pass") << QStringList({"mode Color", "three-pass true"}) << false;
        QTest::newRow("io error") << QStringList({"read-status-code \"SANE_STATUS_IO_ERROR\""}) << true;
        QTest::newRow("end with no data") << QStringList({"read-status-code \"SANE_STATUS_EOF\""}) << false;
        QTest::newRow("jammed") << QStringList({"read-status-code \"SANE_STATUS_JAMMED\""}) << true;
        QTest::newRow("hand scanner, height unknown") << QStringList({"hand-scanner true"}) << false;
    }

    void failures()
    {
        QFETCH(QStringList, config);
        QFETCH(bool, message);
        DevicesManager manager;
        manager.setScannerDriver("sanescanner");
        WindowHost host;
        QVERIFY(connect(&manager, SIGNAL(showWindow(DialogWidget*,int*)), &host, SLOT(onShowWindow(DialogWidget*,int*))));
        QSignalSpy messages(sane().data(), &AbstractScanner::logMessage);
        QSignalSpy stop(sane().data(), &AbstractScanner::readyToStop);
        configure(config);
        bool started = false;
        bool complete = true;
        QVERIFY(scan(manager, &started, &complete).isNull());
        QVERIFY(started);
        QVERIFY(!complete);
        QCOMPARE(stop.count(), 1);
        QStringList texts;
        for (const QList<QVariant>& args : messages)
            texts << args.first().toString();
        QCOMPARE(texts.contains("scanner transfer error"), message);
        // The driver was stopped and starts again for the next scan.
        configure({});
        QVERIFY(!scan(manager, nullptr, &complete).isNull());
        QVERIFY(complete);
    }

    // The backend cancels its reader thread when a frame ends or fails; a reader cancelled as it
    // ends leaves the allocator locked, and the next thread the program starts never runs.
    void threadsStillStartAfterScans()
    {
        DevicesManager manager;
        manager.setScannerDriver("sanescanner");
        WindowHost host;
        QVERIFY(connect(&manager, SIGNAL(showWindow(DialogWidget*,int*)), &host, SLOT(onShowWindow(DialogWidget*,int*))));
        for (int round = 0; round < 60; ++round) {
            const bool fails = round % 2;
            configure(fails ? QStringList{"read-status-code \"SANE_STATUS_IO_ERROR\""} : QStringList{});
            bool complete = fails;
            scan(manager, nullptr, &complete);
            QCOMPARE(complete, !fails);
            std::unique_ptr<QThread> thread(QThread::create([] { delete[] new char[64]; }));
            thread->start();
            if (!thread->wait(5000)) {
                thread.release(); // frozen: destroying it would hang the test instead of failing it
                QFAIL(qPrintable(QString("a thread started after scan %1 never ran").arg(round + 1)));
            }
        }
    }

    // Two devices: the choice window lists both with the first preselected; refused, nothing is
    // scanned and no options window follows; the second device chosen by keys scans.
    void chooser()
    {
        DevicesManager manager;
        manager.setScannerDriver("sanescanner");
        WindowHost host;
        QVERIFY(connect(&manager, SIGNAL(showWindow(DialogWidget*,int*)), &host, SLOT(onShowWindow(DialogWidget*,int*))));
        configure({"mode Gray", "depth 8"}, 2);
        QStringList items;
        int current = -1;
        host.onWindow = [&](DialogWidget* window) {
            auto* view = window->findChild<ComboBoxFieldView*>("selectScanner");
            if (!view)
                return false;
            for (int i = 0; i < view->comboBox()->count(); ++i)
                items << view->comboBox()->itemText(i);
            current = view->comboBox()->currentIndex();
            return false;
        };
        bool started = true;
        QVERIFY(scan(manager, &started).isNull());
        QVERIFY(!started);
        QCOMPARE(host.titles, QStringList{"Scanners"});
        QCOMPARE(items, QStringList({"frontend-tester", "frontend-tester"}));
        QCOMPARE(current, 0);

        host.titles.clear();
        host.onWindow = [&](DialogWidget* window) {
            if (window->title() == "Scanners")
                choose(window, "selectScanner", "frontend-tester"); // the first; then one down
            if (auto* view = window->findChild<ComboBoxFieldView*>("selectScanner")) {
                QTest::keyClick(view->comboBox(), Qt::Key_Down);
                current = view->comboBox()->currentIndex();
            }
            return true;
        };
        bool complete = false;
        QVERIFY(!scan(manager, &started, &complete).isNull());
        QVERIFY(complete);
        QCOMPARE(current, 1);
        QCOMPARE(host.titles, QStringList({"Scanners", "Scanning settings"}));
    }

    // The options window shows the backend's offered options, never the scan area; choices made in
    // it show in the PNG; a refused window writes nothing to the device.
    void options()
    {
        DevicesManager manager;
        manager.setScannerDriver("sanescanner");
        WindowHost host;
        QVERIFY(connect(&manager, SIGNAL(showWindow(DialogWidget*,int*)), &host, SLOT(onShowWindow(DialogWidget*,int*))));
        configure({"mode Gray", "depth 8", "test-picture \"Solid black\""});
        host.onWindow = [](DialogWidget* window) {
            choose(window, "option_mode", "Color");
            choose(window, "option_depth", "16");
            choose(window, "option_test-picture", "Solid white");
            enter(window, "option_resolution", "25");
            return true;
        };
        bool complete = false;
        QImage image = scan(manager, nullptr, &complete);
        QVERIFY(complete);
        const QStringList shown = host.fields.first().split(',');
        for (const char* name : {"option_mode", "option_depth", "option_resolution", "option_test-picture", "option_source"})
            QVERIFY2(shown.contains(name), name);
        for (const char* name : {"option_tl-x", "option_tl-y", "option_br-x", "option_br-y", "option_three-pass"})
            QVERIFY2(!shown.contains(name), name);
        QCOMPARE(image.size(), QSize(29, 19)); // 25 dpi
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));

        // A choice that switches a later option off: that option is not written, the scan goes on.
        configure({"read-limit true", "read-limit-size 4096"});
        host.fields.clear();
        host.onWindow = [](DialogWidget* window) {
            choose(window, "option_read-limit", "false");
            return true;
        };
        image = scan(manager, nullptr, &complete);
        QVERIFY(host.fields.first().contains("option_read-limit-size"));
        QVERIFY(complete);
        QCOMPARE(image.size(), QSize(59, 39));

        // Changed, then refused: the scan stops before anything is written to the device, and the
        // driver's next preparation reads the device's options as they were.
        const QSharedPointer<AbstractScanner> scanner = sane();
        scanner->initialize();
        QCOMPARE(scanner->getScannersCount(), 1);
        QVERIFY(scanner->selectScanner());
        host.onWindow = [](DialogWidget* window) {
            choose(window, "option_mode", "Color");
            enter(window, "option_resolution", "25");
            return false;
        };
        QVERIFY(!scanner->prepareScan());
        QString mode;
        QString resolution;
        host.onWindow = [&](DialogWidget* window) {
            mode = window->findChild<ComboBoxFieldView*>("option_mode")->comboBox()->currentText();
            resolution = window->findChild<LineEditFieldView*>("option_resolution")->lineEdit()->text();
            return true;
        };
        QVERIFY(scanner->prepareScan());
        QCOMPARE(mode, QString("Gray"));
        QCOMPARE(resolution, QString("50"));
        scanner->deinitialize();
    }
};

QTEST_MAIN(TestSaneScanner)
#include "tst_sanescanner.moc"
