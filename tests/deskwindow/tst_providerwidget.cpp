// The provider tile: badge text and placement, frame size (tiny tiles included), selection look,
// the tooltip over the badge only, the logo and the click, with logo files made here.
#include "cataloguefixture.h"
#include "logwatch.h"

#include <providerwidget.h>
#include <utillity.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

// The tests build a tile on the stack, size and show it where the layout matters, then read its
// parts by object name or send it events. The fixture and the log watch are shared by the whole
// run.
class TestProviderWidget : public QObject
{
    Q_OBJECT

    CatalogueFixture *fixture = nullptr;
    LogWatch *logs = nullptr;

    // The three finders go by object name, "labelComission" in just this spelling. A renamed part
    // gives null here, which formBeforeAnyProvider checks before it uses them.
    static QLabel *badge(ProviderWidget &tile) { return tile.findChild<QLabel *>(QStringLiteral("labelComission")); }
    static QWidget *frame(ProviderWidget &tile) { return tile.findChild<QWidget *>(QStringLiteral("widgetFrame")); }
    static QLabel *logo(ProviderWidget &tile) { return tile.findChild<QLabel *>(QStringLiteral("labelLogo")); }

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

    void formBeforeAnyProvider()
    {
        // Until a provider is given the form's own texts show: "0%" has no space, while a badge
        // made from a commission reads "0 %".
        ProviderWidget tile(nullptr);
        QLabel *name = tile.findChild<QLabel *>(QStringLiteral("labelText"));
        QVERIFY(name && badge(tile) && frame(tile) && logo(tile));
        QCOMPARE(name->text(), QStringLiteral("Provider name"));
        QCOMPARE(badge(tile)->text(), QStringLiteral("0%"));
        // The pointing hand is looked for on an inner widget with the object name ProviderWidget,
        // not on the tile itself.
        QWidget *inner = tile.findChild<QWidget *>(QStringLiteral("ProviderWidget"));
        QVERIFY(inner);
        QCOMPARE(inner->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(tile.provider().providerId.isEmpty());
        QVERIFY(tile.pixmap().isNull());
        QVERIFY(!tile.isSelected());
    }

    void badgeShowsThePercentAndAStarForFixedParts_data()
    {
        // The star stands for a minimum or a fixed part other than zero, whatever the percent: 0
        // with a minimum of 10 reads "0 %*".
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("fixed");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << 0.0 << 0.0 << "0 %";
        QTest::newRow("minimum only") << 0.0 << 10.0 << 0.0 << "0 %*";
        QTest::newRow("fixed part") << 1.0 << 0.0 << 5.0 << "1 %*";
        QTest::newRow("fraction") << 2.5 << 0.0 << 0.0 << "2.5 %";
        // Six significant digits: 1.2345678 is rounded to 1.23457, while 2.5 above gets no zeros
        // added.
        QTest::newRow("six digits") << 1.2345678 << 0.0 << 0.0 << "1.23457 %";
        QTest::newRow("both") << 3.0 << 15.0 << 2.0 << "3 %*";
    }
    void badgeShowsThePercentAndAStarForFixedParts()
    {
        QFETCH(double, percent);
        QFETCH(double, minimum);
        QFETCH(double, fixed);
        QFETCH(QString, text);
        Provider provider = CatalogueFixture::provider("42", "Water works");
        provider.commission.percent = percent;
        provider.commission.min = minimum;
        provider.commission.fix = fixed;
        ProviderWidget tile(provider, QPixmap(), nullptr);
        QCOMPARE(badge(tile)->text(), text);
        // The badge fits its text: the text's advance plus 10 by the font height plus 10.
        // Measuring with the badge's own font keeps the expected size right whatever font the
        // machine has.
        const QFontMetrics metrics(badge(tile)->font());
        QCOMPARE(badge(tile)->size(), QSize(metrics.horizontalAdvance(text) + 10, metrics.height() + 10));
        QCOMPARE(tile.toolTip(), provider.getCommissionText());
        QCOMPARE(tile.findChild<QLabel *>(QStringLiteral("labelText"))->text(), QStringLiteral("Water works"));
        QCOMPARE(tile.provider().providerId, QStringLiteral("42"));
    }

    // Frame at 5, 5 of size - 30 (never negative), badge 20 pixels before the right edge at y 15.
    void sizePlacesFrameAndBadge_data()
    {
        // frameSide is size - 30 but at least 0: 180 gives 150 and 30 gives 0, while 29 would give
        // -1 and is held at 0.
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("frameSide");
        QTest::newRow("180") << 180 << 150;
        QTest::newRow("220") << 220 << 190;
        QTest::newRow("150") << 150 << 120;
        QTest::newRow("149") << 149 << 119;
        QTest::newRow("30") << 30 << 0;
        QTest::newRow("29") << 29 << 0;
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("0") << 0 << 0;
    }
    void sizePlacesFrameAndBadge()
    {
        QFETCH(int, size);
        QFETCH(int, frameSide);
        Provider provider = CatalogueFixture::provider("7", "Gas");
        provider.commission.percent = 1.5;
        // A real picture is used so that the tiny sizes, too, have a logo to fit in where there is
        // hardly any room.
        QVERIFY(fixture->writeProviderLogo("7", Qt::red));
        ProviderWidget tile(provider, QPixmap(Utillity::getProviderIcon("7")), nullptr);
        tile.setSize(size);
        tile.show();
        QCOMPARE(tile.size(), QSize(size, size));
        QCOMPARE(frame(tile)->geometry(), QRect(5, 5, frameSide, frameSide));
        const int w = badge(tile)->width();
        // The right edge is fixed and the text width sets the left one: at size 180 the badge ends
        // at 160. On tiny tiles x is negative, as it is not held at 0.
        QCOMPARE(badge(tile)->pos(), QPoint(size - 20 - w, 15));
        // The same edge in the tile's coordinates, which shows that no parent in between shifts
        // the badge.
        QCOMPARE(badge(tile)->mapTo(&tile, QPoint(w, 0)).x(), size - 20);
    }

    void logoScaledIntoItsLabelKeepingTheOriginal()
    {
        QVERIFY(fixture->writeProviderLogo("wide", Qt::blue, 200, 100));
        const QPixmap original(Utillity::getProviderIcon("wide"));
        ProviderWidget tile(CatalogueFixture::provider("wide", "Wide logo"), original, nullptr);
        tile.setSize(180);
        tile.show();
        // The label gets its size from the layout once the window is shown, and the bounds below
        // are compared with that size.
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QCOMPARE(tile.pixmap().size(), QSize(200, 100));
        const QPixmap shown = logo(tile)->pixmap(Qt::ReturnByValue);
        QVERIFY(!shown.isNull());
        // Aspect kept: twice as wide as high, inside the label.
        QVERIFY(shown.width() <= logo(tile)->width() && shown.height() <= logo(tile)->height());
        // For a 200 x 100 logo the width must be twice the height; one pixel is left for rounding.
        QVERIFY(qAbs(shown.width() - 2 * shown.height()) <= 1);

        // Smaller and bigger again: the picture follows the label both ways.
        tile.setSize(150);
        const QPixmap small = logo(tile)->pixmap(Qt::ReturnByValue);
        QVERIFY(small.width() <= logo(tile)->width() && small.height() <= logo(tile)->height());
        tile.setSize(220);
        QVERIFY(logo(tile)->pixmap(Qt::ReturnByValue).width() > small.width());
    }

    void emptyOrUnreadableLogoShowsNothing()
    {
        // Loading a file that is not there gives a null pixmap, the same as no logo at all.
        ProviderWidget tile(CatalogueFixture::provider("none", "No logo"),
                            QPixmap(Utillity::getProviderIcon("missing")), nullptr);
        tile.setSize(180);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QVERIFY(tile.pixmap().isNull());
        QVERIFY(logo(tile)->pixmap(Qt::ReturnByValue).isNull());
        // Hiding, showing and resizing put the tile through its events again. The null logo must
        // bring up no picture, and no log line either, as cleanupTestCase would fail on it.
        tile.hide();
        tile.show();
        tile.setSize(150);
        QVERIFY(logo(tile)->pixmap(Qt::ReturnByValue).isNull());
    }

    void selectionLook()
    {
        ProviderWidget tile(CatalogueFixture::provider("1", "One"), QPixmap(), nullptr);
        // Never selected: the skin's border stays.
        QVERIFY(frame(tile)->styleSheet().isEmpty());
        tile.setSelected(false);
        QVERIFY(frame(tile)->styleSheet().isEmpty());
        tile.setSelected(true);
        QVERIFY(tile.isSelected());
        QCOMPARE(frame(tile)->styleSheet(), QStringLiteral("border: 1px solid rgb(103,201,77);"));
        QCOMPARE(badge(tile)->styleSheet(), QStringLiteral("border-color: rgb(103,201,77);"));
        // A second call leaves a sheet changed in between alone: it sets nothing.
        frame(tile)->setStyleSheet(QStringLiteral("marker"));
        // The tile is already selected. If this call wrote the style again, "marker" would be
        // gone.
        tile.setSelected(true);
        QCOMPARE(frame(tile)->styleSheet(), QStringLiteral("marker"));
        // This is a real change, so the grey sheet is written; the empty sheet from before the
        // first selection does not come back.
        tile.setSelected(false);
        QCOMPARE(frame(tile)->styleSheet(), QStringLiteral("border: 1px solid lightgray;"));
        QCOMPARE(badge(tile)->styleSheet(), QStringLiteral("border-color: lightgray;"));
    }

    void tooltipOnlyOverTheBadge()
    {
        Provider provider = CatalogueFixture::provider("5", "Power");
        provider.commission.percent = 2;
        provider.commission.min = 10;
        QVERIFY(fixture->writeProviderLogo("5", Qt::green));
        ProviderWidget tile(provider, QPixmap(Utillity::getProviderIcon("5")), nullptr);
        tile.setSize(180);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));

