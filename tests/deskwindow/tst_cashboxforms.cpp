// The cash-box window's two Designer forms as uic builds them: names, texts, order, fixed sizes.
#include "ui_cashboxcontent.h"
#include "ui_cashboxheader.h"

#include <QVBoxLayout>
#include <QtTest>

// The tests build the forms on fresh widgets and read back what setupUi() made, so a change in a
// form that shifts an object name, a text or a layout position shows here. Nothing is shown on
// screen except in headerHeightIsFixed().
class TestCashBoxForms : public QObject
{
    Q_OBJECT

private slots:
    void header()
    {
        QWidget target;
        Ui_CashBoxHeader ui;
        ui.setupUi(&target);
        QCOMPARE(target.objectName(), QStringLiteral("CashBoxHeader"));
        QCOMPARE(target.size(), QSize(600, 95));
        QCOMPARE(target.minimumHeight(), 95);
        QCOMPARE(target.maximumHeight(), 95);
        QCOMPARE(target.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // One index runs through buttons, texts and names, so the three lists must keep the same
        // order; it is also the order of the items in horizontalLayout.
        const QList<QPushButton *> buttons{ui.bBalance, ui.bCashState, ui.bAddMoney, ui.bEncashment};
        const QStringList texts{"Balance info", "Cash state", "Add money to cashbox", "Make encashment"};
        const QStringList names{"bBalance", "bCashState", "bAddMoney", "bEncashment"};
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(ui.horizontalLayout->itemAt(i)->widget(), buttons.at(i));
            QCOMPARE(buttons.at(i)->objectName(), names.at(i));
            QCOMPARE(buttons.at(i)->text(), texts.at(i));
            QVERIFY(buttons.at(i)->isCheckable());
            // Just the first button, bBalance, starts checked.
            QCOMPARE(buttons.at(i)->isChecked(), i == 0);
            QCOMPARE(buttons.at(i)->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(buttons.at(i)->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
            QCOMPARE(buttons.at(i)->parent(), &target);
        }
    }

    void content()
    {
        QWidget target;
        Ui_CashBoxContent ui;
        ui.setupUi(&target);
        QCOMPARE(target.objectName(), QStringLiteral("CashBoxContent"));
        QCOMPARE(ui.verticalLayout->spacing(), 15);
        QCOMPARE(ui.verticalLayout->contentsMargins(), QMargins(40, 25, 25, 25));
        const QList<QWidget *> order{ui.labelInfo, ui.lInspectorCaption, ui.leInspector, ui.lAmountCaption,
                                     ui.dsbAmount, ui.kkmWidget};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(ui.verticalLayout->itemAt(i)->widget(), order.at(i));
        // The six widgets take positions 0 to 5, so the spacer is expected at 6. spacerItem()
        // gives null for an item of another kind, hence the check before it is used.
        QSpacerItem *bottom = ui.verticalLayout->itemAt(6)->spacerItem();
        QVERIFY(bottom);
        QCOMPARE(bottom->sizeHint(), QSize(40, 20));
        QCOMPARE(bottom->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(bottom->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        QCOMPARE(ui.lInspectorCaption->text(), QStringLiteral("Enter inspector name"));
        QCOMPARE(ui.labelInfo->text(), QStringLiteral("TextLabel"));
        QCOMPARE(ui.modesLayout->spacing(), 5);
        QCOMPARE(ui.modesLayout->itemAt(0)->widget(), ui.bMakeXReport);
        QCOMPARE(ui.modesLayout->itemAt(1)->widget(), ui.bMakeZReport);
        QCOMPARE(ui.bMakeXReport->text(), QStringLiteral("Make X report"));
        QCOMPARE(ui.bMakeZReport->text(), QStringLiteral("Make Z report"));
        QCOMPARE(ui.bMakeZReport->layoutDirection(), Qt::LeftToRight);
        // With modesLayout inside kkmWidget, hiding that one widget hides both report buttons.
        QCOMPARE(ui.kkmWidget->layout(), ui.modesLayout);
        QSpacerItem *side = ui.modesLayout->itemAt(2)->spacerItem();
        QVERIFY(side);
        QCOMPARE(side->sizeHint(), QSize(40, 0));
        QCOMPARE(side->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(side->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    }

    // A target that already has a name keeps it.
    void namedTargetKeepsItsName()
    {
        QWidget header;
        // The setupUi() that uic writes sets the object name just when it is empty, so the name
        // has to be given before the call.
        header.setObjectName(QStringLiteral("ownHeader"));
        Ui_CashBoxHeader headerUi;
        headerUi.setupUi(&header);
        QCOMPARE(header.objectName(), QStringLiteral("ownHeader"));
        QWidget content;
        content.setObjectName(QStringLiteral("ownContent"));
        Ui_CashBoxContent contentUi;
        contentUi.setupUi(&content);
        QCOMPARE(content.objectName(), QStringLiteral("ownContent"));
    }

    // However tall the window, the header stays 95 high.
    void headerHeightIsFixed()
    {
        // The plain widget below the header takes the height left over: 1500 would stretch a
        // header without limits, and 120 would squeeze it.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *header = new QWidget;
        Ui_CashBoxHeader ui;
        ui.setupUi(header);
        layout->addWidget(header);
        layout->addWidget(new QWidget);
        window.resize(800, 1500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(header->height(), 95);
        window.resize(800, 120);
        // The new size may reach the layout through events, so the height is polled rather than
        // read once.
        QTRY_COMPARE(header->height(), 95);
    }
};

// Widgets need the QApplication that QTEST_MAIN creates. The class is declared in a .cpp, so its
// moc output is included below, after the declaration.
QTEST_MAIN(TestCashBoxForms)
#include "tst_cashboxforms.moc"
