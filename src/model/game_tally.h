#pragma once
// What a game's event rows add up to up to some row: every player's box
// score line, the teams' fouls in the period and time-outs, the points of
// each period. The window shows this for the event on show, so every number
// on screen belongs to the same moment.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <map>

namespace amb {

// A team is told by the first letter of an event row's team cell: 'H' is the
// home team, any other letter the visitors.
enum class TallySide { Home = 0, Visitors = 1 };
TallySide tallySide(QStringView teamCell);

struct PlayerTally {
    TallySide side = TallySide::Home;
    QString name;
    bool started = false;
    int fieldGoals = 0, fieldGoalTries = 0;
    int threes = 0, threeTries = 0;
    int freeThrows = 0, freeThrowTries = 0;
    int offensiveRebounds = 0, defensiveRebounds = 0;
    int fouls = 0, turnovers = 0, steals = 0, points = 0;
    int rebounds() const { return offensiveRebounds + defensiveRebounds; }
};

struct TeamTally {
    int fouls = 0;    // in the current period; offensive and technical fouls do not count
    int timeouts = 0; // in the game
    int benchPoints = 0;
};

class GameTally
{
public:
    // Adds one event row (its text, cells separated by TABs).
    void add(QStringView row);
    int rows() const { return m_rows; }

    // A player's line; none for a player no row has named yet.
    const PlayerTally *player(TallySide side, QStringView name) const;
    const QList<PlayerTally> &players() const { return m_players; }
    TeamTally team(TallySide side) const;

    // The period of the last row that named one (0 before any).
    int period() const { return m_period; }
    // The running score, first and second team: the last row's that gave
    // one (a 0 or empty cell keeps the score before).
    std::array<int, 2> score() const { return m_score; }
    // The clock cell of the last row.
    const QString &clock() const { return m_clock; }
    // The points the first and second team scored in period `period` (1..):
    // the running score at its last row less the score at the end of the
    // period before. 0 for a period no row has reached.
    std::array<int, 2> periodPoints(int period) const;

private:
    PlayerTally &playerFor(TallySide side, QStringView name);

    int m_rows = 0;
    int m_period = 0;
    QString m_clock;
    std::array<int, 2> m_fouls{};    // by side, in m_period
    std::array<int, 2> m_timeouts{}; // by side
    std::array<int, 2> m_score{};    // the running score, first and second team
    std::map<int, std::array<int, 2>> m_scoreAtPeriodEnd; // the last score seen in each period
    QList<PlayerTally> m_players;
};

// A shooting percentage as box scores write it: ".444", "1.000"; empty for
// no tries.
QString shootingPercentage(int made, int tries);

} // namespace amb