        // The event goes to the tile itself, so the centre of the badge is needed in the tile's
        // coordinates, and the help event takes the global position as well.
        const QPoint overBadge = badge(tile)->mapTo(&tile, badge(tile)->rect().center());
        QHelpEvent onBadge(QEvent::ToolTip, overBadge, tile.mapToGlobal(overBadge));
        QVERIFY(QApplication::sendEvent(&tile, &onBadge));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), provider.getCommissionText());

        const QPoint overLogo = logo(tile)->mapTo(&tile, logo(tile)->rect().center());
        QHelpEvent onLogo(QEvent::ToolTip, overLogo, tile.mapToGlobal(overLogo));
        QApplication::sendEvent(&tile, &onLogo);
        // An event starts out accepted, so this shows that it was ignored on its way through the
        // tile.
        QVERIFY(!onLogo.isAccepted());
        // QToolTip hides after a short delay, hence the retry.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void longWordEndsInAnEllipsis_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("words that wrap") << "Zenit Insurance Bay" << false;
        QTest::newRow("a word longer than the line") << "Электроэнергосбытоваякомпания Север" << true;
    }
    // A word of the name wider than the tile ends in "…" instead of running past its edge, and the
    // whole name is the tooltip over the name; names that wrap stay as they are.
    void longWordEndsInAnEllipsis()
    {
        QFETCH(QString, name);
        QFETCH(bool, shortened);
        Provider provider = CatalogueFixture::provider("6", name);
        ProviderWidget tile(provider, QPixmap(), nullptr);
        tile.setSize(180);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        auto *label = tile.findChild<QLabel *>(QStringLiteral("labelText"));
        // Lines break between words, so the text stays inside the label if each word fits this
        // width. The loop checks the text as shown, shortened or not.
        const int room = label->contentsRect().width();
        for (const QString &word : label->text().split(QLatin1Char(' ')))
            QVERIFY2(label->fontMetrics().horizontalAdvance(word) <= room, qPrintable(word));
        // Works both ways: a name that fits must stay untouched, and one that does not must change
        // and contain the ellipsis, U+2026.
        QCOMPARE(label->text() != name, shortened);
        QCOMPARE(label->text().contains(QChar(0x2026)), shortened);
        const QPoint overName = label->mapTo(&tile, label->rect().center());
        QHelpEvent onName(QEvent::ToolTip, overName, tile.mapToGlobal(overName));
        QApplication::sendEvent(&tile, &onName);
        if (shortened) {
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), name);
        } else {
            QTRY_VERIFY(!QToolTip::isVisible());
        }
        // The tooltip belongs to the application and not to the tile, so one left showing could
        // upset the next row, which expects none.
        QToolTip::hideText();
    }

    void clickAnywhereReportsTheProviderId_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("logo") << "labelLogo";
        QTest::newRow("name") << "labelText";
        QTest::newRow("badge") << "labelComission";
    }
    void clickAnywhereReportsTheProviderId()
    {
        QFETCH(QString, part);
        ProviderWidget tile(CatalogueFixture::provider("314", "Pi"), QPixmap(), nullptr);
        tile.setSize(180);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QSignalSpy clicked(&tile, &ProviderWidget::clicked);
        // The click lands on a child label and has to reach the tile, which must report its id
        // exactly once whichever part was hit.
        QWidget *target = tile.findChild<QWidget *>(part);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("314"));
        // The keyboard path of the grid and the strip.
        tile.onClicked();
        // Calling onClicked() directly must emit the same signal as the mouse, so the count goes
        // from 1 to 2.
        QCOMPARE(clicked.count(), 2);
    }
};

QTEST_MAIN(TestProviderWidget)
#include "tst_providerwidget.moc"
