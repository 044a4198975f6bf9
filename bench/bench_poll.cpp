// One poll's processing on a demo-game feed (see poll_fixture.h), with a
// text width of a fixed 90 twips a character: about what the window's cached
// measuring costs once the cache is warm. bench_ui_poll measures with the
// real font metrics.
#include "bench_common.h"
#include "poll_fixture.h"

#include <QCoreApplication>
#include <QLoggingCategory>

using namespace amb;

namespace {

double cheapWidth(QStringView text)
{
    return 90.0 * double(text.size());
}

void BM_CountCopyLinesMemchr(benchmark::State &state)
{
    const QByteArray copy = bench::demoCopy();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::countLines(copy));
}
BENCHMARK(BM_CountCopyLinesMemchr)->Unit(benchmark::kMicrosecond);

void BM_Poll(benchmark::State &state)
{
    WindowState window;
    bench::prepareWindow(window);
    bench::runPolls(state, window, cheapWidth);
}
BENCHMARK(BM_Poll)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return amb::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
