// The recording reader: the input cut into game.dat, index.tsv and two
// feeds (parts separated by "\n====\n").
#include "format/recording.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>

namespace {
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncating keeps the tail of a longer earlier input out of this one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    amb::fuzz::application();
    const QString root = amb::fuzz::scratchFolder() + QStringLiteral("/recording");
    QDir().mkpath(root + QStringLiteral("/feeds"));
    // Each cut takes the first separator left, so feed1 keeps any further ones; input A,
    // separator, B gives game A, index B and two empty feeds.
    auto [game, rest] = amb::fuzz::halves(amb::fuzz::bytes(data, size));
    auto [index, feeds] = amb::fuzz::halves(rest);
    auto [feed0, feed1] = amb::fuzz::halves(feeds);
    write(root + QStringLiteral("/game.dat"), game);
    write(root + QStringLiteral("/index.tsv"), index);
    write(root + QStringLiteral("/feeds/0000.txt"), feed0);
    write(root + QStringLiteral("/feeds/0001.txt"), feed1);
    amb::Recording recording;
    // A refused load is a valid outcome, but an empty error text traps.
    if (const amb::Status loaded = recording.load(root); !loaded) {
        if (loaded.error().isEmpty())
            __builtin_trap();
        return 0;
    }
    // Looks up each publication by index and by its own time; results are dropped.
    for (int i = 0; i < recording.publications().size(); ++i) {
        (void)recording.fullLog(i);
        (void)recording.publicationAt(recording.publications()[i].seconds);
    }
    return 0;
}
