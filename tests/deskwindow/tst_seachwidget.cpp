// The search box: its slide open and shut, the keys Ctrl+F and Esc on the active window, text and
// focus reports, and, in a small stand-in of the catalogue page wired as the main window wires it,
// the grid's keys resting while the field has the focus and digits going into the text.
#include "cataloguefixture.h"
#include "logwatch.h"

#include <favoriteproviderswidget.h>
#include <providerswidget.h>
#include <providerwidget.h>
#include <seachwidget.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {
const int SlideWait = 5000;
} // namespace

class TestSeachWidget : public QObject
{
    Q_OBJECT

    LogWatch *logs = nullptr;
    CatalogueFixture *fixture = nullptr;

    static QLineEdit *field(SeachWidget &box) { return box.findChild<QLineEdit *>(QStringLiteral("lineEdit")); }
    static QPushButton *openButton(SeachWidget &box)
    {
        return box.findChild<QPushButton *>(QStringLiteral("pushButtonOpen"));
    }
    static QPushButton *closeButton(SeachWidget &box)
    {
        return box.findChild<QPushButton *>(QStringLiteral("pushButtonClose"));
    }
    static QWidget *frame(SeachWidget &box) { return box.findChild<QWidget *>(QStringLiteral("searchWidgetBg")); }

    // A window with the box in a strip above a plain focusable widget.
    struct Host
    {
        QWidget window;
        SeachWidget *box;
        QLineEdit *other;
        Host()
        {
            auto *layout = new QVBoxLayout(&window);
            box = new SeachWidget;
            box->setFixedHeight(35);
            layout->addWidget(box);
            other = new QLineEdit;
            other->setObjectName(QStringLiteral("other"));
            layout->addWidget(other);
            window.resize(600, 200);
        }
        bool show()
        {
            window.show();
            QApplication::setActiveWindow(&window);
            return QTest::qWaitForWindowActive(&window);
        }
    };

    static bool open(Host &host)
    {
        QSignalSpy opened(host.box, &SeachWidget::opened);
        QTest::keyClick(&host.window, Qt::Key_F, Qt::ControlModifier);
        return opened.wait(SlideWait);
    }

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

    void startsClosed()
    {
        SeachWidget box(nullptr);
        QCOMPARE(box.objectName(), QStringLiteral("SeachWidget"));
        QVERIFY(frame(box));
        QVERIFY(field(box)->isHidden());
        QVERIFY(closeButton(box)->isHidden());
        QCOMPARE(frame(box)->width(), 44);
        QCOMPARE(box.minimumSize(), QSize(44, 35));
        QCOMPARE(box.focusProxy(), field(box));
        QCOMPARE(openButton(box)->toolTip(), QStringLiteral("Find providers"));
        QCOMPARE(closeButton(box)->toolTip(), QStringLiteral("Close"));
        QCOMPARE(openButton(box)->size(), QSize(20, 19));
        QVERIFY(box.styleSheet().startsWith(QStringLiteral("#searchWidgetBg {border: 1px solid #d0d3d6;")));
        box.retranslate();
        QCOMPARE(openButton(box)->toolTip(), QStringLiteral("Find providers"));
        QVERIFY(openButton(box)->text().isEmpty());
    }

    void frameIsDrawnWithItsBorder()
    {
        Host host;
        QVERIFY(host.show());
        QWidget *bg = frame(*host.box);
        const QImage look = host.box->grab().toImage();
        const QPoint leftEdge = bg->mapTo(host.box, QPoint(0, bg->height() / 2));
        QCOMPARE(look.pixelColor(leftEdge), QColor(0xd0, 0xd3, 0xd6));
    }

