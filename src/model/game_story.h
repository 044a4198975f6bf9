#pragma once
// The story of a game read from its event rows in order: lead changes, ties,
// each team's largest lead, scoring runs, the score flow and the key moments.
// Read up to any row (the window tells the story only as far as the event on
// show) and extended as rows come, each row read once.
//
// A scoring event is a row whose first or second team score differs from the
// row before it (before the first row the score is 0-0). Rows without both
// score cells (a marker's row) are skipped. The first team is the one of the
// first score column.
#include "base/game_table.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringView>
#include <array>

namespace amb {

// One scoring event: the score after it.
struct FlowPoint {
    int row = 0;
    int period = 0;
    QString clock; // as the row writes it
    int first = 0;
    int second = 0;
    int margin() const { return first - second; }
    bool operator==(const FlowPoint &) const = default;
};

// A team's largest lead so far: points 0, period 0 and no clock while it has
// not led.
struct LargestLead {
    int points = 0;
    int row = 0;
    int period = 0;
    QString clock;
    bool operator==(const LargestLead &) const = default;
};

// A stretch of scoring events in which one team scored and the other did not.
struct ScoringRun {
    int team = 0; // 0 the first team, 1 the second
    int points = 0;
    int fromRow = 0; // the event of its first points
    int fromPeriod = 0;
    QString fromClock;
    int toRow = 0; // the event of its last points
    int toPeriod = 0;
    QString toClock;
    bool operator==(const ScoringRun &) const = default;
};

// A field-goal attempt: a row with a shot spot ("X:Y", the ball's top-left
// corner in twips on the court picture) that is no free throw. Whose it is
// follows the team cell and the log's side marker (sideMarkerIsHome).
struct FieldGoal {
    int row = 0;
    int team = 0;
    bool made = false; // the event starts "Made"
    QPoint spot;
    QString player;
    bool operator==(const FieldGoal &) const = default;
};

struct KeyMoment {
    enum class Kind { LeadChange, Tie, Run, LargestLead, LateScore, PeriodEnd };
    Kind kind = Kind::Tie;
    int row = 0;
    int period = 0;
    QString clock;
    int first = 0; // the score at the row
    int second = 0;
    // The team that took the lead, ran, led by most or scored late; -1 for
    // none (a tie, a period's end, both scores changed).
    int team = -1;
    int points = 0; // a run's points, a largest lead's margin
    bool operator==(const KeyMoment &) const = default;
};

class GameStory
{
public:
    static constexpr int kRunPoints = 8;     // a run counts from this many points
    static constexpr int kLateSeconds = 120; // the last two minutes
    static constexpr int kRegulationPeriods = 4;

    // Reads rows rowsRead()+1 .. lastRow of `log` (row 0 is the header).
    // A lastRow at or before rowsRead() reads nothing: call reset() first to
    // tell an earlier part of the game.
    void read(const GameTable &log, int lastRow);
    void reset();
    // The "H" rows' team for the field goals read from now on (the first
    // team's by default); reset() keeps it, a change of it calls for reset().
    void setHomeRowsFirst(bool first) { m_homeIsFirst = first; }
    bool homeRowsFirst() const { return m_homeIsFirst; }
    int rowsRead() const { return m_rowsRead; }

    const QList<FlowPoint> &flow() const { return m_flow; }
    int leadChanges() const { return m_leadChanges.size(); }
    int ties() const { return m_ties.size(); }
    const LargestLead &largestLead(int team) const { return m_largest[size_t(team)]; }
    // Runs of kRunPoints or more in game order; the last may still be going.
    const QList<ScoringRun> &runs() const { return m_runs; }
    // The score after the rows read.
    int first() const { return m_first; }
    int second() const { return m_second; }
    // Every key moment in row order; at one row, in the order of Kind.
    QList<KeyMoment> keyMoments() const;
    const QList<FieldGoal> &fieldGoals() const { return m_fieldGoals; }

private:
    void readRow(const GameTable &log, int row);
    void endPeriod(const GameTable &log);
    void readShot(QStringView team, QStringView player, QStringView event, QStringView shot,
                  int row);

    // A number cell read as the row before wrote it costs no reading again:
    // most rows repeat the period and both scores. Valid within one read().
    struct NumberCell {
        QStringView text;
        int value = 0;
        bool known = false;
        int read(QStringView cell);
    };
    NumberCell m_period, m_firstScore, m_secondScore;

    bool m_homeIsFirst = true;
    int m_rowsRead = 0;
    int m_first = 0;
    int m_second = 0;
    int m_leader = -1; // the team last ahead
    QList<FlowPoint> m_flow;
    QList<KeyMoment> m_leadChanges;
    QList<KeyMoment> m_ties;
    QList<KeyMoment> m_lateScores;
    QList<KeyMoment> m_periodEnds;
    std::array<LargestLead, 2> m_largest;
    QList<ScoringRun> m_runs;
    QList<FieldGoal> m_fieldGoals;
    // The stretch going on: its team (-1 none), and whether m_runs holds it.
    int m_runTeam = -1;
    ScoringRun m_run;
    bool m_runListed = false;
    // The last row with scores, for the period's end (its clock is read
    // from the log only then).
    KeyMoment m_lastRow;
    bool m_periodOpen = false;
};

} // namespace amb

// Plain values with a QString: moved in memory as bytes when a list grows.
Q_DECLARE_TYPEINFO(amb::FlowPoint, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(amb::LargestLead, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(amb::ScoringRun, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(amb::FieldGoal, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(amb::KeyMoment, Q_RELOCATABLE_TYPE);

namespace amb {

// "period 2", "overtime", "overtime 2".
QString periodName(int period);
// What happened at a key moment, in a few words: "Lakers take the lead",
// "Tied", "Lakers 10-0 run". `teams` names the first and second team.
QString keyMomentText(const KeyMoment &moment, const std::array<QString, 2> &teams);

} // namespace amb
