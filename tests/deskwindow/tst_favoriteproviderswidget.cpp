// The favourites strip: the even slot search over 140..200 pixels (the swing included), the strip's
// size, its tiles in catalogue order with logos from files, tile reuse, and quick launch by the
// digit keys on the active window.
#include "cataloguefixture.h"
#include "logwatch.h"

#include <favoriteproviderswidget.h>
#include <providerwidget.h>
#include <utillity.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

// Exercises a strip of provider tiles through its public calls: setProviders() hands over the
// list, alignItems() turns a width into a tile count and size, and a click, a digit key or
// openItem() reports a provider through providerSelected. No tile exists after setProviders()
// until the first alignItems(). Each test builds its own window and strip, while the fixture and
// the log watcher are shared from initTestCase() to cleanupTestCase(), where a single collected
// log line fails the run.
class TestFavoriteProvidersWidget : public QObject
{
    Q_OBJECT

    CatalogueFixture *fixture = nullptr;
    LogWatch *logs = nullptr;

    // findChildren() returns tiles in child order, which need not be their order on screen, so
    // they are sorted by x(). The result means something only once the strip has positioned them.
    static QList<ProviderWidget *> tiles(FavoriteProvidersWidget &strip)
    {
        // In layout order, left to right.
        QList<ProviderWidget *> result;
        for (ProviderWidget *tile : strip.findChildren<ProviderWidget *>())
            result << tile;
        std::sort(result.begin(), result.end(),
                  [](ProviderWidget *a, ProviderWidget *b) { return a->x() < b->x(); });
        return result;
    }
    static QStringList ids(FavoriteProvidersWidget &strip)
    {
        QStringList result;
        for (ProviderWidget *tile : tiles(strip))
            result << tile->provider().providerId;
        return result;
    }
    // A widget passed to deleteLater() lives until its DeferredDelete event is handled, and
    // processEvents() called straight from a test function leaves that event waiting. Sending it
    // here makes removed tiles really go before a test counts children or checks a QPointer.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase()
    {
        fixture = new CatalogueFixture;
        QVERIFY(fixture->isValid());
        logs = new LogWatch;
    }
    void cleanupTestCase()
    {
        const QStringList lines = logs->lines();
        delete logs;
        delete fixture;
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    }

