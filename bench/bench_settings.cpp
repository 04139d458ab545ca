// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Reading the warning thresholds of the settings file or --warn, which happens before the window
// shows: a list as long as a day has seconds must not hold the start up.
#include <cuesettings.h>

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Every second from 1 to count, in no order, as the user could write them.
QString thresholds(qint32 count)
{
    // A prime that shares no factor with the day's seconds: the list is a permutation.
    constexpr qint32 Stride = 7919;
    QStringList parts;
    for (qint32 s = 1; s <= count; ++s)
        parts << QString::number(static_cast<qint64>(s) * Stride % (count + 1)) + u's';
    return parts.join(u',');
}

void readWarnings(benchmark::State &state)
{
    const QString text = thresholds(static_cast<qint32>(state.range(0)));
    for (auto _ : state) {
        std::optional<QList<qint32>> read = ReadWarnings(text);
        benchmark::DoNotOptimize(read);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

// The last is the longest list a day allows.
BENCHMARK(readWarnings)
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(86399)
        ->Unit(benchmark::kMillisecond)
        ->Complexity();

BENCHMARK_MAIN();
