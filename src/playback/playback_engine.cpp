#include "playback/playback_engine.h"

#include "base/number_rule.h"
#include "format/game_log.h"
#include "model/game.h"
#include "model/window_state.h"
#include "playback/moment_on_show.h"
#include "playback/player_panels.h"

#include <algorithm>
#include <array>

namespace amb {

namespace {
// The court's header: the player, then the event.
constexpr ControlId kHeader = ctl::Label1_0;

// Columns of an event row.
enum class Column {
    Player = eventcolumn::kPlayer,
    Event = eventcolumn::kEvent,
    Period = eventcolumn::kPeriod,
    Clock = eventcolumn::kClock,
    FirstTeamScore = eventcolumn::kFirstScore,
    SecondTeamScore = eventcolumn::kSecondScore,
    Shot = eventcolumn::kShot
};
} // namespace

// One event row, copied when the tick takes it: whatever happens to the log
// while the tick waits, the rest of the tick works from this row.
struct PlaybackEngine::EventRow {
    QString line;
    QString player, event, period, clock, firstScore, secondScore, shot;

    explicit EventRow(QStringView text)
        : line(text.toString())
    {
        const QList<QStringView> cells = QStringView(line).split(u'\t');
        auto cell = [&](Column c) {
            const int i = int(c);
            return i < cells.size() ? cells[i].toString() : QString();
        };
        player = cell(Column::Player);
        event = cell(Column::Event);
        period = cell(Column::Period);
        clock = cell(Column::Clock);
        firstScore = cell(Column::FirstTeamScore);
        secondScore = cell(Column::SecondTeamScore);
        shot = cell(Column::Shot);
    }
};

PlaybackEngine::PlaybackEngine(Game &game, WindowState &state, Clock &clock, DrawCourt drawCourt)
    : m_game(game)
    , m_state(state)
    , m_clock(clock)
    , m_drawCourt(std::move(drawCourt))
{
}

PlaybackEngine::~PlaybackEngine() = default;

QCoro::Task<bool> PlaybackEngine::showShot(const EventRow &row, Shot shot, std::stop_token stop)
{
    // The shot code gets the mark the court view reads: x made, o missed.
    m_state.setVisible(ctl::imgBall, true);
    m_state.setShotCode(QLatin1Char(shot == Shot::Made ? 'x' : 'o') + m_state.shotCode());
    if (m_drawCourt) {
        co_await m_drawCourt(pacedStepDelay(m_state.stepDelay(), m_pace));
        if (stop.stop_requested())
            co_return false;
    }
    m_state.setText(kHeader, row.event);
    if (shot == Shot::Missed) {
        const bool paused =
            co_await m_clock.sleep(pacedTime(kMissedShotHold, m_pace, kShortestCatchUpPause), stop);
        if (!paused)
            co_return false;
        m_state.setText(kHeader, QStringLiteral("Rebounded by"));
    }
    co_return true;
}

void PlaybackEngine::choosePace(int row)
{
    const int behind = m_game.eventLog().rowCount() - 1 - row;
    m_pace = m_catchUp.paceFor(behind, m_game.followsLive());
}

QCoro::Task<> PlaybackEngine::tick()
{
    if (m_busy)
        co_return;
    m_busy = true;
    const std::stop_token stop = m_scope.token();
    GameTable &log = m_game.eventLog();

    if (m_game.position().live) {
        jumpToLive();
    } else if (m_game.position().row == 0) {
        // Before the first row: only moves on.
        m_game.setPosition(PlayPosition::at(1));
        m_busy = false;
        co_return;
    }

    for (;;) {
        const int lastRow = log.rowCount() - 1;
        const int position = m_game.position().row;
        if (position < 1) {
            // Negative: no row there; start at the first.
            m_game.setPosition(PlayPosition::at(1));
            break;
        }
        if (position >= lastRow)
            applyLivePlayerPanelLayout(m_state);
        if (position > lastRow)
            break; // shown by the first tick after the row has arrived

        const int p = position;
        log.setCurrentRow(p);
        m_game.setShownRow(p);
        const EventRow row(log.rowText(p));

        m_state.setText(ctl::lblEventNo, QString::number(p) + u'-' + QString::number(lastRow));
        m_game.setAtLiveEnd(p >= lastRow);
        if (p >= lastRow)
            m_game.setFollowsLive(true);
        choosePace(p);

        m_state.setVisible(ctl::imgBall, false);
        m_state.setVisible(ctl::lblGood, false);
        m_state.setVisible(ctl::lblEvent, false);
        m_state.setText(ctl::lblEvent, QString());
        m_state.setText(ctl::lblPlayer, QString());

        m_game.setClock(row.clock);
        m_state.setText(ctl::lblPlayer, row.player);
        m_state.setVisible(ctl::lblPlayer, true);
        m_state.setText(kHeader, row.player);
        m_state.setText(ctl::lblEvent, row.event);
        m_state.setShotCode(row.shot);

        // Shot presentation. While it waits, clicks and the poller run; the
        // rest of this tick still works from `row`.
        const bool made = row.event.contains(QLatin1String("Made"));
        if (made || row.event.contains(QLatin1String("Missed"))) {
            const quint64 setsBefore = m_game.positionSets();
            const bool shown = co_await showShot(row, made ? Shot::Made : Shot::Missed, stop);
            if (!shown)
                co_return;
            if (m_game.positionSets() != setsBefore) {
                // A button chose the position meanwhile (Go to Live, Go to Top,
                // a step, Stop): it wins. The shot's texts are finished, but
                // nothing is counted for this row and the position stays, so
                // the next tick shows the chosen row.
                m_state.setVisible(ctl::lblPlayer, false);
                m_state.setVisible(ctl::lblEvent, true);
                break;
            }
        } else if (m_game.isOver() && p >= lastRow) {
            // The game's last event, once the feed shows the final score.
            m_state.setText(kHeader, QStringLiteral("Final"));
        } else {
            m_state.setText(kHeader, row.player + u' ' + row.event);
        }

        const QString leftHeader = m_game.sides().headers[0];
        const bool left = belongsLeft(row.line, leftHeader);
        if (row.event.contains(QLatin1String("Start"))
            || row.event.contains(QLatin1String("Sub In")))
            writeOnCourtName(row, left);

        m_state.setOutgoingPlayer(row.event.contains(QLatin1String("Sub Out")) ? row.player
                                                                               : QString());
        m_state.setVisible(ctl::lblPlayer, false);
        m_state.setVisible(ctl::lblEvent, true);

        showScores(row);
        showMoment(m_game, p, MomentScore::AsShown);
        appendToSideList(row.line, leftHeader, true);
        advancePosition();

        // A starting line-up is shown in one burst.
        if (row.event == QLatin1String("Start"))
            continue;
        // Catching up, the next row follows after a shortened gap within this
        // tick; the ticks that fall due meanwhile are dropped.
        if (m_pace <= 1.0)
            break;
        const quint64 setsBefore = m_game.positionSets();
        const bool waited =
            co_await m_clock.sleep(pacedTime(kTickInterval, m_pace, kShortestCatchUpPause), stop);
        if (!waited)
            co_return;
        // A button chose a position, or playback was paused or stopped.
        if (m_game.positionSets() != setsBefore || !m_game.followsLive()
            || !m_state.timer2Enabled())
            break;
    }
    m_busy = false;
}

void PlaybackEngine::jumpToLive()
{
    GameTable &log = m_game.eventLog();
    m_state.setTimer1Enabled(false);
    // The header row is no event: copying starts at the first event row.
    const int from = std::max(1, log.currentRow());
    const int lastRow = log.rowCount() - 1;
    // With no event rows yet, wait one past the end for the first to arrive.
    m_game.setPosition(PlayPosition::at(std::max(lastRow, 1)));
    m_game.setAtLiveEnd(true);
    m_game.setFollowsLive(true);
    // The window as it stood before the live event: the tick shows that
    // event next, and its scores only after its shot, while the board still
    // held those of the row the replay had reached.
    if (lastRow - 1 >= 1)
        showMoment(m_game, lastRow - 1);
    // Rows up to two before the last; the tick then shows the last one.
    const QString leftHeader = m_game.sides().headers[0];
    for (int i = from; i <= log.rowCount() - 3; ++i)
        appendToSideList(log.rowText(i), leftHeader, false);
    m_state.setTimer1Enabled(true);
}

void PlaybackEngine::appendToSideList(QStringView line, const QString &leftHeader, bool scroll)
{
    GameTable &list = belongsLeft(line, leftHeader) ? m_game.eventsLeft() : m_game.eventsRight();
    const int row = list.appendRow();
    list.pasteLine(row, line);
    if (scroll && list.rowCount() - 4 >= 1)
        list.setTopRow(list.rowCount() - 4);
}

void PlaybackEngine::writeOnCourtName(const EventRow &row, bool left)
{
    const QString outgoing = m_state.outgoingPlayer();
    const int first = left ? 0 : 5;
    for (int slot = first; slot < first + 5; ++slot) {
        const QString &current = m_game.board().players[size_t(slot)].name;
        if (current == QLatin1String("Name") || current.isEmpty() || current == outgoing) {
            m_game.setPlayerName(slot, row.player);
            return;
        }
    }
}

void PlaybackEngine::showScores(const EventRow &row)
{
    const Game::Edit edit(m_game);
    Scoreboard board = m_game.board();
    // 0, empty or no number: the display keeps what it shows.
    if (leadingNumber(row.firstScore) > 0)
        board.teams[0].score = row.firstScore;
    if (leadingNumber(row.secondScore) > 0)
        board.teams[1].score = row.secondScore;
    if (leadingNumber(row.period) > 0)
        board.period = row.period;
    m_game.setBoard(board);
    // The line score's "Final" cells follow the scoreboard.
    LineScore line = m_game.lineScore();
    line.firstTeamFinal = board.teams[0].score;
    line.cells[0] = board.teams[1].score;
    m_game.setLineScore(line);
}

void PlaybackEngine::advancePosition()
{
    if (const auto next = toInt16(m_game.position().row + 1))
        m_game.setPosition(PlayPosition::at(*next));
}

} // namespace amb
