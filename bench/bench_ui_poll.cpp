// One poll's processing on a demo-game feed (see poll_fixture.h) with the
// window's measuring: QFontMetricsF in the left event list's font, cached.
// The first poll measures every text; later polls mostly hit the cache.
#include "poll_fixture.h"

#include "support/shown_game.h"
#include "ui/fonts.h"
#include "ui/text_measure.h"

#include <QGuiApplication>
#include <QLoggingCategory>

using namespace amb;

namespace {

void BM_PollMeasured(benchmark::State &state)
{
    test::ShownGame shown;
    Game &window = shown.game;
    bench::prepareWindow(window);
    const TextWidth measure = measuringTextWidth(shown.state);
    long calls = 0;
    bench::runPolls(state, window, [&](QStringView text) {
        ++calls;
        return measure(text);
    });
    state.counters["texts"] = double(calls) / double(state.iterations());
}
BENCHMARK(BM_PollMeasured)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A fresh cache every poll: the cost of measuring every text anew.
void BM_PollMeasuredColdCache(benchmark::State &state)
{
    test::ShownGame shown;
    Game &window = shown.game;
    bench::prepareWindow(window);
    TextWidth fresh;
    bench::runPolls(
        state, window, [&fresh](QStringView text) { return fresh(text); },
        [&] { fresh = measuringTextWidth(shown.state); });
}
BENCHMARK(BM_PollMeasuredColdCache)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One lookup of a text already measured.
void BM_MeasureCachedText(benchmark::State &state)
{
    WindowState window;
    const TextWidth width = measuringTextWidth(window);
    const QString text = QStringLiteral("Missed 3pt Jump Shot");
    width(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(width(text));
}
BENCHMARK(BM_MeasureCachedText);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false;qt.qpa.*=false"));
    installFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
