// A payment process of the tests: the base's behaviour with the outcomes of the online check
// recorded, and its protected members in reach.
#pragma once

#include "abstractpaymentprocess.h"

#include <QStringList>
#include <QTimer>

// The three checking hooks log their outcome instead of acting on it, so a test can read
// afterwards which of them the base called and in what order.
class TestProcess : public AbstractPaymentProcess
{
    Q_OBJECT
public:
    bool start() override
    {
        active = true;
        return true;
    }
    bool stop() override
    {
        ++stops;
        // stopChecking() is called only while a check runs, whereas the counter above rises on
        // every call, repeated ones included.
        if (isChecking())
            stopChecking();
        active = false;
        return true;
    }
    bool repeatPayment(const Payment &) override { return false; }
    bool duplicatePayment(const Payment &) override { return false; }
    double minAmount() const override { return 1; }
    double maxAmount() const override { return 15000; }

    void onCheckingComplete() override
    {
        outcomes << QStringLiteral("complete");
        timerGoneAtOutcome = !isChecking();
    }
    void onCheckingError(QString errorText) override
    {
        outcomes << QStringLiteral("error: ") + errorText;
        timerGoneAtOutcome = !isChecking();
    }
    void onCheckingTimeout() override
    {
        outcomes << QStringLiteral("timeout");
        timerGoneAtOutcome = !isChecking();
    }

    // Returns a reference, so a test can also change the record in place.
    Payment &currentPayment() { return payment; }
    int ticksLeft() const { return checkTicks; }
    QTimer *timer() const { return checkTimer; }

    QStringList outcomes;
    // True when isChecking() was already false as the hook ran; each outcome overwrites it, so it
    // describes the latest one.
    bool timerGoneAtOutcome = false;
    int stops = 0;
};
