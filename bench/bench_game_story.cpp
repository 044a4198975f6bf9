// The story of a 30,000-event log: told whole (the window does so when the
// event on show goes back), and extended by one poll's rows. Goal: the whole
// story within one frame (16 ms); "of_frame" is the time over 16 ms.
#include "bench_common.h"
#include "model/game_story.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace amb;

namespace {
constexpr int kEvents = 30000;
constexpr int kPollRows = 20; // a busy poll's new events
constexpr double kFrameSeconds = 0.016;

// Scores move on about every other event, with runs of either team and
// scores carried through fouls and rebounds.
GameTable eventLog(int events)
{
    GameTable log(11);
    log.pasteLine(0, u"Team\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot\tEventNo");
    int first = 0;
    int second = 0;
    for (int i = 1; i <= events; ++i) {
        const int kind = i % 7;
        QString event = QStringLiteral("Defensive Rebound");
        QString shot;
        if (kind == 1 || kind == 4) {
            ((i / 70) % 2 ? first : second) += 2;
            event = QStringLiteral("Made 2pt Jump Shot");
            shot = QStringLiteral("%1:%2").arg(1000 + i % 3000).arg(200 + i % 2500);
        } else if (kind == 5) {
            ((i / 30) % 2 ? second : first) += 1;
            event = QStringLiteral("Free Throw Made");
        }
        const int row = log.appendRow();
        log.pasteLine(row, QStringLiteral("%1\t\t\tPlayer %2\t%3\t%4\t%5:%6\t%7\t%8\t%9\t%10")
                               .arg(i % 2 ? u"H" : u"V")
                               .arg(i % 24)
                               .arg(event)
                               .arg(1 + i * 4 / (events + 1))
                               .arg(11 - i % 12)
                               .arg(10 + i % 50)
                               .arg(first)
                               .arg(second)
                               .arg(shot, QString::number(i)));
    }
    return log;
}

const GameTable &fullLog()
{
    static const GameTable log = eventLog(kEvents);
    return log;
}

void BM_StoryWhole(benchmark::State &state)
{
    const GameTable &log = fullLog();
    qsizetype moments = 0;
    for (auto _ : state) {
        GameStory story;
        story.read(log, log.rowCount() - 1);
        moments = story.keyMoments().size();
        benchmark::DoNotOptimize(moments);
    }
    if (moments == 0)
        state.SkipWithError("no key moments");
    state.counters["of_frame"] =
        benchmark::Counter(double(state.iterations()) * kFrameSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["moments"] = double(moments);
}
BENCHMARK(BM_StoryWhole)->Unit(benchmark::kMillisecond);

// The story of all but the last poll is there; the poll's rows extend it,
// and the key moments are listed again. Only that is timed.
void BM_StoryAppendPoll(benchmark::State &state)
{
    const GameTable &log = fullLog();
    for (auto _ : state) {
        GameStory story;
        story.read(log, log.rowCount() - 1 - kPollRows);
        const auto t0 = std::chrono::steady_clock::now();
        story.read(log, log.rowCount() - 1);
        benchmark::DoNotOptimize(story.keyMoments().size());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_StoryAppendPoll)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return amb::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
