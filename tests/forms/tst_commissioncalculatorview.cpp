// The amount and to-pay editor wired to the real commission calculators the way the default payment
// form wires it: operator edits are reported once each, figures set from code never, so the two
// handlers cannot answer each other, and both figures agree after every edit.
#include "commissioncalculatorview.h"

#include "lowercommissioncalculator.h"
#include "uppercommissioncalculator.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The payment form's coupling of the two figures over the provider's commission.
class Coupling : public QObject
{
public:
    // The view is not owned and must outlive this object. The tests declare the view first, so it
    // is destroyed last. Passing this as the context of both connections ends them together with
    // the coupling, so the lambdas cannot run on a dead object.
    Coupling(CommissionCalculatorView *view, double minAmount, double maxAmount)
        : view(view)
        , minAmount(minAmount)
        , maxAmount(maxAmount)
    {
        lower.setCommission(2, 10, 0);
        upper.setCommission(2, 10, 0);
        // Only the other figure is written back, so the field being typed in keeps its text and
        // cursor.
        connect(view, &CommissionCalculatorView::amountChanged, this,
                [this](double amount) { update(amount, false, true); });
        // The operator typed the to-pay, so the commission on top of it is added to get the
        // amount, and the amount alone is written.
        connect(view, &CommissionCalculatorView::toPayChanged, this,
                [this](double toPay) { update(toPay + upper.commission(toPay), true, false); });
    }

    void update(double value, bool setAmount, bool setToPay)
    {
        ++updates;
        // If a setter emitted its signal, the two handlers would call each other without end.
        // Returning at the hundredth call turns that into a failed test instead of a stack
        // overflow.
        QVERIFY2(updates < 100, "the handlers answer each other");
        view->setAmountRange(minAmount, maxAmount);
        // The to-pay limits follow from the amount limits by taking off the commission, so both
        // ranges describe the same payments.
        view->setToPayRange(lower.toPay(minAmount), lower.toPay(maxAmount));
        // The value is clamped before it is written: with 100 to 15000, 50 becomes 100 and 20000
        // becomes 15000.
        const double c = qBound(minAmount, value, maxAmount);
        if (setAmount)
            view->setAmount(c);
        if (setToPay)
            view->setToPay(lower.toPay(c));
    }

    CommissionCalculatorView *view;
    double minAmount;
    double maxAmount;
    LowerCommissionCalculator lower;
    UpperCommissionCalculator upper;
    int updates = 0;
};

// Selecting everything makes the first key replace the old text. Each accepted key is then one
// edit, which the signal counts in the tests rely on.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

class TestCommissionCalculatorView : public QObject
{
    Q_OBJECT

private slots:
    void typedAmountMovesTheToPay()
    {
        CommissionCalculatorView view;
        Coupling coupling(&view, 100, 15000);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        coupling.update(100, true, true);
        QSignalSpy amount(&view, &CommissionCalculatorView::amountChanged);
        QSignalSpy toPay(&view, &CommissionCalculatorView::toPayChanged);
        // The call that set the starting figures was counted too, so the counter is cleared to
        // cover the typing alone.
        coupling.updates = 0;

        retype(view.findChild<QLineEdit *>("amountEdit"), "1020");
        // Four keys give four edits: 1, 10, 102 and 1020. The first two are below the minimum, so
        // the to-pay is worked out from 100 for them.
        QCOMPARE(amount.count(), 4);
        QCOMPARE(amount.last().first().toDouble(), 1020.0);
        QCOMPARE(toPay.count(), 0);
        QCOMPARE(coupling.updates, 4);
        QCOMPARE(view.amount(), 1020.0);
        QCOMPARE(view.toPay(), coupling.lower.toPay(1020));
        // Adding the upper commission to the to-pay must lead back to the typed amount, which
        // shows that the two calculators are inverse here.
        QCOMPARE(view.toPay() + coupling.upper.commission(view.toPay()), 1020.0);
    }

    void typedToPayMovesTheAmount()
    {
        CommissionCalculatorView view;
        Coupling coupling(&view, 100, 15000);
        view.show();
        coupling.update(100, true, true);
        QSignalSpy amount(&view, &CommissionCalculatorView::amountChanged);
        QSignalSpy toPay(&view, &CommissionCalculatorView::toPayChanged);

        retype(view.findChild<QLineEdit *>("toPayEdit"), "1000,5");
        // The comma counts as an edit of its own although 1000 and "1000," have the same value,
        // hence six signals for six keys. It is read as the decimal separator.
        QCOMPARE(toPay.count(), 6);
        QCOMPARE(toPay.last().first().toDouble(), 1000.5);
        QCOMPARE(amount.count(), 0);
        QCOMPARE(view.toPay(), 1000.5);
        QCOMPARE(view.amount(), 1000.5 + coupling.upper.commission(1000.5));
        QCOMPARE(coupling.lower.toPay(view.amount()), 1000.5);
    }

