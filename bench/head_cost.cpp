// A measurement, not a benchmark: the CPU time this process spends polling
// one URL with the program's HTTP transfer for a while, one GET per
// interval, as the viewer polls its live feed. scripts/huge_head_cpu.py
// points it at a server whose answers carry huge heads.
//
// Usage: head_cost URL SECONDS INTERVAL_MS [HEAD_MS]
// HEAD_MS: the transfer's bound on the answer's head (default 10000).
// Prints one line: polls, outcomes, CPU seconds (user + system, every
// thread), wall seconds.
#include "base/clock.h"
#include "feed/http_transfer.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QMap>

#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "Usage: head_cost URL SECONDS INTERVAL_MS [HEAD_MS]\n");
        return 2;
    }
    const QUrl url(QString::fromLocal8Bit(argv[1]));
    const qint64 seconds = QByteArray(argv[2]).toLongLong();
    const int interval = QByteArray(argv[3]).toInt();
    amb::SteadyClock clock;
    amb::HttpTransfer transfer(clock);
    if (argc == 5) {
        amb::HttpTransfer::Limits limits = transfer.limits();
        limits.headers = amb::Millis(QByteArray(argv[4]).toLongLong());
        transfer.setLimits(limits);
    }
    QMap<QString, int> outcomes;
    int polls = 0;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QCoro::waitFor([&]() -> QCoro::Task<> {
        while (wall.elapsed() < seconds * 1000) {
            const amb::TransferResult result = co_await transfer.get(url);
            ++polls;
            ++outcomes[result.info];
            co_await clock.sleep(amb::Millis(interval));
        }
    }());
    QStringList told;
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        told << QStringLiteral("%1 x %2").arg(it.value()).arg(it.key());
    std::printf("polls %d (%s), cpu %.2f s, wall %.1f s\n", polls, qPrintable(told.join(u"; ")),
                cpuSeconds() - cpuBefore, wall.elapsed() / 1000.0);
    return 0;
}
