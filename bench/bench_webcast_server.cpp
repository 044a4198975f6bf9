// Cost of one poll's transfer over the loopback: the built-in server answers
// the demo game's live feed and full log, HttpTransfer fetches them on a
// kept-alive connection. Client and server share the one thread here, so the
// figure is the sum of both sides.
#include "demo/webcast_server.h"
#include "feed/http_transfer.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

namespace {

const QString kCode = QString::fromLatin1(amb::kDemoTeamCode);

struct Fixture {
    amb::SteadyClock clock;
    amb::WebcastServer server{kCode, QString::fromLatin1(amb::kProgramVersion), clock};
    amb::HttpTransfer transfer{clock};
    Fixture()
    {
        server.start();
        server.setReplayTime(600); // mid game: a full 50-event window
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void fetch(benchmark::State &state, const QString &path)
{
    Fixture &f = fixture();
    const QUrl url = f.server.url(path);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString text = QCoro::waitFor(f.transfer.get(url)).text();
        if (text.isEmpty()) {
            state.SkipWithError("empty answer");
            return;
        }
        bytes += text.size();
        benchmark::DoNotOptimize(text.constData());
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
