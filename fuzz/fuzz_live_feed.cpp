// The live feed over two successive polls (the input cut in two), once
// while playback follows the live end and once while it replays, with the
// column fits that follow each load.
#include "feed/column_fit.h"
#include "feed/game_log_reader.h"
#include "feed/live_feed_reader.h"
#include "fuzz_support.h"
#include "model/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    amb::fuzz::application();
    const auto [first, second] = amb::fuzz::halves(amb::fuzz::bytes(data, size));
    const auto width = [](QStringView text) { return 90.0 * double(text.size()); };
    for (const bool live : {true, false}) {
        amb::Game game;
        amb::ReadTeamNames(game, QString::fromLatin1(first));
        game.setAtLiveEnd(live);
        for (const QByteArray &half : {first, second}) {
            const amb::FeedReadResult read =
                amb::takeLiveFeed(game, amb::parseLiveFeed(QString::fromLatin1(half)));
            if (read.fitEventGrids)
                amb::FitEventGridColumns(game.eventsLeft(), game.eventsRight(), width);
            if (read.fitStatGrids)
                amb::FitStatGridColumns(game.statHome(), game.statVisitor(), width);
        }
    }
    return 0;
}
