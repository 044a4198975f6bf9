// The play-by-play over a loaded log: the input is a live feed (the team
// names) and a full game log, cut in two.
#include "feed/game_log_reader.h"
#include "fuzz_support.h"
#include "model/window_state.h"
#include "reports/play_by_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    amb::fuzz::application();
    const auto [feed, log] = amb::fuzz::halves(amb::fuzz::bytes(data, size));
    amb::WindowState state;
    amb::ReadTeamNames(state, QString::fromLatin1(feed));
    amb::LoadGameLog(state, QString::fromLatin1(log));
    const amb::PlayByPlayResult r = amb::BuildPlayByPlay(
        state.eventLog(), state.text(amb::ctl::lblTeam_0), state.text(amb::ctl::lblTeam_1),
        state.text(amb::ctl::lblWhoisHome_2), QString());
    if (r.text.size() > amb::kPlayByPlayMaxLength + 32767)
        __builtin_trap();
    return 0;
}
