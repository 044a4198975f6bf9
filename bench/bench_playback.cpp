// Replaying a long event log tick by tick (no court animation, no waits),
// against pasting the same rows into a table; and single ticks at the end of
// the log, which must stay far below one frame (16.7 ms).
#include "bench_common.h"
#include "model/window_state.h"
#include "playback/game_reset.h"
#include "playback/moment_on_show.h"
#include "playback/playback_engine.h"
#include "support/fake_clock.h"
#include "support/shown_game.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <ctime>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
constexpr int kEvents = 30000;

// A game-like mix of events: shots made and missed, rebounds, substitutions.
QStringList gameRows(int count)
{
    static const char *const events[] = {
        "Made 2pt Jumper", "Def Rebound", "Missed 3pt Jumper", "Off Rebound",
        "Made Layup",      "Foul",        "Missed Free Throw", "Made Free Throw",
        "Sub Out",         "Sub In",      "Turnover",          "Steal"};
    QStringList rows;
    rows.reserve(count);
    int home = 0, visitor = 0;
    for (int i = 0; i < count; ++i) {
        const bool h = (i / 3) % 2 == 0;
        const QString event = QString::fromLatin1(events[i % 12]);
        if (event.startsWith(u"Made"))
            (h ? home : visitor) += event.contains(u"Free") ? 1 : 2;
        rows << QStringList{h ? u"H"_s : u"V"_s,
                            QString::number(i % 99),
                            u""_s,
                            QStringLiteral("Player Number %1").arg(i % 13),
                            event,
                            QString::number(1 + i * 4 / count),
                            QStringLiteral("%1:%2")
                                .arg(11 - (i / 60) % 12)
                                .arg(59 - i % 60, 2, 10, QChar(u'0')),
                            QString::number(home),
                            QString::number(visitor),
                            QStringLiteral("%1,%2")
                                .arg(300 + (i * 37) % 5000)
                                .arg(200 + (i * 53) % 4000),
                            QString::number(i + 1)}
                    .join(u'\t');
    }
    return rows;
}

const QStringList &rows()
{
    static const QStringList r = gameRows(kEvents);
    return r;
}

const QString kHeader =
    QStringLiteral("Team\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot\tEventNo");

void pasteAll(GameTable &table)
{
    table.setRowCount(1);
    table.pasteLine(0, kHeader);
    for (const QString &row : rows())
        table.pasteLine(table.appendRow(), row);
}

// CPU time of the work: steadier than the wall clock on a shared machine.
double secondsOf(auto &&work)
{
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

struct Viewer {
    test::ShownGame shown;
    Game &game = shown.game;
    WindowState &state = shown.state;
    test::FakeClock clock;                     // stepped past the pause after a missed shot
    PlaybackEngine engine{game, state, clock}; // no court view: the animation is skipped

    Viewer()
    {
        cleargame(game, state);
        test::setSideHeaders(game, QStringLiteral("Home"), QStringLiteral("Visitor"));
        pasteAll(game.eventLog());
    }
};

// Pasting the rows into a table: the reference.
void BM_PasteRows(benchmark::State &st)
{
    for (auto _ : st) {
        GameTable table(11);
        pasteAll(table);
        benchmark::DoNotOptimize(table.rowCount());
    }
    st.counters["per_event"] = benchmark::Counter(
        kEvents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every event of the log shown by its own tick, from row 1 to the live end.
void BM_ReplayLog(benchmark::State &st)
{
    Viewer v;
    double paste = 1e9;
    for (int i = 0; i < 3; ++i) {
        GameTable table(11);
        paste = std::min(paste, secondsOf([&] { pasteAll(table); }));
    }
    double replay = 1e9;
    for (auto _ : st) {
        st.PauseTiming();
        v.state.eventsLeft().setRowCount(1);
        v.state.eventsRight().setRowCount(1);
        v.game.setPosition(PlayPosition::at(1));
        st.ResumeTiming();
        replay = std::min(replay, secondsOf([&] {
                              for (int i = 0; i < kEvents; ++i) {
                                  v.engine.tick();
                                  v.clock.advanceToNext();
                              }
                          }));
    }
    if (v.state.text(ctl::lblEventNo) != QStringLiteral("30000-30000"))
        st.SkipWithError("the replay did not reach the last row");
    st.counters["per_event"] = benchmark::Counter(
        kEvents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    st.counters["ratio_to_paste"] = replay / paste;
}

// One tick showing the last row of a 30,000-event log whose side lists hold
// every earlier event (the live layout included); each run appends one more
// row to a side list, as a real tick does.
void BM_TickAtEndOfLog(benchmark::State &st)
{
    Viewer v;
    v.game.setPosition(PlayPosition::at(1));
    for (int i = 0; i < kEvents; ++i)
        v.engine.tick();
    for (auto _ : st) {
        v.game.setPosition(PlayPosition::at(kEvents));
        v.engine.tick();
    }
}

// One tick at the live end waiting for the next row to arrive.
void BM_TickWaitingForNextRow(benchmark::State &st)
{
    Viewer v;
    v.game.setPosition(PlayPosition::at(kEvents + 1));
    for (auto _ : st)
        v.engine.tick();
}

// The worst single tick: Go to Live with the log's current row at row 1, so
// the jump copies almost the whole log into the side lists.
void BM_JumpToLiveFromFirstRow(benchmark::State &st)
{
    Viewer v;
    for (auto _ : st) {
        st.PauseTiming();
        v.state.eventsLeft().setRowCount(1);
        v.state.eventsRight().setRowCount(1);
        v.state.eventLog().setCurrentRow(1);
        v.game.setPosition(PlayPosition::atLive());
        st.ResumeTiming();
        v.engine.tick();
    }
}
// The window as of an event of a 30,000-event log: a step on goes on from
// the tally of the row before.
void BM_MomentNextRow(benchmark::State &st)
{
    Viewer v;
    int row = 1;
    for (auto _ : st) {
        showMoment(v.game, row);
        if (++row > kEvents) {
            st.PauseTiming();
            row = 1;
            showMoment(v.game, row++); // going back adds up again: kept out
            st.ResumeTiming();
        }
    }
}

// A poll appended a row to a 30,000-event log; the live end shows it.
void BM_MomentAfterAPoll(benchmark::State &st)
{
    Viewer v;
    GameTable &log = v.game.eventLog();
    showMoment(v.game, kEvents);
    for (auto _ : st) {
        st.PauseTiming();
        if (log.rowCount() > 32000) {
            log.setRowCount(kEvents + 1);
            showMoment(v.game, kEvents);
        }
        log.pasteLine(log.appendRow(), rows().at(log.rowCount() % kEvents));
        st.ResumeTiming();
        showMoment(v.game, log.rowCount() - 1);
    }
}
} // namespace

BENCHMARK(BM_MomentNextRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MomentAfterAPoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasteRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayLog)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TickAtEndOfLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWaitingForNextRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpToLiveFromFirstRow)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return amb::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
