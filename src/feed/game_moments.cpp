#include "feed/game_moments.h"

#include "base/number_rule.h"
#include "base/text_lines.h"

#include <cmath>

namespace amb {

namespace {

constexpr int kClockLine = 39;
constexpr int kPeriodLine = 44;

// "12:00", "0:35", ":07" or plain seconds ("45.2"): seconds left, whole.
int clockSeconds(QStringView clock)
{
    const qsizetype colon = clock.indexOf(u':');
    if (colon < 0)
        return int(std::floor(leadingNumber(clock)));
    const double minutes = leadingNumber(clock.first(colon));
    const double seconds = leadingNumber(clock.sliced(colon + 1));
    return int(std::floor(minutes * 60 + seconds));
}

int wholeNumber(QStringView text)
{
    return numberInt16(text).value_or(0);
}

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

QString periodName(int period)
{
    if (period <= GameMomentWatcher::kRegulationPeriods)
        return QStringLiteral("period %1").arg(period);
    const int overtime = period - GameMomentWatcher::kRegulationPeriods;
    return overtime == 1 ? QStringLiteral("overtime") : QStringLiteral("overtime %1").arg(overtime);
}

} // namespace

std::optional<ScoreboardSnapshot> readScoreboard(QStringView liveFeed)
{
    CopyLines in(liveFeed);
    QStringView lines[kPeriodLine + 1];
    for (int i = 1; i <= kPeriodLine; ++i) {
        if (!in.read(lines[i]))
            return std::nullopt;
    }
    ScoreboardSnapshot s;
    s.firstTeam = lines[1].trimmed().toString();
    s.secondTeam = lines[2].trimmed().toString();
    s.firstScore = wholeNumber(lines[3]);
    s.secondScore = wholeNumber(lines[4]);
    s.clock = lines[kClockLine].trimmed().toString();
    s.clockSeconds = clockSeconds(lines[kClockLine]);
    s.period = wholeNumber(lines[kPeriodLine]);
    return s;
}

void GameMomentWatcher::reset()
{
    m_last.reset();
    m_leader = -1;
    m_told.clear();
}

void GameMomentWatcher::periodEnded(const ScoreboardSnapshot &at, int period,
                                    QList<GameMoment> &out)
{
    if (period < 1)
        return;
    const bool final = period >= kRegulationPeriods && at.firstScore != at.secondScore;
    if (final) {
        if (m_told.contains(QStringLiteral("final")))
            return;
        m_told.insert(QStringLiteral("final"));
        out.append({GameMoment::Kind::FinalScore, QStringLiteral("Final score"), scoreLine(at)});
        return;
    }
    const QString key = QStringLiteral("end %1").arg(period);
    if (m_told.contains(key))
        return;
    m_told.insert(key);
    out.append({GameMoment::Kind::PeriodEnd, QStringLiteral("End of %1").arg(periodName(period)),
                scoreLine(at)});
}

QList<GameMoment> GameMomentWatcher::observe(const ScoreboardSnapshot &now)
{
    QList<GameMoment> out;
    // Other team names: another game.
    if (m_last && (now.firstTeam != m_last->firstTeam || now.secondTeam != m_last->secondTeam))
        reset();

    // A later period without a zero clock seen: the one before has ended, at
    // the score the last feed of it showed.
    if (m_last && now.period > m_last->period)
        periodEnded(*m_last, m_last->period, out);

    const int leader = leaderOf(now);
    const bool late = now.period >= kRegulationPeriods && now.clockSeconds <= kLateSeconds;
    if (leader >= 0 && m_leader >= 0 && leader != m_leader && late) {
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
    if (leader >= 0)
        m_leader = leader;

    if (now.clockSeconds <= 0)
        periodEnded(now, now.period, out);

    m_last = now;
    return out;
}

} // namespace amb
