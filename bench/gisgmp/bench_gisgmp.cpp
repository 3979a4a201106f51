// A state payment search answered with 2,000 bills: reading the "charges" answer into the bill
// table against a bare QJsonDocument::fromJson of the same text (the floor), the bill choice form
// built and shown, and choosing the last bill in it.
#include "benchfigure.h"

#include "gisgmpbills.h"
#include "gisgmpscheme.h"

#include "comboboxfieldview.h"
#include "customcombobox.h"
#include "paymentfieldlistview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWidget>

#include <algorithm>

namespace {

const int Bills = 2000;
const int Rounds = 15;

// Builds a JSON array of Bills objects, with a comma before each one but the first. The padded
// index makes every bill number distinct: i = 7 gives a number ending in 00000007 and the amount
// 107.07.
QString chargesText()
{
    QString json = QStringLiteral("[");
    for (int i = 0; i < Bills; ++i) {
        json += QStringLiteral("%1{\"BillNumber\":\"188101772303%2\",\"ChargeAmount\":\"%3.%4\","
                               "\"BillDate\":\"2024-03-05T10:00:00\",\"BillFor\":\"Traffic fine, decision %2\","
                               "\"TreasureBranch\":\"Federal Treasury, Moscow\",\"Kbk\":\"18811601123010001140\"}")
                    .arg(i ? "," : "")
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(100 + i)
                    .arg(i % 100, 2, 10, QLatin1Char('0'));
    }
    return json + QLatin1Char(']');
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

template <typename F>
double timeMs(F &&work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString text = chargesText();
    const QList<Attribute> answer = {Attribute(QStringLiteral("charges"), text)};

    QList<double> floor, parse, form, choose;
    // Adds up three counts of bills a round (JSON array, bill numbers, list entries), so 15 rounds
    // of 2000 must reach 90000 before any figure is printed.
    int checksum = 0;
    for (int round = 0; round < Rounds; ++round) {
        floor << timeMs([&] { checksum += QJsonDocument::fromJson(text.toUtf8()).array().size(); });
        GisgmpBills bills;
        parse << timeMs([&] { bills.parseAttributes(answer); });
        checksum += bills.billNumbers().size();

        GisgmpScheme scheme;
        scheme.setUserCurrencyId(643);
        QWidget *shown = nullptr;
        // The form arrives only through this signal. It must be emitted while showSearchAnswer
        // runs, because shown is used right after that call.
        QObject::connect(&scheme, &UserFlow::showProcessWidget, &scheme, [&] { shown = scheme.processWidget; });
        form << timeMs([&] {
            scheme.showSearchAnswer(answer);
            shown->show();
            // Processing events here puts pending layout and painting inside the measured time.
            QApplication::processEvents();
        });
        auto *list = qobject_cast<ComboBoxFieldView *>(
            shown->findChild<PaymentFieldListView *>()->getPaymentFieldViewByName(QStringLiteral("bill_number")));
        choose << timeMs([&] {
            const int last = list->comboBox()->count() - 1;
            list->comboBox()->setCurrentIndex(last);
            // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the
            // signal is sent by hand to stand for the user.
            emit list->comboBox()->activated(last);
            QApplication::processEvents();
        });
        checksum += list->comboBox()->count();
        // The loop deletes the form itself, and only after the last read of the list, which is one
        // of its children.
        delete shown;
    }
    if (checksum != Rounds * Bills * 3)
        return 1;

    const double floorMs = median(floor);
    BenchFigure::print(QStringLiteral("parseAttributes, 2,000 bills vs QJsonDocument::fromJson"), median(parse),
                       floorMs, QStringLiteral("ms"), QStringLiteral("within 5x"), 2);
    // A floor of 0 makes print show "-" for both the floor and the ratio.
    BenchFigure::print(QStringLiteral("bill choice form of 2,000 bills shown"), median(form), 0, QStringLiteral("ms"),
                       QStringLiteral("under 200 ms"), 1);
    BenchFigure::print(QStringLiteral("choosing the last of 2,000 bills"), median(choose), 0, QStringLiteral("ms"),
                       QString(), 2);
    // The form time is set against the JSON floor here because showSearchAnswer was given the raw
    // answer, not the bills parsed before it.
    BenchFigure::print(QStringLiteral("answer to form shown (parse + form) vs fromJson"), median(form), floorMs,
                       QStringLiteral("ms"), QString(), 1);
    return 0;
}
