// One poll's processing on a demo-game feed (see poll_fixture.h), with a
// text width of a fixed 90 twips a character: about what the window's cached
// measuring costs once the cache is warm. bench_ui_poll measures with the
// real font metrics.
#include "bench_common.h"
#include "poll_fixture.h"

#include "base/text_decoding.h"
#include "feed/live_feed_reader.h"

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
    Game window;
    bench::prepareWindow(window);
    bench::runPolls(state, window, cheapWidth);
}
BENCHMARK(BM_Poll)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What a poll spends on a body before it reads it: the test that it can be
// a feed at all, and the decoding. A 4 MiB body without a line break must be
// refused well within one frame (16 ms), so the window never stalls on it.
void BM_RefuseOneLineBody(benchmark::State &state)
{
    const QByteArray body(4 << 20, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(mayBeLiveFeed(body));
}
BENCHMARK(BM_RefuseOneLineBody)->Unit(benchmark::kMicrosecond);

void BM_CheckDemoFeed(benchmark::State &state)
{
    const QByteArray copy = bench::demoCopy();
    for (auto _ : state)
        benchmark::DoNotOptimize(mayBeLiveFeed(copy));
}
BENCHMARK(BM_CheckDemoFeed)->Unit(benchmark::kMicrosecond);

// Decoding the demo feed: all ASCII, then with one UTF-8 name (the whole
// text is checked and decoded as UTF-8).
void BM_DecodeDemoFeed(benchmark::State &state)
{
    QByteArray copy = bench::demoCopy();
    if (state.range(0) == 1)
        copy.prepend("F\xc3\xb6rt Wayn\xc3\xa9\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeFeedText(copy));
}
BENCHMARK(BM_DecodeDemoFeed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return amb::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
