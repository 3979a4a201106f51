// The smaller parts: the payment form's composition and its keys' order, the row grid, the overlay, the click wrapper
// and the scroll area.
#include "clickanimationwidget.h"
#include "commissioncalculatorview.h"
#include "customscrollarea.h"
#include "labelfieldview.h"
#include "paymentfieldlistview.h"
#include "paymentwidget.h"
#include "smartlayout.h"
#include "transparentwidget.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// Each test builds its own widgets and reads the outcome from the real widget tree: parents,
// visibility, focus, layout cells or painted pixels.
class TestFormParts : public QObject
{
    Q_OBJECT

private slots:
    void paymentWidgetHoldsItsParts()
    {
        PaymentWidget form;
        auto *list = new PaymentFieldListView;
        auto *calculator = new CommissionCalculatorView;
        form.setPaymentFieldListView(list);
        form.setCommissionCalculatorView(calculator);
        form.setCommissionText("Commission 2%, at least 10.00. From 100.00 to 15000.00");
        form.setProviderName("Mobile operator with a rather long name", true);
        QPixmap icon(48, 48);
        icon.fill(Qt::blue);
        form.setProviderIcon(icon);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.paymentFieldListView(), list);
        QCOMPARE(form.commissionCalculatorView(), calculator);
        // Being an ancestor also means ownership: the list is made with new and goes with the
        // form, which lives on the stack.
        QVERIFY(form.isAncestorOf(list));
        QVERIFY(calculator->isVisible());
        QCOMPARE(form.findChild<QLabel *>("labelCommission")->text(),
                 QString("Commission 2%, at least 10.00. From 100.00 to 15000.00"));
        QCOMPARE(form.findChild<QLabel *>("labelProviderName")->text(), QString("Mobile operator with a rather long name"));
        QVERIFY(form.findChild<QLabel *>("labelIcon")->isVisible());

        // One line: cut with an ellipsis, the whole name in the tool tip.
        form.setFixedWidth(300);
        // Nine characters repeated twenty times make 180, far more than 300 pixels can show. The
        // flag is false here, for one line, where the first call passed true.
        form.setProviderName(QString("Provider ").repeated(20), false);
        // Lets pending resize and layout events run, so that the label has its final width before
        // its text is read.
        QCoreApplication::processEvents();
        auto *name = form.findChild<QLabel *>("labelProviderName");
        QVERIFY(name->text().endsWith(QChar(0x2026)));
        QCOMPARE(name->toolTip(), QString("Provider ").repeated(20));