    void slidesOpenAndShutByTheButtons()
    {
        Host host;
        QVERIFY(host.show());
        SeachWidget &box = *host.box;
        QSignalSpy opened(&box, &SeachWidget::opened);
        QSignalSpy closed(&box, &SeachWidget::closed);

        QTest::mouseClick(openButton(box), Qt::LeftButton);
        // A second click during the slide is ignored, and nothing is shown before its end.
        QTest::mouseClick(openButton(box), Qt::LeftButton);
        QVERIFY(field(box)->isHidden());
        QVERIFY(opened.wait(SlideWait));
        QCOMPARE(opened.count(), 1);
        QVERIFY(field(box)->isVisible());
        QVERIFY(closeButton(box)->isVisible());
        QVERIFY(field(box)->hasFocus());
        QCOMPARE(frame(box)->minimumWidth(), box.width());

        // A click on the search button while open closes; the field goes at once.
        QTest::mouseClick(openButton(box), Qt::LeftButton);
        QVERIFY(field(box)->isHidden());
        QVERIFY(closeButton(box)->isHidden());
        QCOMPARE(closed.count(), 0);
        QVERIFY(closed.wait(SlideWait));
        QCOMPARE(frame(box)->minimumWidth(), 44);

        QTest::mouseClick(openButton(box), Qt::LeftButton);
        QVERIFY(opened.wait(SlideWait));
        QTest::mouseClick(closeButton(box), Qt::LeftButton);
        QVERIFY(closed.wait(SlideWait));
        QCOMPARE(closed.count(), 2);
        QCOMPARE(opened.count(), 2);
    }

