/*
 * Compares each scoreboard snapshot with the one before it and turns the differences into
 * announcements. observe() drives it all: it starts afresh on new team names, closes a period that
 * was left behind, checks the lead, closes the current period once its clock has run out, and
 * stores the snapshot for the next call. Both closings go through periodEnded(), and a shared set
 * of text keys keeps repeated polls from telling a moment again. Snapshots must therefore arrive
 * in feed order.
 */
#include "feed/game_moments.h"

#include "base/number_rule.h"
#include "format/game_log.h"

namespace amb {

namespace {

int leaderOf(const ScoreboardSnapshot &s)
{
    if (s.firstScore == s.secondScore)
        return -1;
    return s.firstScore > s.secondScore ? 0 : 1;
}

QString scoreLine(const ScoreboardSnapshot &s)
{
    return QStringLiteral("%1 %2, %3 %4")
        .arg(s.firstTeam)
        .arg(s.firstScore)
        .arg(s.secondTeam)
        .arg(s.secondScore);
}

constexpr int kPeriodColumn = eventcolumn::kPeriod;
constexpr int kFirstScoreColumn = eventcolumn::kFirstScore;
constexpr int kSecondScoreColumn = eventcolumn::kSecondScore;

// The scores of the last event row of `period` among `events`; none when
// the window holds no row of it with both scores.
std::optional<std::pair<int, int>> lastScoresOf(int period, const QList<QString> &events)
{
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        const QList<QStringView> cells = QStringView(events[i]).split(u'\t');
        if (cells.size() <= kSecondScoreColumn)
            continue;
        if (numberInt16(cells[kPeriodColumn]) != period)
            continue;
        const auto first = numberInt16(cells[kFirstScoreColumn]);
        const auto second = numberInt16(cells[kSecondScoreColumn]);
        // The newest row of the period decides: if a score is missing there, an older row would
        // give an outdated one, so the caller keeps the scoreboard's. A blank cell never passes as
        // a score.
        if (!first || !second || cells[kFirstScoreColumn].trimmed().isEmpty()
            || cells[kSecondScoreColumn].trimmed().isEmpty())
            return std::nullopt;
        return std::pair<int, int>{*first, *second};
    }
    return std::nullopt;
}

QString periodName(int period)
{
    if (period <= GameMomentWatcher::kRegulationPeriods)
        return QStringLiteral("period %1").arg(period);
    // With four regulation periods, period 5 is "overtime" and period 6 "overtime 2".
    const int overtime = period - GameMomentWatcher::kRegulationPeriods;
    return overtime == 1 ? QStringLiteral("overtime") : QStringLiteral("overtime %1").arg(overtime);
}

} // namespace

void GameMomentWatcher::reset()
{
    m_last.reset();
    m_leader = -1;
    m_told.clear();
}

void GameMomentWatcher::periodEnded(ScoreboardSnapshot at, int period, const QList<QString> &events,
                                    QList<GameMoment> &out)
{
    if (period < 1)
        return;
    if (const auto scores = lastScoresOf(period, events)) {
        // `at` is a copy, so this leaves m_last untouched.
        at.firstScore = scores->first;
        at.secondScore = scores->second;
    }
    // Judged on the corrected scores: a scoreboard lagging at 98-98 must not hide a last row of
    // 100-98.
    const bool final = endsTheGame(period, at.firstScore, at.secondScore);
    if (final) {
        if (m_told.contains(QStringLiteral("final")))
            return;
        m_told.insert(QStringLiteral("final"));
        out.append({GameMoment::Kind::FinalScore, QStringLiteral("Final score"), scoreLine(at)});
        return;
    }
    // A period can end twice here, at its zero clock and when the next period appears; the key
    // lets only the first through.
    const QString key = QStringLiteral("end %1").arg(period);
    if (m_told.contains(key))
        return;
    m_told.insert(key);
    out.append({GameMoment::Kind::PeriodEnd, QStringLiteral("End of %1").arg(periodName(period)),
                scoreLine(at)});
}

QList<GameMoment> GameMomentWatcher::observe(const ScoreboardSnapshot &now,
                                             const QList<QString> &events)
{
    QList<GameMoment> out;
    // Other team names: another game.
    if (m_last && (now.firstTeam != m_last->firstTeam || now.secondTeam != m_last->secondTeam))
        reset();

    // A later period without a zero clock seen: the one before has ended, at
    // the score the last feed of it showed.
    if (m_last && now.period > m_last->period)
        periodEnded(*m_last, m_last->period, events, out);

    const int leader = leaderOf(now);
    const bool late = now.period >= kRegulationPeriods && now.clockSeconds <= kLateSeconds;
    if (leader >= 0 && m_leader >= 0 && leader != m_leader && late) {
        // The score is part of the key, so a lead retaken at another score is told again.
        const QString key = QStringLiteral("lead %1 %2 %3-%4")
                                .arg(now.period)
                                .arg(leader)
                                .arg(now.firstScore)
                                .arg(now.secondScore);
        if (!m_told.contains(key)) {
            m_told.insert(key);
            const QString team = leader == 0 ? now.firstTeam : now.secondTeam;
            out.append(
                {GameMoment::Kind::LeadChange, QStringLiteral("%1 take the lead").arg(team),
                 scoreLine(now)
                     % QStringLiteral(", %1 left in %2").arg(now.clock, periodName(now.period))});
        }
    }
    // A tie keeps the old leader: 90-88, 90-90, 90-92 still counts as a change at the third poll.
    if (leader >= 0)
        m_leader = leader;

    // Runs after the lead check, so a last-second lead change is listed before the final score.
    if (now.clockRunOut)
        periodEnded(now, now.period, events, out);

    m_last = now;
    return out;
}

} // namespace amb
