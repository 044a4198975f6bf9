// One poll's processing on a demo-game feed: reading the local copy from its
// file, LoadLiveFeed with both column fits, against counting the lines of the
// same copy with memchr in the same run.
#include "app/window_state.h"
#include "feed/column_fit.h"
#include "feed/live_feed_reader.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>

using namespace amb;

namespace {
// A feed from the middle of the demo game: scoreboard, 50-event window, two
// stat blocks. The poll appends CR LF to the downloaded text.
QByteArray demoCopy()
{
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../tests/data/feed/0050.txt";
    QFile f(QString::fromStdString(path.string()));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path.string().c_str());
    return f.readAll() + "\r\n";
}

size_t countLines(const QByteArray &bytes)
{
    size_t lines = 0;
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while (const void *hit = std::memchr(p, '\n', size_t(end - p))) {
        ++lines;
        p = static_cast<const char *>(hit) + 1;
    }
    return lines;
}

double memchrSeconds(const QByteArray &bytes)
{
    double best = 1e9;
    for (int run = 0; run < 2000; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(countLines(bytes));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// About what the widget side's cached measuring costs.
double cheapWidth(QStringView text)
{
    return 90.0 * double(text.size());
}

void BM_CountCopyLinesMemchr(benchmark::State &state)
{
    const QByteArray copy = demoCopy();
    for (auto _ : state)
        benchmark::DoNotOptimize(countLines(copy));
}
BENCHMARK(BM_CountCopyLinesMemchr)->Unit(benchmark::kMicrosecond);

void BM_Poll(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString copyPath = dir.filePath(QStringLiteral("ambrevion.dat"));
    const QByteArray bytes = demoCopy();
    {
        QFile f(copyPath);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    WindowState window;
    window.setLiveIndicator(QStringLiteral("Live"));
    window.eventsLeft().setWidth(4685);
    window.eventsRight().setWidth(4695);
    window.statHome().setWidth(14895);
    window.statVisitor().setWidth(14955);
    // Side lists as playback leaves them mid-game.
    for (GameTable *list : {&window.eventsLeft(), &window.eventsRight()}) {
        list->pasteLine(0, u"Team\tNo\tR\tPlayer\tEvent\tPeriod\tClock");
        for (int r = 1; r <= 100; ++r)
            list->pasteLine(list->appendRow(), u"H\t\t\tNaz Mitrou-Long\tMissed 3pt Jump Shot\t2\t4:14");
    }
    const FeedFits fits{
        [&] { FitEventGridColumns(window.eventsLeft(), window.eventsRight(), cheapWidth); },
        [&] { FitStatGridColumns(window.statHome(), window.statVisitor(), cheapWidth); }};
    const QString response = QStringLiteral("HTTP 200 OK");
    const double baseline = memchrSeconds(bytes);

    double total = 0;
    for (auto _ : state) {
        // Four events (209..212) are new in every poll.
        window.eventLog().setRowCount(209);
        const auto t0 = std::chrono::steady_clock::now();
        QFile f(copyPath);
        f.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(f.readAll());
        f.close();
        LoadLiveFeed(window, text, response, fits);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (window.eventLog().rowCount() != 213)
        state.SkipWithError("events not appended");
    state.counters["x_memchr"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_Poll)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
