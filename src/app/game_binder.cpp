/*
 * Copies the parts of a Game that a change names into the texts, tags and colours of the window's
 * controls. bind() gives the window the game's tables and connects the game's changed signal to
 * show(), which tests the change part by part and writes through the shared WindowState. Nothing
 * is written by show() until a game is bound.
 */
#include "app/game_binder.h"

namespace amb {

namespace {
// Sets bits 0 to 9. A part whose flag lay above them would be left out when bind() shows a game
// whole.
constexpr GameParts kAllParts = GameParts::fromInt(0x3FF);
} // namespace

GameBinder::GameBinder(WindowState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
}

void GameBinder::bind(Game &game, bool showWhole)
{
    // Without this the game bound before would still call show(), which would write the new game's
    // values for the old one's changes. On the first bind the connection is empty and nothing
    // happens.
    QObject::disconnect(m_watch);
    m_game = &game;
    m_state.showTables({&game.table(GameTableId::EventsLeft), &game.table(GameTableId::EventsRight),
                        &game.table(GameTableId::EventLog), &game.table(GameTableId::StatHome),
                        &game.table(GameTableId::StatVisitor)});
    m_watch = connect(&game, &Game::changed, this, &GameBinder::show);
    if (showWhole)
        show(GameChange{kAllParts});
}

void GameBinder::show(const GameChange &change)
{
    // The QPointer turns null by itself when the bound game is destroyed.
    if (!m_game)
        return;
    const Game &game = *m_game;
    const Scoreboard &board = game.board();
    if (change.has(GamePart::Teams)) {
        m_state.setText(ctl::lblTeam_0, board.teams[0].name);
        m_state.setText(ctl::lblTeam_1, board.teams[1].name);
    }
    if (change.has(GamePart::Scoreboard)) {
        // Both teams share control arrays: for t = 1 the fouls go to Label14(1), the timeouts to
        // Label14(3) and the run to lblScoreboard(3).
        for (int t = 0; t < 2; ++t) {
            const TeamBoard &team = board.teams[size_t(t)];
            m_state.setText(ctl::lblScoreboard(t), team.score);
            m_state.setText(ctl::Label14(t), team.fouls);
            m_state.setText(ctl::Label14(2 + t), team.timeouts);
            m_state.setText(ctl::Label30(t), team.timeoutText);
            m_state.setText(ctl::lblBonusText(t), team.bonus);
            m_state.setText(ctl::lblScoreboard(2 + t), team.run);
            m_state.setFore(ctl::lblBonus(t), team.arrow);
        }
        m_state.setText(ctl::Label14_4, board.period);
    }
    // At the live end of a game that is over the clock box says so.
    if (change.has(GamePart::Scoreboard) || change.has(GamePart::LiveMark))
        m_state.setText(ctl::lblTime,
                        game.isOver() && game.atLiveEnd() ? QStringLiteral("Final") : board.clock);
    if (change.has(GamePart::Players)) {
        // The name controls count from 1, the other two from 0: player 0 fills lblName(1),
        // lblFoul(0) and lblPts(0).
        for (int k = 0; k < 10; ++k) {
            const CourtPlayer &player = board.players[size_t(k)];
            m_state.setText(ctl::lblName(k + 1), player.name);
            m_state.setText(ctl::lblFoul(k), player.fouls);
            m_state.setText(ctl::lblPts(k), player.points);
        }
    }
    if (change.has(GamePart::LineScore)) {
        const LineScore &line = game.lineScore();
        m_state.setText(ctl::lblTeam_2, line.teams[0]);
        m_state.setText(ctl::lblTeam_3, line.teams[1]);
        m_state.setText(ctl::lblRunsScored, line.firstTeamFinal);
        for (int i = 0; i < int(line.cells.size()); ++i)
            m_state.setText(ctl::txtRunsGiven(i), line.cells[size_t(i)]);
    }
    if (change.has(GamePart::Sides)) {
        const Sides &sides = game.sides();
        m_state.setText(ctl::lblWhoisHome_2, sides.marker);
        m_state.setText(ctl::Label1_2, sides.headers[0]);
        m_state.setText(ctl::Label1_3, sides.headers[1]);
    }
    if (change.has(GamePart::Position))
        m_state.setTag(ctl::cmdPlay_0, game.position().text());
    if (change.has(GamePart::LiveMark))
        m_state.setText(ctl::lblLive,
                        game.atLiveEnd() ? QStringLiteral("Live") : QStringLiteral("Rec"));
    // An empty tag means no countdown, so a countdown of 0 stays distinct as "0".
    if (change.has(GamePart::Countdown)) {
        const std::optional<int> countdown = game.updateCountdown();
        m_state.setTag(ctl::lblSetTime, countdown ? QString::number(*countdown) : QString());
    }
    if (change.has(GamePart::StopRequest))
        m_state.setTag(ctl::cmdCancel, game.stopRequested() ? QStringLiteral("Q") : QString());
}

} // namespace amb
