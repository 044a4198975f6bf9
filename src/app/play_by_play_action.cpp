/*
 * Puts one build of the play-by-play listing into both the window state and the event log, and
 * adds a message box around it for the button press when the build reports failure.
 */
#include "app/play_by_play_action.h"

namespace amb {

namespace {
constexpr ControlId kListingBox = ctl::txtPlaybyPlay;
} // namespace

PlayByPlayResult composePlayByPlay(Game &game, WindowState &state)
{
    const Scoreboard &board = game.board();
    PlayByPlayResult r = BuildPlayByPlay(game.eventLog(), board.teams[0].name, board.teams[1].name,
                                         game.sides().marker, state.text(kListingBox));
    state.setText(kListingBox, r.text);
    // An empty selection leaves the one in the window state alone.
    if (r.selection)
        state.setSelection(kListingBox, r.selection->start, r.selection->length);
    // A negative row means the build gives no position, so the event log keeps its current cell.
    if (r.currentRow >= 0) {
        game.eventLog().setCurrentRow(r.currentRow);
        game.eventLog().setCurrentColumn(r.currentColumn);
    }
    return r;
}

QCoro::Task<> pressEventsButton(Game &game, WindowState &state, Dialogs &dialogs,
                                std::stop_token stop)
{
    if (!composePlayByPlay(game, state).failed)
        co_return;
    const QString text = kPlayByPlayErrorText.toString();
    const QString title = kPlayByPlayErrorTitle.toString();
    co_await dialogs.messageBox(text, title, MessageIcon::Critical, stop);
}

} // namespace amb
