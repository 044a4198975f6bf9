#pragma once
// The hidden "Events" button cmdPrint(1): composes the play-by-play listing
// from the game's event log, team names and side marker into txtPlaybyPlay.
// Selecting the Play by Play tab presses it.
#include "app/dialogs.h"
#include "model/game.h"
#include "model/window_state.h"
#include "reports/play_by_play.h"

#include <QCoro/QCoroTask>

namespace amb {

// Title of the message box shown when a build fails.
inline constexpr QStringView kPlayByPlayErrorTitle = u"Play-by-Play";

// Builds the listing and writes it to the window: the text of txtPlaybyPlay,
// its selection, the event log's current row and column. Shows nothing;
// returns the build so the caller can tell a failure.
PlayByPlayResult composePlayByPlay(Game &game, WindowState &state);

// The press of cmdPrint(1). The listing is written before this returns; on a
// failure the returned task then waits for the message box to be dismissed,
// so the caller may drop it (nothing else waits for the message).
QCoro::Task<> pressEventsButton(Game &game, WindowState &state, Dialogs &dialogs,
                                std::stop_token stop = {});

} // namespace amb
