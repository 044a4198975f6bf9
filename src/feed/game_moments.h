#pragma once
// The big moments of a game as the live feed's scoreboard shows them from one
// good poll to the next: a period's end, the final score, and a lead change
// late in the fourth period or in overtime. Pure: feeds in, moments out.
#include "format/feed_format.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <optional>

namespace amb {

struct GameMoment {
    enum class Kind { PeriodEnd, FinalScore, LeadChange };
    Kind kind = Kind::PeriodEnd;
    QString title;
    QString body;
    friend bool operator==(const GameMoment &, const GameMoment &) = default;
};

// Follows one game's feeds. A period ends when its clock reads zero, or when
// the next period shows up before a zero clock was seen; it ends at the
// score of its last event row when the feed's events window still holds one
// (the scoreboard block may lag the events), else at the scoreboard's. The end of the
// fourth period or of an overtime with the scores apart is the final score
// instead. A lead change counts in the last two minutes (clock at or below
// 2:00) of the fourth period or overtime, when the leading team differs from
// the team that led last; a tie leads nobody. Each moment is told once; other
// team names start a new game.
class GameMomentWatcher
{
public:
    static constexpr int kRegulationPeriods = amb::kRegulationPeriods;
    static constexpr int kLateSeconds = 120;

    // `events`: the feed's events window, oldest first (rows of the event log).
    QList<GameMoment> observe(const ScoreboardSnapshot &now, const QList<QString> &events = {});
    // A new game: forget what was told.
    void reset();

private:
    void periodEnded(ScoreboardSnapshot at, int period, const QList<QString> &events,
                     QList<GameMoment> &out);

    std::optional<ScoreboardSnapshot> m_last;
    int m_leader = -1; // 0 first team, 1 second team, -1 nobody yet
    QSet<QString> m_told;
};

} // namespace amb