    // Each size is the width divided by an even slot count. For 1440 the row expects 8 slots of
    // 180 although 10 of 144 would also lie in 140..200, so the fewest slots that fit win. 1000 /
    // 6 gives 166, and six such tiles make the strip 996 wide; with only three providers it keeps
    // the whole 1000.
    void slotsAndSizeFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("providers");
        QTest::addColumn<int>("tileCount");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("stripWidth");
        QTest::newRow("960") << 960 << 20 << 6 << 160 << 960;
        QTest::newRow("1000, 20 providers") << 1000 << 20 << 6 << 166 << 996;
        QTest::newRow("1000, 3 providers") << 1000 << 3 << 3 << 166 << 1000;
        QTest::newRow("1200") << 1200 << 20 << 6 << 200 << 1200;
        QTest::newRow("1440") << 1440 << 20 << 8 << 180 << 1440;
        QTest::newRow("600") << 600 << 20 << 4 << 150 << 600;
        QTest::newRow("400") << 400 << 20 << 2 << 200 << 400;
        // No even count fits: 550 / 2 = 275 is too large and 550 / 4 = 137 too small. The expected
        // result is the smaller size, just under 140.
        QTest::newRow("550 swings, ends at 4 of 137") << 550 << 20 << 4 << 137 << 548;
        QTest::newRow("280") << 280 << 20 << 2 << 140 << 280;
        // Even two slots give only 139 pixels, so there are no tiles and the width is 0, yet the
        // height is still 139.
        QTest::newRow("279 has no slot") << 279 << 20 << 0 << 139 << 0;
        QTest::newRow("200 has no slot") << 200 << 20 << 0 << 100 << 0;
        QTest::newRow("149") << 149 << 20 << 0 << 74 << 0;
        QTest::newRow("29") << 29 << 20 << 0 << 14 << 0;
        QTest::newRow("1") << 1 << 20 << 0 << 0 << 0;
        QTest::newRow("0") << 0 << 20 << 0 << 0 << 0;
        QTest::newRow("960, no providers") << 960 << 0 << 0 << 160 << 960;
    }
    void slotsAndSizeFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, providers);
        QFETCH(int, tileCount);
        QFETCH(int, size);
        QFETCH(int, stripWidth);
        QWidget host;
        host.resize(1500, 300);
        auto *strip = new FavoriteProvidersWidget(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        strip->setProviders(CatalogueFixture::providers(providers));
        QVERIFY(tiles(*strip).isEmpty()); // nothing before the first alignment
        strip->alignItems(width);
        settle();
        QCoreApplication::processEvents();
        QCOMPARE(tiles(*strip).size(), tileCount);
        QCOMPARE(strip->minimumWidth(), stripWidth);
        QCOMPARE(strip->maximumWidth(), stripWidth);
        QCOMPARE(strip->maximumHeight(), size);
        QCOMPARE(strip->minimumHeight(), size);
        QCOMPARE(strip->size(), QSize(stripWidth, size));
        // Side by side from the left edge.
        const QList<ProviderWidget *> all = tiles(*strip);
        // With 166-pixel tiles the third one starts at x = 332; when providers run out before the
        // slots, the space to the right stays empty.
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(all.at(i)->size(), QSize(size, size));
            QCOMPARE(all.at(i)->pos(), QPoint(i * size, 0));
        }
    }

    void tilesInCatalogueOrderWithLogos()
    {
        QVERIFY(fixture->writeProviderLogo("b", Qt::magenta, 30, 60));
        QWidget host;
        auto *strip = new FavoriteProvidersWidget(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The higher third argument comes first, b with 3 and d with 1, then names regardless of
        // case: a plain comparison would put "Zeta" before "alpha".
        strip->setProviders({CatalogueFixture::provider("a", "Zeta"), CatalogueFixture::provider("b", "Beta", 3),
                             CatalogueFixture::provider("c", "alpha"), CatalogueFixture::provider("d", "Gamma", 1)});
        strip->alignItems(600);
        QCOMPARE(ids(*strip), (QStringList{"b", "d", "c", "a"}));
        QCOMPARE(tiles(*strip).first()->pixmap().size(), QSize(30, 60));
        QVERIFY(tiles(*strip).last()->pixmap().isNull());

        // A payment raised "alpha": the strip takes the new order, the tiles stay.
        const QList<ProviderWidget *> before = tiles(*strip);
        strip->setProviders({CatalogueFixture::provider("a", "Zeta"), CatalogueFixture::provider("b", "Beta", 3),
                             CatalogueFixture::provider("c", "alpha", 4), CatalogueFixture::provider("d", "Gamma", 1)});
        QCOMPARE(ids(*strip), (QStringList{"c", "b", "d", "a"}));
        // The same widgets in the same places: the first tile showed b and now shows c, so a new
        // order changes the providers inside the tiles and neither moves nor recreates them.
        QCOMPARE(tiles(*strip), before);
    }

    void tilesComeAndGoWithTheSlots()
    {
        QWidget host;
        auto *strip = new FavoriteProvidersWidget(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        strip->setProviders(CatalogueFixture::providers(20));
        strip->alignItems(1440);
        QCOMPARE(tiles(*strip).size(), 8);
        const QList<ProviderWidget *> eight = tiles(*strip);
        // QPointer turns null when its widget is destroyed, where a plain pointer would dangle.
        // Index 6 lies beyond the six tiles left at width 960, index 0 does not.
        QPointer<ProviderWidget> seventh = eight.at(6);
        QPointer<ProviderWidget> first = eight.at(0);

        strip->alignItems(960);
        settle();
        QVERIFY(seventh.isNull());
        QVERIFY(!first.isNull());
        QCOMPARE(tiles(*strip).size(), 6);
        QCOMPARE(tiles(*strip).first()->size(), QSize(160, 160));

        strip->alignItems(1440);
        QCOMPARE(tiles(*strip).size(), 8);
        // The strip kept the whole list while it showed six tiles, so widening needs no new
        // setProviders() call.
        QCOMPARE(ids(*strip).last(), QStringLiteral("p007"));

        strip->setProviders({});
        settle();
        QVERIFY(tiles(*strip).isEmpty());
    }

    // An empty "opened" means that no signal is expected. Digit n stands for tile index n - 1, so
    // 8 opens p007, while 9 finds no tile although twenty providers are set, because 1440 pixels
    // hold eight slots.
    void clicksAndDigitsOpenVisibleTiles_data()
    {
        QTest::addColumn<int>("providers");
        QTest::addColumn<int>("digit");
        QTest::addColumn<QString>("opened");
        QTest::newRow("1 opens the first") << 3 << 1 << "p000";
        QTest::newRow("3 opens the third") << 3 << 3 << "p002";
        QTest::newRow("4 with three tiles") << 3 << 4 << "";
        QTest::newRow("9 with eight tiles") << 20 << 9 << "";
        QTest::newRow("8 with eight tiles") << 20 << 8 << "p007";
    }
    void clicksAndDigitsOpenVisibleTiles()
    {
        QFETCH(int, providers);
        QFETCH(int, digit);
        QFETCH(QString, opened);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *pages = new QStackedWidget(&host);
        layout->addWidget(pages);
        auto *strip = new FavoriteProvidersWidget;
        pages->addWidget(strip);
        pages->addWidget(new QWidget);
        host.show();
        // Shortcuts fire only in the active window, so without this and the wait the key clicks
        // below could be lost.
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        strip->setProviders(CatalogueFixture::providers(providers));
        strip->alignItems(1440);
        QCoreApplication::processEvents(); // the new tiles are shown by the event loop
        QSignalSpy selected(strip, &FavoriteProvidersWidget::providerSelected);

        QTest::keyClick(&host, Qt::Key(Qt::Key_0 + digit));
        QCOMPARE(selected.count(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(selected.at(0).at(0).toString(), opened);

        // The other page shown: the strip's tiles are not visible and open nothing.
        pages->setCurrentIndex(1);
        selected.clear();
        QTest::keyClick(&host, Qt::Key_1);
        // Called directly, past the shortcut, so the visibility check has to be in openItem()
        // itself.
        strip->openItem(0);
        QCOMPARE(selected.count(), 0);

        pages->setCurrentIndex(0);
        ProviderWidget *second = tiles(*strip).at(1);
        // The click lands on the name inside the tile, so it has to take effect from a child
        // widget as well.
        QWidget *name = second->findChild<QWidget *>(QStringLiteral("labelText"));
        QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, name->rect().center());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toString(), QStringLiteral("p001"));
        // Both ends out of range: -1, and an index of 3 for three tiles or 20 for eight. The count
        // of 1 below is still the mouse click.
        strip->openItem(-1);
        strip->openItem(providers);
        strip->onQuickLaunch(); // not from a shortcut
        QCOMPARE(selected.count(), 1);
    }
};

QTEST_MAIN(TestFavoriteProvidersWidget)
#include "tst_favoriteproviderswidget.moc"
