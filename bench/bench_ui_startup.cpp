// Start-up to first paint of the full main window against an empty QWidget
// window of the same size, on the offscreen platform, in the same run.
//
//  BM_ProcessStartupToFirstPaint: a fresh process each time (this program run
//    as a child), from spawn to the end of the window's first paint; the
//    counters give the times and the ratio to the empty window (and to the
//    empty window showing one label, which starts the font system too). AMBREVION_BENCH_TRACE=1
//    makes a child print its phases (application, window built, shown,
//    painted) in µs.
//  BM_WindowBuildAndPaint: inside one process, building the window and
//    painting it once (grab), against the same for an empty QWidget.
#include "app/window_layout.h"
#include "ui/webcast_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

class NoActions : public amb::WindowActions
{
public:
    void clickTab(int) override {}
    void hoverTab(int) override {}
    void clickPlay(int) override {}
    void clickPlayPicture(int) override {}
    void changeHScroll(int) override {}
    void changeVScroll(int) override {}
    void clickCancel() override {}
    void clickTeamCode() override {}
    void clickUpdates() override {}
    void clickPrint(int) override {}
    void editPlayByPlay(const QString &) override {}
    void resizeWindow(int, int) override {}
    void closeWindow() override {}
};

// Ends the process once the watched window has finished its first paint.
QElapsedTimer g_clock;

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] {
                if (qEnvironmentVariableIsSet("AMBREVION_BENCH_TRACE"))
                    fprintf(stderr, "painted %lld\n", (long long)g_clock.nsecsElapsed() / 1000);
                std::_Exit(0);
            });
        return QObject::eventFilter(watched, event);
    }
};

int runChild(const char *mode, int argc, char **argv)
{
    g_clock.start();
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("AMBREVION_BENCH_TRACE"))
        fprintf(stderr, "app %lld\n", (long long)g_clock.nsecsElapsed() / 1000);
    FirstPaint firstPaint;
    std::unique_ptr<QWidget> window;
    amb::WindowState state;
    NoActions actions;
    if (std::strcmp(mode, "full") == 0) {
        window = std::make_unique<amb::MainWindow>(state, actions);
        amb::selectTab(state, 3);
    } else {
        window = std::make_unique<QWidget>();
        window->resize(1020, 537);
        // "label": the same empty window with one line of text, so the
        // font system's start-up is in the baseline too.
        if (std::strcmp(mode, "label") == 0)
            new QLabel(QStringLiteral("Ambrevion"), window.get());
    }
    if (qEnvironmentVariableIsSet("AMBREVION_BENCH_TRACE"))
        fprintf(stderr, "built %lld\n", (long long)g_clock.nsecsElapsed() / 1000);
    window->installEventFilter(&firstPaint);
    window->show();
    if (qEnvironmentVariableIsSet("AMBREVION_BENCH_TRACE"))
        fprintf(stderr, "shown %lld\n", (long long)g_clock.nsecsElapsed() / 1000);
    return app.exec();
}

const char *g_self = nullptr;

double spawnChild(const char *mode)
{
    const char *args[] = {g_self, "--child", mode, "-platform", "offscreen", nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, g_self, nullptr, nullptr, const_cast<char **>(args), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ProcessStartupToFirstPaint(benchmark::State &state)
{
    double empty = 0, label = 0, full = 0;
    for (auto _ : state) {
        empty += spawnChild("empty");
        label += spawnChild("label");
        const double f = spawnChild("full");
        full += f;
        state.SetIterationTime(f);
    }
    const double n = double(state.iterations());
    state.counters["empty_ms"] = 1000 * empty / n;
    state.counters["label_ms"] = 1000 * label / n;
    state.counters["full_ms"] = 1000 * full / n;
    state.counters["ratio"] = full / empty;
    state.counters["ratio_to_label"] = full / label;
}
BENCHMARK(BM_ProcessStartupToFirstPaint)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_WindowBuildAndPaint(benchmark::State &state)
{
    double empty = 0, full = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            QWidget window;
            window.resize(1020, 537);
            benchmark::DoNotOptimize(window.grab());
        }
        const double e = timer.nsecsElapsed() / 1e9;
        timer.restart();
        {
            amb::WindowState windowState;
            NoActions actions;
            amb::MainWindow window(windowState, actions);
            amb::selectTab(windowState, 3);
            benchmark::DoNotOptimize(window.grab());
        }
        const double f = timer.nsecsElapsed() / 1e9;
        empty += e;
        full += f;
        state.SetIterationTime(f);
    }
    const double n = double(state.iterations());
    state.counters["empty_ms"] = 1000 * empty / n;
    state.counters["full_ms"] = 1000 * full / n;
    state.counters["ratio"] = full / empty;
}
BENCHMARK(BM_WindowBuildAndPaint)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argv[2], argc, argv);
    g_self = argv[0];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
