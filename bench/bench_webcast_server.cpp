// Cost of one poll's transfer over the loopback: the built-in server answers
// the demo game's live feed and full log, HttpTransfer fetches them on a
// kept-alive connection; and an idle poll, answered 304. Client and server
// share the one thread here, so the figure is the sum of both sides.
#include "demo/webcast_server.h"
#include "feed/http_transfer.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

namespace {

using amb::TransferResult;

const QString kCode = QString::fromLatin1(amb::kDemoTeamCode);

struct Fixture {
    amb::SteadyClock clock;
    amb::WebcastServer server{kCode, QString::fromLatin1(amb::kProgramVersion), clock};
    amb::HttpTransfer transfer{clock};
    Fixture()
    {
        static_cast<void>(server.start());
        server.setReplayTime(600); // mid game: a full 50-event window
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Full fetches: each URL differs in its query (which the server ignores),
// so no answer is remembered and none is conditional.
void fetch(benchmark::State &state, const QString &path)
{
    Fixture &f = fixture();
    qint64 bytes = 0;
    static qint64 n = 0; // across runs: benchmark calls this more than once
    for (auto _ : state) {
        const QUrl url = f.server.url(path + QStringLiteral("?full=") + QString::number(++n));
        const TransferResult result = QCoro::waitFor(f.transfer.get(url));
        if (result.body.isEmpty() || result.notModified) {
            state.SkipWithError(qPrintable(QStringLiteral("no full answer: ") + result.info));
            return;
        }
        bytes += result.body.size();
        benchmark::DoNotOptimize(result.body.constData());
    }
    state.SetBytesProcessed(bytes);
}

void BM_FetchLiveFeed(benchmark::State &state)
{
    fetch(state, amb::WebcastServer::liveFeedPath(kCode));
}
BENCHMARK(BM_FetchLiveFeed)->Unit(benchmark::kMicrosecond);

void BM_FetchFullLog(benchmark::State &state)
{
    fetch(state, amb::WebcastServer::gameLogPath(kCode));
}
BENCHMARK(BM_FetchFullLog)->Unit(benchmark::kMicrosecond);

// An idle poll: the same URL again, answered 304 and handed back as the
// remembered answer.
void BM_IdlePollLiveFeed(benchmark::State &state)
{
    Fixture &f = fixture();
    const QUrl url = f.server.url(amb::WebcastServer::liveFeedPath(kCode));
    QCoro::waitFor(f.transfer.get(url));
    for (auto _ : state) {
        const TransferResult result = QCoro::waitFor(f.transfer.get(url));
        if (!result.notModified) {
            state.SkipWithError("not answered 304");
            return;
        }
        benchmark::DoNotOptimize(result.body.constData());
    }
}
BENCHMARK(BM_IdlePollLiveFeed)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
