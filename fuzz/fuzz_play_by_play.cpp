// The play-by-play over a loaded log: the input is a live feed (the team
// names) and a full game log, cut in two.
#include "feed/game_log_reader.h"
#include "fuzz_support.h"
#include "model/game.h"
#include "reports/play_by_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    amb::fuzz::application();
    const auto [feed, log] = amb::fuzz::halves(amb::fuzz::bytes(data, size));
    amb::Game game;
    amb::ReadTeamNames(game, QString::fromLatin1(feed));
    amb::LoadGameLog(game, QString::fromLatin1(log));
    const amb::Scoreboard &board = game.board();
    const amb::PlayByPlayResult r = amb::BuildPlayByPlay(
        game.eventLog(), board.teams[0].name, board.teams[1].name, game.sides().marker, QString());
    if (r.text.size() > amb::kPlayByPlayMaxLength + 32767)
        __builtin_trap();
    return 0;
}