    void rangesNeverRewriteWhatWasTyped()
    {
        CommissionCalculatorView view;
        Coupling coupling(&view, 100, 15000);
        view.show();
        coupling.update(100, true, true);
        QLineEdit *amountEdit = view.findChild<QLineEdit *>("amountEdit");

        // Below the minimum: the typed amount stays, the to-pay follows the minimum.
        retype(amountEdit, "50");
        QCOMPARE(amountEdit->text(), QString("50"));
        QCOMPARE(view.toPay(), coupling.lower.toPay(100));

        // A to-pay whose amount passes the maximum puts the amount at the maximum.
        retype(view.findChild<QLineEdit *>("toPayEdit"), "20000");
        QCOMPARE(view.findChild<QLineEdit *>("toPayEdit")->text(), QString("20000"));
        QCOMPARE(view.amount(), 15000.0);
    }

    void rangeWithoutMaximum()
    {
        CommissionCalculatorView view;
        view.setAmountRange(2.4, CommissionCalculatorView::NoMaximum);
        view.setToPayRange(1, 200);
        // Both labels share one object name. The checks below rely on the amount's label being
        // found first and the to-pay's second.
        QList<QLabel *> lines = view.findChildren<QLabel *>("labelRange");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0)->text(), QString("from 2.40"));
        QCOMPARE(lines.at(1)->text(), QString("from 1.00 to 200.00"));
        // No figure is above an open range; one under its minimum is outside it.
        view.setAmount(1e9);
        // The state is kept in a dynamic property, read by name, so a misspelt name would read as
        // false and not raise an error.
        QCOMPARE(lines.at(0)->property("outside").toBool(), false);
        view.setAmount(2);
        QCOMPARE(lines.at(0)->property("outside").toBool(), true);
    }

    void figuresFromCodeEmitNothing()
    {
        CommissionCalculatorView view;
        QSignalSpy amount(&view, &CommissionCalculatorView::amountChanged);
        QSignalSpy toPay(&view, &CommissionCalculatorView::toPayChanged);
        view.setAmount(150);
        view.setToPay(147);
        view.setAmountRange(100, 200);
        view.setToPayRange(90, 190);
        QCOMPARE(amount.count(), 0);
        QCOMPARE(toPay.count(), 0);
        QCOMPARE(view.amount(), 150.0);
        QCOMPARE(view.findChild<QLineEdit *>("toPayEdit")->text(), QString("147.00"));
    }

    void lettersAreRefusedAndEmptyReadsZero()
    {
        CommissionCalculatorView view;
        view.show();
        QSignalSpy amount(&view, &CommissionCalculatorView::amountChanged);
        QLineEdit *edit = view.findChild<QLineEdit *>("amountEdit");
        retype(edit, "1a2");
        // The letter is dropped without an edit, so three keys give the text 12 and two signals.
        // Deleting the text is the third edit, reported as 0.
        QCOMPARE(edit->text(), QString("12"));
        QCOMPARE(amount.count(), 2);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(amount.count(), 3);
        QCOMPARE(amount.last().first().toDouble(), 0.0);
    }

    void disablingLocksBothAndFocusGoesToTheAmount()
    {
        CommissionCalculatorView view;
        view.show();
        // hasFocus() is true only in the active window, so being exposed is not enough for this
        // test.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.focusAmount();
        QLineEdit *amountEdit = view.findChild<QLineEdit *>("amountEdit");
        QVERIFY(amountEdit->hasFocus());
        QCOMPARE(amountEdit->selectedText(), amountEdit->text());
        view.setEnabled(false);
        QVERIFY(!amountEdit->isEnabled());
        QVERIFY(!view.findChild<QLineEdit *>("toPayEdit")->isEnabled());
        QSignalSpy amount(&view, &CommissionCalculatorView::amountChanged);
        // The keys are aimed straight at the disabled editor, so the count of 0 does not depend on
        // where the focus went.
        QTest::keyClicks(amountEdit, "5");
        QCOMPARE(amount.count(), 0);
    }
};

QTEST_MAIN(TestCommissionCalculatorView)
#include "tst_commissioncalculatorview.moc"
