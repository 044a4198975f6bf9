// The play-by-play listing of a 30,000-event log, against copying the same
// number of output bytes in the same run (goal: within 10 times the copy).
#include "base/game_table.h"
#include "reports/play_by_play.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>

using namespace amb;

namespace {

constexpr int kEvents = 30000;

// A long game: four periods again and again, both teams, made and missed
// shots, substitutions, starters, and the score running up and tying now and then.
std::unique_ptr<GameTable> makeLongLog()
{
    // The loop below picks a text by i % 10 and moves the score at remainders 0 and 5, so the
    // order of this list and those two tests belong together.
    static const char *const events[] = {"Made 2pt Jump Shot",
                                         "Missed 3pt Jump Shot",
                                         "Defensive Rebound",
                                         "Sub Out",
                                         "Sub In",
                                         "Free Throw Made",
                                         "Turnover",
                                         "Start",
                                         "Offensive Rebound",
                                         "Made 2pt Driving Finger Roll Layup Shot"};
    // The empty last entry gives every sixth event (i % 6 == 5) no player.
    static const char *const players[] = {"Stephan Hicks",          "Vic Law",
                                          "Walt Lemon Jr.",         "JD Tisdale Jr.",
                                          "Demetrius Denzel-Dyson", ""};
    auto log = std::make_unique<GameTable>(11);
    log->pasteLine(0, u"Team\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot\tEventNo");
    int home = 0, visitor = 0;
    for (int i = 1; i <= kEvents; ++i) {
        // 7 leaves remainder 1 on division by 3, so this is false just for multiples of 3: two
        // events in three go to the home side, the third to the visitor.
        const bool homeTeam = (i * 7) % 3 != 0;
        const char *event = events[i % 10];
        if (i % 10 == 0)
            (homeTeam ? home : visitor) += 2;
        if (i % 10 == 5)
            (homeTeam ? home : visitor) += 1;
        // The period changes every 150 events and starts over after four: event 149 is in period
        // 1, 150 in period 2, 600 in period 1 again.
        const int period = 1 + (i / 150) % 4;
        // Four seconds pass per event, so a period's clock runs from 12:00 down to 2:04 (720 - 149
        // * 4 = 124) and never goes negative.
        const int seconds = 720 - (i % 150) * 4;
        const QString clock =
            QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
        // Eleven fields, in the order of the header in row 0. The scores are printed modulo 200,
        // so they wrap: at event 1000 home has 201 and shows 1 against the visitor's 99, which
        // turns the lead around.
        const QString line = QStringList{homeTeam ? QStringLiteral("H") : QStringLiteral("V"),
                                         {},
                                         {},
                                         QString::fromLatin1(players[i % 6]),
                                         QString::fromLatin1(event),
                                         QString::number(period),
                                         clock,
                                         QString::number(home % 200),
                                         QString::number(visitor % 200),
                                         QStringLiteral("2696:422"),
                                         QString::number(i)}
                                 .join(u'\t');
        log->pasteLine(log->appendRow(), line);
    }
    return log;
}

const GameTable &longLog()
{
    // Built on the first call and kept, since the library may call the benchmark function several
    // times while it settles the iteration count.
    static const std::unique_ptr<GameTable> log = makeLongLog();
    return *log;
}

void BM_PlayByPlay30000(benchmark::State &state)
{
    // Fetched ahead of the loop so that building the log falls in no timed span.
    const GameTable &log = longLog();
    using Clock = std::chrono::steady_clock;
    double buildSeconds = 0, copySeconds = 0;
    qsizetype outputBytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PlayByPlayResult r =
            BuildPlayByPlay(log, u"Fort Wayne Mad Ants", u"Lakeland Magic", u"H", u"");
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(r.text.constData());
        // Bytes, not characters: a QChar takes two, so 1,000,000 characters count as 2,000,000
        // bytes.
        outputBytes = r.text.size() * qsizetype(sizeof(QChar));

        // The baseline: a fresh buffer of the same size, filled by one copy.
        const auto t2 = Clock::now();
        // Plain new char[] leaves the buffer unset; std::make_unique would zero it first and make
        // the baseline write the memory twice.
        std::unique_ptr<char[]> copy(new char[size_t(outputBytes)]);
        std::memcpy(copy.get(), r.text.constData(), size_t(outputBytes));
        benchmark::DoNotOptimize(copy.get());
        // Makes the compiler finish the copy's writes before t3 is read. Both r and copy are freed
        // after t3, so neither span includes freeing them.
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();

        const double build = std::chrono::duration<double>(t1 - t0).count();
        buildSeconds += build;
        copySeconds += std::chrono::duration<double>(t3 - t2).count();
        // UseManualTime needs this in each iteration. Just the build is reported; the copy shows
        // up in the counters alone.
        state.SetIterationTime(build);
    }
    state.counters["output_MB"] = double(outputBytes) / 1e6;
    state.counters["copy_ms"] = 1e3 * copySeconds / double(state.iterations());
    // Both sums cover the same iterations, so the count cancels out: 0.30 s of building over 0.05
    // s of copying gives 6.
    state.counters["ratio_to_copy"] = buildSeconds / copySeconds;
}
BENCHMARK(BM_PlayByPlay30000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
