/*
 * Keeps running totals from tab-separated event rows, which must be added in game order because
 * period, fouls and score carry over from row to row. Each row first settles the period and score,
 * then the team's counts, then the line of the player it names. Player points are added up from
 * the event names while the score comes from the score cells, so neither is derived from the
 * other. Bench and period points are worked out only when asked for.
 */
#include "model/game_tally.h"

#include "base/number_rule.h"
#include "format/game_log.h"

#include <cstdio>
#include <iterator>

namespace amb {

namespace {

// A row too short to have the column gives an empty view, so its missing cells read as blank.
QStringView cellOf(const QList<QStringView> &cells, int column)
{
    return column < cells.size() ? cells[column] : QStringView();
}

bool isFoul(QStringView event)
{
    return event.endsWith(QLatin1String("Foul"));
}

// Offensive and technical fouls are the player's but do not bring a team
// nearer the bonus.
bool isTeamFoul(QStringView event)
{
    return isFoul(event) && event != QLatin1String("Offensive Foul")
           && event != QLatin1String("Technical Foul");
}

} // namespace

TallySide tallySide(QStringView teamCell)
{
    return teamCell.startsWith(u'H') ? TallySide::Home : TallySide::Visitors;
}

// Side and name together are the key, so one name on both sides gets two lines. The reference
// holds only until the next append to m_players.
PlayerTally &GameTally::playerFor(TallySide side, QStringView name)
{
    for (PlayerTally &p : m_players) {
        if (p.side == side && p.name == name)
            return p;
    }
    m_players.append(PlayerTally{side, name.toString()});
    return m_players.back();
}

const PlayerTally *GameTally::player(TallySide side, QStringView name) const
{
    for (const PlayerTally &p : m_players) {
        if (p.side == side && p.name == name)
            return &p;
    }
    return nullptr;
}

TeamTally GameTally::team(TallySide side) const
{
    TeamTally t;
    t.fouls = m_fouls[size_t(side)];
    t.timeouts = m_timeouts[size_t(side)];
    // Summed anew on each call, so a Start row that comes after a player's points still takes them
    // off the bench.
    for (const PlayerTally &p : m_players) {
        if (p.side == side && !p.started)
            t.benchPoints += p.points;
    }
    return t;
}

std::array<int, 2> GameTally::periodPoints(int period) const
{
    const auto at = m_scoreAtPeriodEnd.find(period);
    if (at == m_scoreAtPeriodEnd.end())
        return {0, 0};
    std::array<int, 2> before{};
    // The map is ordered by period, so this is the nearest earlier period seen. With 25-20 after
    // period 1 and 50-48 after period 2, period 2 gives 25 and 28.
    if (at != m_scoreAtPeriodEnd.begin())
        before = std::prev(at)->second;
    return {at->second[0] - before[0], at->second[1] - before[1]};
}

void GameTally::add(QStringView row)
{
    ++m_rows;
    const QList<QStringView> cells = row.split(u'\t');
    const QStringView event = cellOf(cells, eventcolumn::kEvent);
    const QStringView name = cellOf(cells, eventcolumn::kPlayer);
    const TallySide side = tallySide(cellOf(cells, eventcolumn::kTeam));

    // 0, empty or no number: the score and period stay as they were.
    const double period = leadingNumber(cellOf(cells, eventcolumn::kPeriod));
    // Comes before the foul count below, so a foul in the first row of a new period counts in that
    // period.
    if (period > 0 && toInt16(period) && int(period) != m_period) {
        m_period = int(period);
        m_fouls = {};
    }
    for (int t = 0; t < 2; ++t) {
        const double score = leadingNumber(
            cellOf(cells, t == 0 ? eventcolumn::kFirstScore : eventcolumn::kSecondScore));
        if (score > 0 && toInt16(score))
            m_score[size_t(t)] = int(score);
    }
    if (m_period > 0)
        m_scoreAtPeriodEnd[m_period] = m_score;
    m_clock = cellOf(cells, eventcolumn::kClock).toString();

    if (event == QLatin1String("Timeout")) {
        ++m_timeouts[size_t(side)];
        return; // names the team, not a player
    }
    // Counted before the name check, so a team foul that names no player still counts.
    if (isTeamFoul(event))
        ++m_fouls[size_t(side)];
    if (name.isEmpty())
        return;

    PlayerTally &p = playerFor(side, name);
    const bool three = event.contains(QLatin1String("3pt"));
    if (event == QLatin1String("Start")) {
        p.started = true;
    } else if (event.startsWith(QLatin1String("Made")) && event.endsWith(QLatin1String("Shot"))) {
        ++p.fieldGoals;
        ++p.fieldGoalTries;
        // The bool adds 0 or 1: a made 3pt shot raises both field-goal and both three counts, and
        // brings 3 points.
        p.threes += three;
        p.threeTries += three;
        p.points += three ? 3 : 2;
    } else if (event.startsWith(QLatin1String("Missed")) && event.endsWith(QLatin1String("Shot"))) {
        ++p.fieldGoalTries;
        p.threeTries += three;
    } else if (event == QLatin1String("Free Throw Made")) {
        ++p.freeThrows;
        ++p.freeThrowTries;
        ++p.points;
    } else if (event == QLatin1String("Free Throw Missed")) {
        ++p.freeThrowTries;
    } else if (event == QLatin1String("Offensive Rebound")) {
        ++p.offensiveRebounds;
    } else if (event == QLatin1String("Defensive Rebound")) {
        ++p.defensiveRebounds;
    } else if (event == QLatin1String("Turnover")) {
        ++p.turnovers;
    } else if (event == QLatin1String("Steal")) {
        ++p.steals;
    } else if (isFoul(event)) {
        ++p.fouls;
    }
}

QString shootingPercentage(int made, int tries)
{
    if (tries <= 0 || made < 0 || made > tries)
        return {};
    // Rounded as C's printf rounds the double: 5 of 16 is .312, 43 of 80
    // (a hair below .5375 in binary) is .537, the way scorers print them.
    char text[16];
    // 4 of 9 prints as 0.444 and loses its zero; 3 of 3 stays 1.000.
    std::snprintf(text, sizeof text, "%.3f", double(made) / tries);
    return QString::fromLatin1(text[0] == '0' ? text + 1 : text);
}

} // namespace amb
