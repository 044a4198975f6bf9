#pragma once
// One game as the viewer follows it: what the scoreboard, the player panels
// and the line score show, the event log with the two side lists, the stat
// tables, where playback stands, the poll countdown and the stop request.
// Plain values, no controls: the binder shows a Game in the window, and any
// number of Games may exist. Every change is told through `changed`, once
// per edit, naming the parts that changed.
#include "base/clock.h"
#include "base/game_table.h"
#include "model/game_tally.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>

namespace amb {

// One team's boxes on the scoreboard, texts as the feed writes them.
struct TeamBoard {
    QString name;
    QString score = QStringLiteral("0");
    QString fouls = QStringLiteral("0");    // team fouls
    QString timeouts = QStringLiteral("0"); // time-outs
    QString timeoutText = QStringLiteral("0");
    QString bonus = QStringLiteral("B");
    QString run = QStringLiteral("0"); // scoring run
    QRgb arrow = qRgb(128, 128, 128);  // the possession arrow's colour
    bool operator==(const TeamBoard &) const = default;
};

// A player on court: name, personal fouls, points.
struct CourtPlayer {
    QString name = QStringLiteral("Name");
    QString fouls = QStringLiteral("0");
    QString points = QStringLiteral("0");
    bool operator==(const CourtPlayer &) const = default;
};

// Before anything is loaded a Game looks like the empty form of the window.
struct Scoreboard {
    std::array<TeamBoard, 2> teams = {TeamBoard{QStringLiteral("Home Team")},
                                      TeamBoard{QStringLiteral("Visitor")}};
    // The first team's five, then the second team's.
    std::array<CourtPlayer, 10> players = {CourtPlayer{.points = QStringLiteral("40")}};
    QString clock = QStringLiteral("20:00");
    QString period = QStringLiteral("0");
    bool operator==(const Scoreboard &) const = default;
};

// The line score: the two rows' team names, the first team's final and the
// 29 cells the feed fills (0 the second team's final, 1 the date, 2 the time,
// then the periods and the scoring factors, second team first).
struct LineScore {
    std::array<QString, 2> teams = {QStringLiteral("Home"), QStringLiteral("Visitor")};
    QString firstTeamFinal;
    std::array<QString, 29> cells;
    bool operator==(const LineScore &) const = default;
};

// Which team each side list holds, from the full log's first line.
struct Sides {
    QString marker = QStringLiteral("-"); // the log's first line as it came
    std::array<QString, 2> headers = {QStringLiteral("Player"), QStringLiteral("Player")};
    bool operator==(const Sides &) const = default;
};

// Where playback stands: at the live end, or at an event row. A game no
// reset has touched yet has none (and counts as before row 1).
struct PlayPosition {
    bool live = false;
    int row = 0;
    bool chosen = false;
    static PlayPosition atLive() { return {true, 0, true}; }
    static PlayPosition at(int row) { return {false, row, true}; }
    // As the event number shows it: "Live", the row, or nothing.
    QString text() const
    {
        return !chosen ? QString() : live ? QStringLiteral("Live") : QString::number(row);
    }
    bool operator==(const PlayPosition &) const = default;
};

// The team letter a side panel's header stands for: 'H' for "Home", 'V' for
// "Visitor", none for any other text.
QChar panelTeam(const QString &header);
// Whether an event row goes to the left side list: its team cell starts with
// the letter of the left panel's header. Every other row goes right.
bool belongsLeft(QStringView line, const QString &leftHeader);

// How the live feed has been coming: when the last good poll was, and why
// the last poll failed (empty after a good one).
struct FeedUpdates {
    std::optional<Millis> lastGood; // on the viewer's clock
    QDateTime lastGoodWallTime;
    QString lastFailure;
    bool operator==(const FeedUpdates &) const = default;
};

// What one live feed showed beside its events: the board, the line score
// and the stat blocks (header first) at the moment its marker names. Kept
// so a moment behind the live end can show what its events cannot give
// (assists, the possession arrow, ...) as the feed last had it.
struct FeedMoment {
    int events = 0; // the events the feed's marker named
    Scoreboard board;
    LineScore lineScore;
    std::array<QList<QString>, 2> stats;
};

enum class GamePart : unsigned {
    Teams = 1u << 0,      // the team names on the scoreboard
    Scoreboard = 1u << 1, // scores, fouls, time-outs, bonus, runs, arrows, clock, period
    Players = 1u << 2,    // the players on court
    LineScore = 1u << 3,
    Sides = 1u << 4,
    Position = 1u << 5,  // the play position
    LiveMark = 1u << 6,  // whether the game is shown at its live end
    Countdown = 1u << 7, // the seconds counted towards the next poll
    StopRequest = 1u << 8,
    Health = 1u << 9, // how the live feed has been coming
};
Q_DECLARE_FLAGS(GameParts, GamePart)
Q_DECLARE_OPERATORS_FOR_FLAGS(GameParts)

struct GameChange {
    GameParts parts;
    bool has(GamePart part) const { return parts.testFlag(part); }
};

enum class GameTableId {
    EventsLeft = 0,
    EventsRight = 1,
    EventLog = 2,
    StatHome = 3,
    StatVisitor = 4
};

class Game : public QObject
{
    Q_OBJECT
public:
    explicit Game(QObject *parent = nullptr);
    ~Game() override;

