#pragma once
// What the benchmark programs share: the line count every ratio is taken
// against, and main() around Google Benchmark inside a Qt application.
#include <QByteArray>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <cstring>

namespace amb::bench {

// Lines of a text, counted with memchr: the baseline of the reading ratios.
inline size_t countLines(const QByteArray &bytes)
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

// Runs the registered benchmarks inside an application object of type App,
// with the program's warnings silenced.
template<typename App>
int runBenchmarks(int argc, char **argv)
{
    App app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace amb::bench