    void ctrlFAndEsc()
    {
        Host host;
        QVERIFY(host.show());
        SeachWidget &box = *host.box;
        QSignalSpy opened(&box, &SeachWidget::opened);
        QSignalSpy closed(&box, &SeachWidget::closed);

        // Esc while closed does nothing.
        QTest::keyClick(&host.window, Qt::Key_Escape);
        QTest::qWait(50);
        QCOMPARE(closed.count(), 0);

        QTest::keyClick(&host.window, Qt::Key_F, Qt::ControlModifier);
        // Esc and Ctrl+F during the opening slide are ignored.
        QTest::keyClick(&host.window, Qt::Key_Escape);
        QTest::keyClick(&host.window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(opened.wait(SlideWait));
        QCOMPARE(opened.count(), 1);
        QVERIFY(field(box)->hasFocus());

        // Ctrl+F while open only puts the focus back into the field.
        host.other->setFocus();
        QVERIFY(!field(box)->hasFocus());
        QTest::keyClick(&host.window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(field(box)->hasFocus());
        QVERIFY(field(box)->isVisible());

        QTest::keyClick(field(box), Qt::Key_Escape);
        QVERIFY(field(box)->isHidden());
        QVERIFY(closed.wait(SlideWait));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(opened.count(), 1);
    }

    void textIsReportedOnlyWhileOpen()
    {
        Host host;
        QVERIFY(host.show());
        SeachWidget &box = *host.box;
        QSignalSpy changed(&box, &SeachWidget::searchTextChanged);
        box.setSearchText(QStringLiteral("closed"));
        QCOMPARE(box.searchText(), QStringLiteral("closed"));
        QCOMPARE(changed.count(), 0);

        QVERIFY(open(host));
        box.setSearchText(QStringLiteral("x"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("x"));
        QTest::keyClicks(field(box), QStringLiteral("y2"));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("xy2"));

        QSignalSpy closed(&box, &SeachWidget::closed);
        QTest::keyClick(&host.window, Qt::Key_Escape);
        QVERIFY(closed.wait(SlideWait));
        // The text stays in the hidden field.
        QCOMPARE(box.searchText(), QStringLiteral("xy2"));
    }

    void focusIsReported()
    {
        Host host;
        QVERIFY(host.show());
        SeachWidget &box = *host.box;
        QSignalSpy focused(&box, &SeachWidget::focused);
        QVERIFY(open(host));
        QVERIFY(focused.count() >= 1);
        QCOMPARE(focused.last().at(0).toBool(), true);
        QTest::keyClick(field(box), Qt::Key_Return);
        QCOMPARE(focused.last().at(0).toBool(), false);
        host.other->setFocus();
        focused.clear();
        QTest::mouseClick(field(box), Qt::LeftButton);
        QVERIFY(field(box)->hasFocus());
        QCOMPARE(focused.count(), 1);
        QCOMPARE(focused.last().at(0).toBool(), true);
        // Leaving the field after an edit ends it too.
        QTest::keyClicks(field(box), QStringLiteral("gas"));
        host.other->setFocus();
        QCOMPARE(focused.count(), 2);
        QCOMPARE(focused.last().at(0).toBool(), false);
    }

    // The catalogue page as the main window wires it: search box, grid and (for the digit keys) the
    // favourites strip on the same window.
    void gridKeysRestWhileTyping()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new SeachWidget;
        box->setFixedHeight(35);
        auto *grid = new ProvidersWidget;
        auto *strip = new FavoriteProvidersWidget;
        layout->addWidget(box);
        layout->addWidget(grid, 1);
        layout->addWidget(strip);
        QObject::connect(box, &SeachWidget::focused, grid, &ProvidersWidget::disableShortcuts);
        QObject::connect(box, &SeachWidget::searchTextChanged, grid, &ProvidersWidget::setFilterByName);
        QObject::connect(box, &SeachWidget::opened, box, [box] { box->setSearchText(QString()); });
        QObject::connect(box, &SeachWidget::closed, grid, [grid] { grid->setFilterByName(QString()); });
        window.resize(1000, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QList<Provider> providers = CatalogueFixture::providers(30);
        providers[12].name = QStringLiteral("Route 12");
        grid->addProviderList(providers);
        strip->setProviders(providers);
        strip->alignItems(1000);
        QCoreApplication::processEvents(); // the new tiles are shown by the event loop
        QVERIFY(strip->findChildren<ProviderWidget *>().first()->isVisible());
        QSignalSpy gridClicked(grid, &ProvidersWidget::providerClicked);
        QSignalSpy favourite(strip, &FavoriteProvidersWidget::providerSelected);
        auto selectedId = [grid]() {
            for (ProviderWidget *tile : grid->findChildren<ProviderWidget *>())
                if (tile->isSelected())
                    return tile->provider().providerId;
            return QString();
        };

        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(selectedId(), QStringLiteral("p001"));

        QSignalSpy opened(box, &SeachWidget::opened);
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(opened.wait(SlideWait));
        QLineEdit *edit = field(*box);
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("12"));
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QCOMPARE(favourite.count(), 0);
        QCOMPARE(selectedId(), QStringLiteral("p012"));
        QCOMPARE(grid->filterByName(), QStringLiteral("12"));
        // Arrows and the page keys edit the text, not the grid.
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClick(edit, Qt::Key_PageDown);
        QCOMPARE(edit->cursorPosition(), 2);
        QCOMPARE(gridClicked.count(), 0);

        // Return ends the edit: the grid has its keys back, and the next Return opens the tile.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(gridClicked.count(), 0);
        QVERIFY(grid->hasFocus());
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(gridClicked.count(), 1);
        QCOMPARE(gridClicked.at(0).at(0).toString(), QStringLiteral("p012"));

        // Outside the field a digit opens a favourite again.
        QTest::keyClick(&window, Qt::Key_2);
        QCOMPARE(favourite.count(), 1);
        QCOMPARE(favourite.at(0).at(0).toString(), QStringLiteral("p001"));

        QSignalSpy closed(box, &SeachWidget::closed);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(closed.wait(SlideWait));
        QVERIFY(grid->filterByName().isEmpty());
        QCOMPARE(selectedId(), QStringLiteral("p000"));

        // Opened and shut again without typing: the grid's keys come back all the same.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(opened.wait(SlideWait));
        QVERIFY(edit->hasFocus());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(closed.wait(SlideWait));
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(selectedId(), QStringLiteral("p001"));

        // Back into the field after an edit ended by Return, then away without typing: the line
        // edit reports no end of editing for that, yet the grid must get its keys back.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(opened.wait(SlideWait));
        QTest::keyClicks(edit, QStringLiteral("Provider"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(edit->hasFocus());
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(selectedId(), QStringLiteral("p000"));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(closed.wait(SlideWait));
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(selectedId(), QStringLiteral("p001"));
    }
};

QTEST_MAIN(TestSeachWidget)
#include "tst_seachwidget.moc"