        // A new list replaces the old one.
        QPointer<PaymentFieldListView> old = list;
        // The new list comes through the general setContentWidget(), yet it must push out the one
        // given to setPaymentFieldListView(): both calls fill the same place.
        form.setContentWidget(new PaymentFieldListView, false);
        QTRY_VERIFY(old.isNull());
    }

    // The keys go from the fields to the amount as the form reads, also when the calculator was
    // given first, and a shown form starts in its first field.
    void keysGoFromTheFieldsToTheAmount()
    {
        PaymentWidget form;
        auto *calculator = new CommissionCalculatorView;
        form.setCommissionCalculatorView(calculator);
        auto *list = new PaymentFieldListView;
        // Two fields are the least that tell the steps apart: one step from the first must stay in
        // the list, the next must leave it.
        for (const QString &name : {QStringLiteral("account"), QStringLiteral("period")}) {
            Field field;
            field.name = name;
            field.caption = name;
            field.type = QStringLiteral("text");
            list->addPaymentField(field);
        }
        form.setPaymentFieldListView(list);
        form.show();
        // Waits for activation and not just exposure, since keyboard focus belongs to the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.focusField();
        QVERIFY(list->isAncestorOf(QApplication::focusWidget()));
        // Kept for comparison, because being inside the list alone would not show that the focus
        // moved.
        QWidget *first = QApplication::focusWidget();
        form.selectNext(true);
        QVERIFY(list->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(QApplication::focusWidget() != first);
        form.selectNext(true);
        // The whole path is account, period, amount; the second step crosses from the list into
        // the calculator.
        QVERIFY(calculator->isAncestorOf(QApplication::focusWidget()));
    }

    void smartLayoutFillsRows()
    {
        QWidget host;
        auto *layout = new SmartLayout(2, &host);
        QList<QWidget *> widgets;
        for (int i = 0; i < 4; ++i)
            widgets << new QLabel(QString::number(i));
        layout->addWidgetAtNextPos(widgets[0]);
        layout->addWidgetAtNextPos(widgets[1]);
        // Both columns of row 0 are taken, so the third widget starts row 1 and leaves column 1
        // there free.
        layout->addWidgetAtNextPos(widgets[2]);
        // The separator takes row 2 across both columns and does not fill the free cell of row 1.
        layout->addSeparator();
        layout->addWidgetAtNewRow(widgets[3], false);
        auto *wide = new QLabel("wide");
        // With true the widget spans both columns; with false, as above, it starts a row but keeps
        // to one column.
        layout->addWidgetAtNewRow(wide, true);
        auto *after = new QLabel("after");
        // The wide row 4 has no free cell, so the next position is row 5, column 0.
        layout->addWidgetAtNextPos(after);
        // getItemPosition() fills four values; the row span is read only because the call needs it
        // and is left out of the result.
        auto position = [&](QWidget *widget) {
            int row, column, rowSpan, columnSpan;
            layout->getItemPosition(layout->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
            return QList<int>({row, column, columnSpan});
        };
        QCOMPARE(position(widgets[0]), QList<int>({0, 0, 1}));
        QCOMPARE(position(widgets[1]), QList<int>({0, 1, 1}));
        QCOMPARE(position(widgets[2]), QList<int>({1, 0, 1}));
        QCOMPARE(position(host.findChild<QFrame *>("separator")), QList<int>({2, 0, 2}));
        QCOMPARE(position(widgets[3]), QList<int>({3, 0, 1}));
        QCOMPARE(position(wide), QList<int>({4, 0, 2}));
        QCOMPARE(position(after), QList<int>({5, 0, 1}));
    }

    void overlayHoldsOneWidgetAndHidesWithoutOne()
    {
        QWidget window;
        window.resize(400, 300);
        auto *overlay = new TransparentWidget(&window);
        QPixmap background(400, 300);
        background.fill(Qt::darkGray);
        overlay->setBg(background);
        overlay->setFixedSize(400, 300);
        window.show();
        overlay->show();
        auto *first = new QLabel("first");
        auto *second = new QLabel("second");
        overlay->setWidget(first, Qt::AlignCenter);
        // The overlay is already on screen, and a widget that merely gets a visible parent does
        // not appear at once, so setWidget() has to show it.
        QVERIFY(first->isVisible());
        overlay->setWidget(second, Qt::AlignHCenter | Qt::AlignTop);
        QVERIFY(!first->isVisible());
        QVERIFY(second->isVisible());
        QCOMPARE(overlay->widget(), second);
        const QImage shot = overlay->grab().toImage();
        // The second label sits at the top centre, so the pixel near the left corner shows the
        // background picture.
        QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::darkGray));
        // A null widget empties the overlay and must hide it as well, or it would go on covering
        // the window.
        overlay->setWidget(nullptr, Qt::Alignment());
        QVERIFY(!overlay->isVisible());
        // Dropped widgets are not deleted: their owners may show them again.
        QVERIFY(overlay->isAncestorOf(first));
    }

    void clickWrapperEmitsOncePerClick()
    {
        auto *button = new QToolButton;
        button->setText("Payments");
        ClickAnimationWidget wrapper(button);
        wrapper.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wrapper));
        QSignalSpy clicked(&wrapper, &ClickAnimationWidget::clicked);
        // The click lands on the inner button but is counted on the wrapper, and once: button and
        // wrapper must not both report it.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // A click on the wrapper itself counts too, which brings the total to 2. The right click
        // and the click while disabled below must leave it there.
        QTest::mouseClick(&wrapper, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
        QTest::mouseClick(button, Qt::RightButton);
        QCOMPARE(clicked.count(), 2);
        // Qt disables children together with their parent, so the button inside must follow.
        wrapper.setEnabled(false);
        QVERIFY(!button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
    }

    void scrollAreaFollowsItsWidget()
    {
        CustomScrollArea area;
        auto *content = new QLabel("content");
        content->setFixedSize(500, 700);
        area.setWidget(content);
        // A plain QScrollArea caps its size hint by the font height, so a hint that covers the
        // whole 500 x 700 label shows that this area follows its content.
        QVERIFY(area.sizeHint().height() >= 700);
        QVERIFY(area.sizeHint().width() >= 500);
        area.resize(300, 200);
        area.show();
        // The label's fixed height of 700 cannot shrink into an area 200 high, so there must be
        // something to scroll; the maximum would be 0 if the content fitted.
        QVERIFY(area.verticalScrollBar()->maximum() > 0);
    }
};

QTEST_MAIN(TestFormParts)
#include "tst_formparts.moc"
