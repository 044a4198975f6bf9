// The court's frame cost and the event loop's lateness during a flight.
//
// Frame: painting the whole picture (court plus ball) into an image at scale
// factor 1 and 2, with `fill_ratio` = its time over filling the same image with
// the background colour. WidgetBallFrame: what the court widget paints per
// frame (the ball's old and new boxes). FlightLateness: a 10 ms timer's worst
// lateness while DrawCourt animates at the fastest speed (StepDelay 1000) with
// the real clock and the widget painting on the offscreen platform; it must
// stay under one frame (16.7 ms). QT_SCALE_FACTOR=2 runs the widget at scale 2.
#include "base/clock.h"
#include "court/ball_picture.h"
#include "court/court_view.h"
#include "model/window_state.h"
#include "ui/court_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
const QSize kPictureTwips(5775, 3180);
const QRect kBallTwips(2715, 76, 345, 360);

double fillNanoseconds(qreal dpr)
{
    QImage img(QSize(385, 212) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    const QColor bg = QColor::fromRgb(kCourtBackground);
    constexpr int rounds = 4000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        img.fill(bg);
        benchmark::DoNotOptimize(img.constBits());
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / rounds;
}

void Frame(benchmark::State &st)
{
    const qreal dpr = st.range(0);
    const auto commands = courtCommands(kPictureTwips.width());
    const QImage ball = drawBallPicture();
    const double fill = fillNanoseconds(dpr);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        QImage img = renderCourtImage(commands, kPictureTwips, dpr, ball, kBallTwips);
        benchmark::DoNotOptimize(img.constBits());
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double frame =
        std::chrono::duration<double, std::nano>(t1 - t0).count() / double(st.iterations());
    st.counters["fill_ns"] = fill;
    st.counters["fill_ratio"] = frame / fill;
}
BENCHMARK(Frame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void FillBackground(benchmark::State &st)
{
    const qreal dpr = st.range(0);
    QImage img(QSize(385, 212) * dpr, QImage::Format_ARGB32_Premultiplied);
    const QColor bg = QColor::fromRgb(kCourtBackground);
    for (auto _ : st) {
        img.fill(bg);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(FillBackground)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

class Bench
{
public:
    Bench()
    {
        state.setWidth(ctl::Picture2, kPictureTwips.width());
        state.setHeight(ctl::Picture2, kPictureTwips.height());
        state.setWidth(ctl::imgBall, kBallTwips.width());
        state.setHeight(ctl::imgBall, kBallTwips.height());
        state.setVisible(ctl::imgBall, true);
        view.DrawCourt();
        widget.resize(widget.sizeHint());
        widget.show();
    }
    WindowState state;
    SteadyClock clock;
    CourtView view{state, clock};
    CourtWidget widget{state, view};
};

// The widget's own frame: the two ball boxes painted from its court cache.
void WidgetBallFrame(benchmark::State &st)
{
    Bench b;
    const qreal dpr = st.range(0);
    QImage target(b.widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(dpr);
    b.widget.render(&target); // builds the court cache
    const QRect oldBox = twipsToPixels(QRect(1200, 900, 345, 360));
    const QRect newBox = twipsToPixels(QRect(1230, 880, 345, 360));
    const QRegion dirty = QRegion(oldBox) + QRegion(newBox);
    b.state.setLeft(ctl::imgBall, 1230); // the ball in its new box, as in a flight
    b.state.setTop(ctl::imgBall, 880);
    for (auto _ : st) {
        b.widget.render(&target, dirty.boundingRect().topLeft(), dirty, QWidget::RenderFlags());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(WidgetBallFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void FlightLateness(benchmark::State &st)
{
    Bench b;
    b.state.setStepDelay(u"1000"_s);
    b.state.setText(ctl::lblEvent, st.range(0) ? u"Made Jump Shot"_s : u"Missed Jump Shot"_s);
    b.state.setShotCode(st.range(0) ? u"x200:1800"_s : u"o200:1800"_s);
    double worst = 0, sum = 0;
    qint64 ticks = 0, placements = 0;
    QObject::connect(&b.view, &CourtView::ballPlaced, [&] { ++placements; });
    for (auto _ : st) {
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(10);
        QElapsedTimer clock;
        qint64 last = 0;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const double late = (now - last) / 1e6 - 10.0;
            worst = std::max(worst, late);
            sum += std::max(late, 0.0);
            ++ticks;
            last = now;
        });
        QEventLoop loop;
        clock.start();
        probe.start();
        auto task = b.view.DrawCourt();
        task.then([&] { loop.quit(); });
        loop.exec();
        probe.stop();
    }
    st.counters["worst_late_ms"] = worst;
    st.counters["mean_late_ms"] = ticks ? sum / double(ticks) : 0;
    st.counters["placements"] =
        benchmark::Counter(double(placements), benchmark::Counter::kAvgIterations);
    if (worst >= 16.7)
        st.SkipWithError("the event loop was late by a frame or more");
}
BENCHMARK(FlightLateness)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
