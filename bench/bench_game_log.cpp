// LoadGameLog on a 30,000-event log, against counting the lines of the same
// text with memchr in the same run.
#include "bench_common.h"
#include "feed/game_log_reader.h"
#include "model/game.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

using namespace amb;

namespace {
constexpr int kEvents = 30000;

QByteArray gameLog()
{
    static const char *const texts[] = {"Made 2pt Jump Shot",
                                        "Missed 3pt Jump Shot",
                                        "Defensive Rebound",
                                        "Free Throw Made",
                                        "Sub Out",
                                        "Personal Foul",
                                        "Turnover"};
    QByteArray out =
        "H\r\nTeam\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot\tEventNo\r\n";
    out.reserve(kEvents * 90);
    for (int i = 1; i <= kEvents; ++i) {
        const bool shot = i % 3 == 0;
        out += (i % 2 ? "H" : "V");
        out += "\t\t\tPlayer Number ";
        out += QByteArray::number(i % 24);
        out += '\t';
        out += texts[i % 7];
        out += '\t';
        out += QByteArray::number(1 + i / 7500) + '\t' + QByteArray::number(11 - i % 12) + ':'
               + QByteArray::number(10 + i % 50) + '\t' + QByteArray::number(i / 20) + '\t'
               + QByteArray::number(i / 21) + '\t';
        if (shot)
            out += QByteArray::number(1000 + i % 3000) + ':' + QByteArray::number(200 + i % 2500);
        out += '\t' + QByteArray::number(i) + "\r\n";
    }
    out += "GRIDLOG [END]\r\n";
    return out;
}

const QByteArray &logBytes()
{
    static const QByteArray bytes = gameLog();
    return bytes;
}

const QString &logText()
{
    static const QString text = QString::fromUtf8(logBytes());
    return text;
}

// Seconds per line count of the log, best of many runs.
double memchrSeconds()
{
    static const double best = [] {
        double b = 1e9;
        for (int run = 0; run < 200; ++run) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(bench::countLines(logBytes()));
            b = std::min(
                b, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return b;
    }();
    return best;
}

void BM_CountLinesMemchr(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::countLines(logBytes()));
    state.counters["ns_per_event"] =
        benchmark::Counter(double(state.iterations()) * kEvents,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CountLinesMemchr)->Unit(benchmark::kMicrosecond);

template<bool decode>
void BM_LoadGameLog(benchmark::State &state)
{
    Game window;
    const double baseline = memchrSeconds();
    double total = 0;
    for (auto _ : state) {
        // The connection sequence resets the game before loading the log.
        window.eventLog().setRowCount(1);
        const auto t0 = std::chrono::steady_clock::now();
        if constexpr (decode)
            LoadGameLog(window, QString::fromUtf8(logBytes()));
        else
            LoadGameLog(window, logText());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (window.eventLog().rowCount() != kEvents + 1)
        state.SkipWithError("log not loaded");
    state.counters["ns_per_event"] =
        benchmark::Counter(double(state.iterations()) * kEvents,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_memchr"] = total / double(state.iterations()) / baseline;
}
// The first figure faults in fresh heap for the rows on every load, as the
// start-up does. The second frees a large decoded text each time, after which
// the allocator stops trimming its heap, so the rows land in memory already
// mapped: it shows the reading work without the page faults.
BENCHMARK(BM_LoadGameLog<false>)
    ->Name("BM_LoadGameLog")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadGameLog<true>)
    ->Name("BM_DecodeAndLoadGameLog")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return amb::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
