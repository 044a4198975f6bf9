// The full game log as the start-up loads it.
#include "feed/game_log_reader.h"
#include "fuzz_support.h"
#include "model/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    amb::fuzz::application();
    amb::Game game;
    amb::LoadGameLog(game, amb::fuzz::latin1(data, size));
    const amb::GameTable &log = game.eventLog();
    for (int r = 0; r < log.rowCount(); ++r)
        (void)log.rowAsLine(r);
    return 0;
}
