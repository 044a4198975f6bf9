#include "playback/playback_engine.h"

#include "base/number_rule.h"
#include "model/window_state.h"
#include "playback/player_panels.h"

#include <algorithm>
#include <array>

using namespace std::chrono_literals;

namespace amb {

namespace {
// The court's header: the player, then the event.
constexpr ControlId kHeader = ctl::Label1_0;

// Columns of an event row.
enum class Column {
    Player = 3,
    Event = 4,
    Period = 5,
    Clock = 6,
    FirstTeamScore = 7,
    SecondTeamScore = 8,
    Shot = 9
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

PlaybackEngine::PlaybackEngine(WindowState &state, Clock &clock, DrawCourt drawCourt)
    : m_state(state)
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
        co_await m_drawCourt();
        if (stop.stop_requested())
            co_return false;
    }
    m_state.setText(kHeader, row.event);
    if (shot == Shot::Missed) {
        const bool paused = co_await m_clock.sleep(1000ms, stop);
        if (!paused)
            co_return false;
        m_state.setText(kHeader, QStringLiteral("Rebounded by"));
    }
    co_return true;
}

QCoro::Task<> PlaybackEngine::tick()
{
    if (m_busy)
        co_return;
    m_busy = true;
    const std::stop_token stop = m_scope.token();
    GameTable &log = m_state.eventLog();

    if (m_state.playPosition() == QLatin1String("Live")) {
        jumpToLive();
    } else {
        // Before the first row: 0, empty or not a number only moves on.
        const QString position = m_state.playPosition();
        const double number = leadingNumber(position);
        if (!isWellFormedNumber(position) || number == 0.0) {
            if (const auto next = toInt16(number + 1))
                m_state.setPlayPosition(QString::number(std::max<int>(1, *next)));
            m_busy = false;
            co_return;
        }
    }

    for (;;) {
        const int lastRow = log.rowCount() - 1;
        const std::optional<qint16> position = numberInt16(m_state.playPosition());
        if (position && *position < 1) {
            // Between 0 and 1 or negative: no row there; start at the first.
            m_state.setPlayPosition(QStringLiteral("1"));
            break;
        }
        // A position beyond 16 bits lies past any log: treated as past the end.
        if (!position || *position >= lastRow)
            applyLivePlayerPanelLayout(m_state);
        if (!position || *position > lastRow)
            break; // shown by the first tick after the row has arrived

        const int p = *position;
        log.setCurrentRow(p);
        const EventRow row(log.rowText(p));

        m_state.setText(ctl::lblEventNo, QString::number(p) + u'-' + QString::number(lastRow));
        m_state.setLiveIndicator(p >= lastRow ? QStringLiteral("Live") : QStringLiteral("Rec"));

        m_state.setVisible(ctl::imgBall, false);
        m_state.setVisible(ctl::lblGood, false);
        m_state.setVisible(ctl::lblEvent, false);
        m_state.setText(ctl::lblEvent, QString());
        m_state.setText(ctl::lblPlayer, QString());

        m_state.setText(ctl::lblTime, row.clock);
        m_state.setText(ctl::lblPlayer, row.player);
        m_state.setVisible(ctl::lblPlayer, true);
        m_state.setText(kHeader, row.player);
        m_state.setText(ctl::lblEvent, row.event);
        m_state.setShotCode(row.shot);

        // Shot presentation. While it waits, clicks and the poller run; the
        // rest of this tick still works from `row`.
        const bool made = row.event.contains(QLatin1String("Made"));
        if (made || row.event.contains(QLatin1String("Missed"))) {
            const quint64 setsBefore = m_state.playPositionSets();
            const bool shown = co_await showShot(row, made ? Shot::Made : Shot::Missed, stop);
            if (!shown)
                co_return;
            if (m_state.playPositionSets() != setsBefore) {
                // A button chose the position meanwhile (Go to Live, Go to Top,
                // a step, Stop): it wins. The shot's texts are finished, but
                // nothing is counted for this row and the position stays, so
                // the next tick shows the chosen row.
                m_state.setVisible(ctl::lblPlayer, false);
                m_state.setVisible(ctl::lblEvent, true);
                break;
            }
        } else {
            m_state.setText(kHeader, row.player + u' ' + row.event);
        }

        const QString leftHeader = m_state.text(ctl::Label1_2);
        const bool left = belongsLeft(row.line, leftHeader);
        if (row.event.contains(QLatin1String("Start"))
            || row.event.contains(QLatin1String("Sub In")))
            writeOnCourtName(row, left);

        m_state.setOutgoingPlayer(row.event.contains(QLatin1String("Sub Out")) ? row.player
                                                                               : QString());
        m_state.setVisible(ctl::lblPlayer, false);
        m_state.setVisible(ctl::lblEvent, true);

        showScores(row);
        appendToSideList(row.line, leftHeader, true);
        advancePosition();

        // A starting line-up is shown in one burst.
        if (row.event != QLatin1String("Start"))
            break;
    }
    m_busy = false;
}

void PlaybackEngine::jumpToLive()
{
    GameTable &log = m_state.eventLog();
    m_state.setTimer1Enabled(false);
    // The header row is no event: copying starts at the first event row.
    const int from = std::max(1, log.currentRow());
    const int lastRow = log.rowCount() - 1;
    // With no event rows yet, wait one past the end for the first to arrive.
    m_state.setPlayPosition(QString::number(std::max(lastRow, 1)));
    m_state.setLiveIndicator(QStringLiteral("Live"));
    // Rows up to two before the last; the tick then shows the last one.
    const QString leftHeader = m_state.text(ctl::Label1_2);
    for (int i = from; i <= log.rowCount() - 3; ++i)
        appendToSideList(log.rowText(i), leftHeader, false);
    m_state.setTimer1Enabled(true);
}

void PlaybackEngine::appendToSideList(QStringView line, const QString &leftHeader, bool scroll)
{
    GameTable &list = belongsLeft(line, leftHeader) ? m_state.eventsLeft() : m_state.eventsRight();
    const int row = list.appendRow();
    list.pasteLine(row, line);
    if (scroll && list.rowCount() - 4 >= 1)
        list.setTopRow(list.rowCount() - 4);
}

void PlaybackEngine::writeOnCourtName(const EventRow &row, bool left)
{
    const QString outgoing = m_state.outgoingPlayer();
    const int first = left ? 1 : 6;
    for (int i = first; i < first + 5; ++i) {
        const ControlId slot = ctl::lblName(i);
        const QString current = m_state.text(slot);
        if (current == QLatin1String("Name") || current.isEmpty() || current == outgoing) {
            m_state.setText(slot, row.player);
            return;
        }
    }
}

void PlaybackEngine::showScores(const EventRow &row)
{
    constexpr ControlId first = ctl::lblScoreboard_0;
    constexpr ControlId second = ctl::lblScoreboard_1;
    // 0, empty or no number: the display keeps what it shows.
    if (leadingNumber(row.firstScore) > 0)
        m_state.setText(first, row.firstScore);
    if (leadingNumber(row.secondScore) > 0)
        m_state.setText(second, row.secondScore);
    m_state.setText(ctl::lblRunsScored, m_state.text(first));
    m_state.setText(ctl::txtRunsGiven_0, m_state.text(second));
    if (leadingNumber(row.period) > 0)
        m_state.setText(ctl::Label14_4, row.period);
}

void PlaybackEngine::advancePosition()
{
    if (const auto next = toInt16(leadingNumber(m_state.playPosition()) + 1))
        m_state.setPlayPosition(QString::number(*next));
}

} // namespace amb
