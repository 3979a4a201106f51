// One figure of a benchmark, printed in the form scripts/bench.sh collects from every benchmark:
//   figure: <name> | <value> | <floor> | <ratio> | <goal>
// A part that does not apply is "-". Every benchmark of bench/ prints its figures this way.
#pragma once

#include <QString>

#include <cstdio>

namespace BenchFigure {

inline void print(const QString &name, const QString &value, const QString &floor, const QString &ratio,
                  const QString &goal)
{
    const auto part = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    std::printf("figure: %s | %s | %s | %s | %s\n", qPrintable(part(name)), qPrintable(part(value)),
                qPrintable(part(floor)), qPrintable(part(ratio)), qPrintable(part(goal)));
    std::fflush(stdout);
}

// A measured value against its floor in the same unit; the ratio is worked out here.
inline void print(const QString &name, double value, double floor, const QString &unit, const QString &goal,
                  int decimals = 1)
{
    const auto text = [&](double v) { return QStringLiteral("%1 %2").arg(v, 0, 'f', decimals).arg(unit); };
    print(name, text(value), floor > 0 ? text(floor) : QString(),
          floor > 0 ? QStringLiteral("%1x").arg(value / floor, 0, 'f', 2) : QString(), goal);
}

} // namespace BenchFigure
