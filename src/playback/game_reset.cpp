/*
 * Puts a blank scoreboard and line score into the game, cuts its five tables to one row and then
 * resets the playback position and flags, all while one Edit is held.
 */
#include "playback/game_reset.h"

#include "model/game.h"
#include "model/window_state.h"

namespace amb {

void cleargame(Game &game, WindowState &state)
{
    const Game::Edit edit(game);
    const QString empty;
    const QString zero = QStringLiteral("0");

    Scoreboard board;
    for (TeamBoard &team : board.teams) {
        team.name = empty;
        team.score = zero;
        team.fouls = zero;
        team.timeouts = zero;
        team.timeoutText = empty;
        team.bonus = empty;
        team.run = zero;
    }
    // The new board replaces the old one whole, so the arrows must be copied across before
    // setBoard.
    for (int t = 0; t < 2; ++t)
        board.teams[size_t(t)].arrow = game.board().teams[size_t(t)].arrow; // colours stay
    for (CourtPlayer &player : board.players)
        player = {empty, empty, empty};
    board.clock = QStringLiteral("0:0");
    board.period = QStringLiteral("1");
    game.setBoard(board);

    LineScore line;
    line.teams = {empty, empty};
    line.firstTeamFinal = empty;
    line.cells.fill(zero);
    game.setLineScore(line);
    state.setText(ctl::lblEventNo, QStringLiteral("-"));

    // A table cannot hold fewer rows than fixed rows: the fixed rows go first.
    for (GameTable *stat : {&game.statHome(), &game.statVisitor()}) {
        stat->setFixedColumns(0);
        stat->setFixedRows(0);
    }
    game.eventsLeft().setRowCount(1);
    game.eventsRight().setRowCount(1);
    game.eventLog().setRowCount(1);
    game.statHome().setRowCount(1);
    game.statVisitor().setRowCount(1);

    // This has to follow the cut of the event log: with one row left, rowCount() - 1 gives
    // position 0, whereas earlier it would give the old last event.
    game.setPosition(PlayPosition::at(game.eventLog().rowCount() - 1));
    game.setShownRow(0);
    game.setFollowsLive(false);
    game.setOver(false);
    game.clearFeedMoments();
}

} // namespace amb
