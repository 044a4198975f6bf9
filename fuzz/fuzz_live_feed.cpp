// The live feed over two successive polls (the input cut in two), once
// while playback follows the live end and once while it replays, with the
// column fits that follow each load.
#include "feed/column_fit.h"
#include "feed/game_log_reader.h"
#include "feed/live_feed_reader.h"
#include "fuzz_support.h"
#include "model/window_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    amb::fuzz::application();
    const auto [first, second] = amb::fuzz::halves(amb::fuzz::bytes(data, size));
    const auto width = [](QStringView text) { return 90.0 * double(text.size()); };
    for (const char *mode : {"Live", "Rec"}) {
        amb::WindowState state;
        amb::ReadTeamNames(state, QString::fromLatin1(first));
        amb::FeedFits fits;
        fits.eventGrids = [&] {
            amb::FitEventGridColumns(state.eventsLeft(), state.eventsRight(), width);
        };
        fits.statGrids = [&] {
            amb::FitStatGridColumns(state.statHome(), state.statVisitor(), width);
        };
        state.setLiveIndicator(QString::fromLatin1(mode));
        amb::LoadLiveFeed(state, QString::fromLatin1(first), QStringLiteral("HTTP 200 OK"), fits);
        amb::LoadLiveFeed(state, QString::fromLatin1(second), QStringLiteral("HTTP 200 OK"), fits);
    }
    return 0;
}
