#pragma once
// One poll's processing on a demo-game feed, shared by the poll benchmarks:
// reading the local copy from its file, LoadLiveFeed with both column fits,
// reported in µs and as a ratio to counting the lines of the same copy with
// memchr in the same run.
#include "feed/column_fit.h"
#include "feed/live_feed_reader.h"
#include "model/game.h"
#include "model/window_state.h"

#include "bench_common.h"
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

namespace amb::bench {

// A feed from the middle of the demo game: scoreboard, 50-event window, two
// stat blocks. The poll appends CR LF to the downloaded text.
inline QByteArray demoCopy()
{
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../tests/data/feed/0050.txt";
    QFile f(QString::fromStdString(path.string()));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path.string().c_str());
    return f.readAll() + "\r\n";
}

// Mean seconds of one line count, over enough runs to be steady.
inline double memchrSeconds(const QByteArray &bytes)
{
    constexpr int kRuns = 20000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int run = 0; run < kRuns; ++run) {
        benchmark::DoNotOptimize(bytes.constData());
        benchmark::DoNotOptimize(countLines(bytes));
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRuns;
}

// The game as a poll finds it mid-game at the live end: side lists as
// playback leaves them, the table widths of the window.
inline void prepareWindow(Game &window)
{
    window.setAtLiveEnd(true);
    window.eventsLeft().setWidth(4685);
    window.eventsRight().setWidth(4695);
    window.statHome().setWidth(14895);
    window.statVisitor().setWidth(14955);
    for (GameTable *list : {&window.eventsLeft(), &window.eventsRight()}) {
        list->pasteLine(0, u"Team\tNo\tR\tPlayer\tEvent\tPeriod\tClock");
        for (int r = 1; r <= 100; ++r)
            list->pasteLine(list->appendRow(),
                            u"H\t\t\tNaz Mitrou-Long\tMissed 3pt Jump Shot\t2\t4:14");
    }
}

// Reading the copy (as the poll does: Latin-1), reading it into its parts,
// taking it into the game, both fits. `beforePoll` runs before each timed
// poll.
inline void runPolls(benchmark::State &state, Game &window, const TextWidth &width,
                     const std::function<void()> &beforePoll = {})
{
    QTemporaryDir dir;
    const QString copyPath = dir.filePath(QStringLiteral("ambrevion.dat"));
    const QByteArray bytes = demoCopy();
    {
        QFile f(copyPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            state.SkipWithError("cannot write the copy");
    }
    const double baseline = memchrSeconds(bytes);

    double total = 0;
    for (auto _ : state) {
        // Four events (209..212) are new in every poll.
        window.eventLog().setRowCount(209);
        if (beforePoll)
            beforePoll();
        const auto t0 = std::chrono::steady_clock::now();
        QFile f(copyPath);
        f.open(QIODevice::ReadOnly);
        const QString text = QString::fromLatin1(f.readAll());
        f.close();
        const FeedReadResult read = takeLiveFeed(window, parseLiveFeed(text));
        if (read.fitEventGrids)
            FitEventGridColumns(window.eventsLeft(), window.eventsRight(), width);
        if (read.fitStatGrids)
            FitStatGridColumns(window.statHome(), window.statVisitor(), width);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (window.eventLog().rowCount() != 213)
        state.SkipWithError("events not appended");
    state.counters["memchr_us"] = baseline * 1e6;
    state.counters["x_memchr"] = total / double(state.iterations()) / baseline;
}

} // namespace amb::bench
