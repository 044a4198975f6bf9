#include "playback/transport.h"

#include "base/number_rule.h"
#include "format/game_log.h"
#include "model/game.h"
#include "model/window_state.h"
#include "playback/moment_on_show.h"
#include "playback/player_panels.h"

#include <algorithm>
#include <cmath>

namespace amb {

namespace {
constexpr int kFullDelay = 10000;   // ms, speed 1
constexpr int kSpeedStep = 1000;    // ms per Speed click
constexpr int kShortestDelay = 100; // below this Speed starts over at kFullDelay

QString wholeNumberText(double value)
{
    const double r = std::nearbyint(value);
    return r == value && std::abs(r) < 9.0e15 ? QString::number(qint64(r))
                                              : QString::number(value, 'g', 15);
}
} // namespace

Transport::Transport(Game &game, WindowState &state)
    : m_game(game)
    , m_state(state)
{
}

QString Transport::speedCaption(double stepDelayMs)
{
    const double speed = 11.0 - stepDelayMs / 1000.0;
    // A non-negative number keeps a blank where the sign would be.
    return QStringLiteral("Speed:") + (speed >= 0 ? QStringLiteral(" ") : QString())
           + QString::number(speed);
}

void Transport::click(int index)
{
    switch (index) {
    case Play:
        playing(true);
        m_state.setStatus(
            QStringLiteral("Playing recorded events, Press [LIVE] to move to live events"));
        break;
    case Pause:
        playing(false);
        m_game.setFollowsLive(false);
        break;
    case GoToLive:
        playing(false);
        m_game.setPosition(PlayPosition::atLive());
        showEventNumber();
        m_state.setStatus(QStringLiteral("Now showing live events"));
        playing(true);
        break;
    case StepBack:
        step(-1);
        break;
    case StepForward:
        step(+1);
        break;
    case GoToTop: {
        const Game::Edit edit(m_game);
        m_game.setPosition(PlayPosition::at(1));
        m_game.setFollowsLive(false);
        // The first event is the one on show: the court shows it, and the
        // steps go on from it.
        GameTable &log = m_game.eventLog();
        if (log.rowCount() > 1)
            log.setCurrentRow(1);
        m_game.setShownRow(log.rowCount() > 1 ? 1 : 0);
        showEventNumber();
        m_game.eventsLeft().setRowCount(1);
        m_game.eventsRight().setRowCount(1);
        m_game.setAtLiveEnd(false);
        m_state.setStatus(QStringLiteral(
            "Playing recorded events from the start, Press [LIVE] to move to live events"));
        applyRecordedPlayerPanelLayout(m_game, m_state);
        // The board as the game starts: no points, no team fouls or
        // time-outs, period 1, the clock of the first event.
        Scoreboard board = m_game.board();
        for (TeamBoard &team : board.teams) {
            team.score = QStringLiteral("0");
            team.fouls = QStringLiteral("0");
            team.timeouts = QStringLiteral("0");
        }
        board.period = QStringLiteral("1");
        if (log.rowCount() > 1)
            board.clock = log.cell(1, eventcolumn::kClock);
        m_game.setBoard(board);
        showMoment(m_game, m_game.shownRow());
        break;
    }
    case Speed: {
        double delay = leadingNumber(m_state.stepDelay()) - kSpeedStep;
        if (delay < kShortestDelay)
            delay = kFullDelay;
        m_state.setStepDelay(wholeNumberText(delay));
        m_state.setText(ctl::cmdPlay_6, speedCaption(delay));
        break;
    }
    default:
        return;
    }
    courtTextsFromCurrentRow();
}

void Transport::stop()
{
    if (!m_state.isVisible(ctl::Image1_0))
        click(Pause);
    m_state.setVisible(ctl::Image1_0, true);
    m_state.setTimer2Enabled(false);
    m_game.setPosition(m_game.position());
    m_game.setFollowsLive(false);
}

void Transport::changeHScroll(int value)
{
    stepSeconds(value > 0 ? 1 : value == -1 ? -1 : 0);
    if (value != 0)
        stepSeconds(0); // the spinner springing back to 0
}

void Transport::changeVScroll(int value)
{
    stepSeconds(value == -1 ? 1 : value > 0 ? -1 : 0);
    if (value != 0)
        stepSeconds(0);
}

void Transport::playing(bool on)
{
    m_state.setTimer2Enabled(on);
    m_state.setVisible(ctl::Image1_0, !on);
    m_state.setVisible(ctl::Image1_1, on);
}

void Transport::step(int delta)
{
    // From the row on show: rows a poll appended meanwhile do not move it.
    const int from = m_game.shownRow() >= 1 ? m_game.shownRow() : m_game.eventLog().currentRow();
    showRow(from + delta);
}

void Transport::goTo(int row)
{
    showRow(row);
    courtTextsFromCurrentRow();
}

void Transport::showRow(int target)
{
    GameTable &log = m_game.eventLog();
    const int lastRow = log.rowCount() - 1;
    // Stays on the event rows 1..N; with no event rows on the header row.
    const int row = lastRow >= 1 ? std::clamp(target, 1, lastRow) : 0;
    log.setCurrentRow(row);
    m_game.setShownRow(row);
    m_game.setPosition(PlayPosition::at(log.currentRow()));
    showMoment(m_game, row);
    m_game.setFollowsLive(false);
    showEventNumber();
}

void Transport::showEventNumber()
{
    m_state.setText(ctl::lblEventNo, m_game.position().text() + u'-'
                                         + QString::number(m_game.eventLog().rowCount()));
}

void Transport::stepSeconds(int delta)
{
    m_state.setVisible(ctl::lblTimeIndicator, true);
    const std::optional<qint16> seconds = numberInt16(m_state.playbackSeconds());
    if (!seconds)
        return; // not a 16-bit number: the delay stays as it is
    int next = *seconds + delta;
    if (delta < 0 && next < 1)
        next = 1;
    if (next > 32767)
        next = *seconds; // the delay has no other upper limit
    if (next != *seconds)
        m_state.setText(ctl::lblTimeIndicator, QString::number(next));
    m_state.setStepDelay(QString::number(qint64(next) * 1000));
}

void Transport::courtTextsFromCurrentRow()
{
    const GameTable &log = m_game.eventLog();
    const int row = log.currentRow();
    const QString player = log.cell(row, 3);
    m_state.setText(ctl::lblPlayer, player);
    m_state.setVisible(ctl::lblPlayer, false);
    m_state.setText(ctl::Label1_0, player);
    m_state.setText(ctl::lblEvent, log.cell(row, 4));
    m_state.setVisible(ctl::lblEvent, true);
}

} // namespace amb