    const Scoreboard &board() const { return m_board; }
    void setBoard(const Scoreboard &board);
    const LineScore &lineScore() const { return m_lineScore; }
    void setLineScore(const LineScore &lineScore);
    const Sides &sides() const { return m_sides; }
    void setSides(const Sides &sides);

    // Small edits of the board.
    void setTeamName(int team, const QString &name);
    void setScores(const QString &first, const QString &second);
    void setPeriod(const QString &period);
    void setClock(const QString &clock);
    void setPlayerName(int slot, const QString &name);

    // The feed's scoreboard shows the final score: the game is over.
    bool isOver() const { return m_over; }
    void setOver(bool over);

    PlayPosition position() const { return m_position; }
    // Every setting counts, the same position too: a tick that waits can tell
    // that a button (or a reset) chose the position meanwhile.
    void setPosition(PlayPosition position);
    quint64 positionSets() const { return m_positionSets; }
    // The event row on show (playback showed it, or a step chose it); 0 for
    // none. New rows of the log do not move it.
    int shownRow() const { return m_shownRow; }
    void setShownRow(int row) { m_shownRow = row; }
    bool atLiveEnd() const { return m_atLiveEnd; }
    void setAtLiveEnd(bool live);
    // Playback has reached the live end and the user has not stepped away
    // since (no step, Go to Top, Pause or Stop): it catches up when a burst
    // of events leaves it behind. Go to Live returns to following live.
    bool followsLive() const { return m_followsLive; }
    void setFollowsLive(bool follows) { m_followsLive = follows; }

    // Seconds counted towards the next poll; none before the first count
    // (which starts from 0).
    std::optional<int> updateCountdown() const { return m_countdown; }
    void setUpdateCountdown(std::optional<int> seconds);
    bool stopRequested() const { return m_stop; }
    void setStopRequested(bool stop);
    const FeedUpdates &feedUpdates() const { return m_updates; }
    void setFeedUpdates(const FeedUpdates &updates);

    // What the feeds showed, by the events they named. The newest feed
    // whose moment is not after `row`; none when every kept feed is later.
    void keepFeedMoment(FeedMoment moment);
    const FeedMoment *feedMomentAt(int row) const;
    const FeedMoment *latestFeedMoment() const;
    void clearFeedMoments() { m_moments.clear(); }

    // The event log added up to `row` (1 the first event row). Going on from
    // the last row asked costs only the rows between; a changed log is added
    // up again from its first row.
    const GameTally &tallyAt(int row) const;

    GameTable &table(GameTableId id) { return *m_tables[int(id)]; }
    const GameTable &table(GameTableId id) const { return *m_tables[int(id)]; }
    GameTable &eventLog() { return table(GameTableId::EventLog); }
    const GameTable &eventLog() const { return table(GameTableId::EventLog); }
    GameTable &eventsLeft() { return table(GameTableId::EventsLeft); }
    GameTable &eventsRight() { return table(GameTableId::EventsRight); }
    GameTable &statHome() { return table(GameTableId::StatHome); }
    const GameTable &statHome() const { return table(GameTableId::StatHome); }
    GameTable &statVisitor() { return table(GameTableId::StatVisitor); }
    const GameTable &statVisitor() const { return table(GameTableId::StatVisitor); }

    // Groups the changes made while it lives into one `changed`.
    class Edit
    {
    public:
        explicit Edit(Game &game);
        ~Edit();
        Edit(const Edit &) = delete;
        Edit &operator=(const Edit &) = delete;

    private:
        Game &m_game;
    };

signals:
    void changed(const amb::GameChange &change);

private:
    void touch(GameParts parts);

    Scoreboard m_board;
    LineScore m_lineScore;
    Sides m_sides;
    PlayPosition m_position;
    quint64 m_positionSets = 0;
    int m_shownRow = 0;
    bool m_over = false;
    bool m_atLiveEnd = false;
    bool m_followsLive = false;
    std::optional<int> m_countdown;
    bool m_stop = false;
    FeedUpdates m_updates;
    std::unique_ptr<GameTable> m_tables[5];
    std::map<int, FeedMoment> m_moments;
    mutable GameTally m_tally;
    mutable quint64 m_tallyRevision = 0;
    int m_editDepth = 0;
    GameParts m_pending;
};

} // namespace amb
