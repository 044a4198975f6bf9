/*
 * Rebuilds the board, line score and two stat tables for one row of the event log. When the newest
 * row is on show at the live end and a feed matches it exactly, the feed's blocks are copied over;
 * otherwise the figures come from the running tally up to that row, with gaps filled from an
 * earlier feed moment. The stat tables take their header and player order from the latest feed,
 * but not its numbers. The board is finished before the line score, which copies its final scores
 * from it.
 */
#include "playback/moment_on_show.h"

#include "format/game_log.h"
#include "model/game.h"

#include <QStringList>
#include <optional>

namespace amb {

namespace {

constexpr int kPeriodColumns = 7;    // 1st..4th and three overtimes
// Periods take two cells each: period 1 uses cells 3 and 4, period 7 cells 15 and 16, so the
// factors can start at 17.
constexpr int kFirstPeriodCell = 3;  // second team's; the first team's is next
constexpr int kFirstFactorCell = 17; // likewise, six factors
constexpr int kBenchFactor = 4;      // Paint, off-TO, 2nd-Ch, Trans, Bench, Ucst
constexpr int kDateCell = 1, kTimeCell = 2;

TallySide other(TallySide side)
{
    return side == TallySide::Home ? TallySide::Visitors : TallySide::Home;
}

bool isTotals(QStringView line)
{
    return tabCell(line, 1) == QLatin1String("Totals");
}

// The line of `rows` naming `player` (the totals for "Totals"); empty when none.
QStringView lineFor(const QList<QString> &rows, const QString &player)
{
    // Row 0 holds the column titles and is skipped. The result is a view into `rows`, so the list
    // must outlive it.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        if (tabCell(rows[r], 1) == player)
            return rows[r];
    }
    return {};
}

// A box score cell the events give, by its column title; none for a column
// they cannot give.
std::optional<QString> tallied(QStringView title, const PlayerTally &p)
{
    auto n = [](int v) { return QString::number(v); };
    // A player who did not start yields an empty string, which is still a value: it stops the
    // caller from falling back to the earlier feed's cell.
    if (title == u"GS" || title == u"S")
        return p.started ? QStringLiteral("*") : QString();
    if (title == u"FG")
        return n(p.fieldGoals);
    if (title == u"FGA")
        return n(p.fieldGoalTries);
    if (title == u"FG%" || title == u"Fg%")
        return shootingPercentage(p.fieldGoals, p.fieldGoalTries);
    if (title == u"3P")
        return n(p.threes);
    if (title == u"3PA")
        return n(p.threeTries);
    if (title == u"3P%" || title == u"3%")
        return shootingPercentage(p.threes, p.threeTries);
    if (title == u"FT")
        return n(p.freeThrows);
    if (title == u"FTA")
        return n(p.freeThrowTries);
    if (title == u"FT%")
        return shootingPercentage(p.freeThrows, p.freeThrowTries);
    if (title == u"REB" || title == u"RB")
        return n(p.rebounds());
    if (title == u"OR")
        return n(p.offensiveRebounds);
    if (title == u"DR")
        return n(p.defensiveRebounds);
    if (title == u"PF")
        return n(p.fouls);
    if (title == u"TO")
        return n(p.turnovers);
    if (title == u"STL")
        return n(p.steals);
    if (title == u"PTS")
        return n(p.points);
    return std::nullopt;
}

// The `started` flag is not summed, so adding starters does not put a star on the totals line.
void addTo(PlayerTally &sum, const PlayerTally &p)
{
    sum.fieldGoals += p.fieldGoals;
    sum.fieldGoalTries += p.fieldGoalTries;
    sum.threes += p.threes;
    sum.threeTries += p.threeTries;
    sum.freeThrows += p.freeThrows;
    sum.freeThrowTries += p.freeThrowTries;
    sum.offensiveRebounds += p.offensiveRebounds;
    sum.defensiveRebounds += p.defensiveRebounds;
    sum.fouls += p.fouls;
    sum.turnovers += p.turnovers;
    sum.steals += p.steals;
    sum.points += p.points;
}

// Which team a stat block lists: the side more of its players played for.
TallySide sideOfBlock(const QList<QString> &rows, const GameTally &tally, TallySide fallback)
{
    // Names are looked up because a block's position does not settle its side. With 8 names found
    // at home and 1 among the visitors the block is the home team's; a tie, including no name
    // found at all, takes `fallback`.
    int home = 0, visitors = 0;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QString name = tabCell(rows[r], 1).toString();
        home += tally.player(TallySide::Home, name) != nullptr;
        visitors += tally.player(TallySide::Visitors, name) != nullptr;
    }
    return home == visitors ? fallback : home > visitors ? TallySide::Home : TallySide::Visitors;
}

void writeRows(GameTable &table, const QList<QString> &lines)
{
    if (table.rowCount() != lines.size())
        table.setRowCount(int(lines.size()));
    for (int r = 0; r < table.rowCount() && r < lines.size(); ++r) {
        // Rows that already read the same are not pasted again.
        if (table.rowAsLine(r) != lines[r])
            table.pasteLine(r, lines[r]);
    }
}

// A stat block as of the tally: the newest feed's players in its order,
// those the events have named so far, their numbers from the events, the
// rest from `earlier` or empty.
QList<QString> statBlockAt(const QList<QString> &roster, const QList<QString> *earlier,
                           const GameTally &tally, TallySide side, int columns)
{
    QList<QString> lines;
    if (roster.isEmpty())
        return lines;
    lines.append(roster[0]);
    const QList<QStringView> titles = QStringView(roster[0]).split(u'\t');
    PlayerTally totals;
    // Builds one table line. Cell by cell, a tallied value wins over the earlier feed's; `from`
    // supplies just the number and name, so later figures in the roster do not leak into the
    // replay.
    auto line = [&](QStringView from, const PlayerTally &p) {
        const QString player = tabCell(from, 1).toString();
        const QStringView before = earlier ? lineFor(*earlier, player) : QStringView();
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            const QStringView title = c < titles.size() ? titles[c] : QStringView();
            if (c < 2)
                cells << tabCell(from, c).toString(); // number and name
            else if (const auto value = tallied(title, p))
                cells << *value;
            else
                cells << tabCell(before, c).toString();
        }
        return cells.join(u'\t');
    };
    for (qsizetype r = 1; r < roster.size(); ++r) {
        if (isTotals(roster[r]))
            continue;
        // A player is listed once an event has named him.
        const QString name = tabCell(roster[r], 1).toString();
        // A missing tally differs from one full of zeros: a player the events have named is listed
        // even before he has any figures.
        const PlayerTally *found = tally.player(side, name);
        if (!found)
            continue;
        const PlayerTally &p = *found;
        addTo(totals, p);
        lines.append(line(roster[r], p));
    }
    // Totals wait for a second pass because they need the finished sum, and so come last wherever
    // the roster has them. They add up the listed players, not the feed's own totals.
    for (const QString &row : roster) {
        if (isTotals(row))
            lines.append(line(row, totals));
    }
    return lines;
}

void showFeedMoment(Game &game, const FeedMoment &moment)
{
    game.setBoard(moment.board);
    game.setLineScore(moment.lineScore);
    writeRows(game.statHome(), moment.stats[0]);
    writeRows(game.statVisitor(), moment.stats[1]);
}

} // namespace

void showMoment(Game &game, int row, MomentScore score)
{
    const GameTable &log = game.eventLog();
    // Row 0 is the header, so an empty log changes nothing here.
    if (row < 1 || row >= log.rowCount())
        return;
    const Game::Edit edit(game);
    const FeedMoment *earlier = game.feedMomentAt(row);
    // Both tests are needed: a jump to live sets the live-end flag first and then shows the row
    // before the last, which must still be tallied.
    const bool liveEnd = game.atLiveEnd() && row == log.rowCount() - 1;
    // A feed that stops at event 38 does not count as exact for row 40; it then serves just to
    // fill gaps.
    if (earlier && earlier->events == row && liveEnd) {
        showFeedMoment(game, *earlier);
        return;
    }

    const GameTally &tally = game.tallyAt(row);
    const TallySide firstSide =
        sideMarkerIsHome(game.sides().marker) ? TallySide::Home : TallySide::Visitors;
    const std::array<TallySide, 2> sides = {firstSide, other(firstSide)};

    // Starting from a copy keeps what is not set below, such as the names, and under `AsShown`
    // also the scores, period and clock.
    Scoreboard board = game.board();
    if (score == MomentScore::FromTheEvents) {
        // With no period known yet, the board keeps its present one.
        if (tally.period() > 0)
            board.period = QString::number(tally.period());
        board.clock = tally.clock();
        for (size_t t = 0; t < 2; ++t)
            board.teams[t].score = QString::number(tally.score()[t]);
    }
    for (size_t t = 0; t < 2; ++t) {
        const TeamTally team = tally.team(sides[t]);
        TeamBoard &to = board.teams[t];
        to.fouls = QString::number(team.fouls);
        to.timeouts = QString::number(team.timeouts);
        // Without an earlier feed the marks are overwritten with blanks, so those of a previously
        // shown row do not linger.
        TeamBoard blank;
        blank.timeoutText.clear();
        blank.bonus.clear();
        const TeamBoard &from = earlier ? earlier->board.teams[t] : blank;
        to.timeoutText = from.timeoutText;
        to.bonus = from.bonus;
        to.run = from.run;
        to.arrow = from.arrow;
    }
    // Each panel lists one side: the one its header names.
    const QChar leftLetter = panelTeam(game.sides().headers[0]);
    // The panels have their own order, which need not be that of the board's teams. Without a
    // readable letter the players' figures stay untouched.
    if (!leftLetter.isNull()) {
        const TallySide left = tallySide(QStringView(&leftLetter, 1));
        for (size_t slot = 0; slot < board.players.size(); ++slot) {
            CourtPlayer &player = board.players[slot];
            if (player.name.isEmpty() || player.name == QLatin1String("Name"))
                continue;
            // Slots 0 to 4 belong to the left panel, the rest to the other side. A player without
            // a tally shows 0.
            const PlayerTally *p = tally.player(slot < 5 ? left : other(left), player.name);
            player.fouls = QString::number(p ? p->fouls : 0);
            player.points = QString::number(p ? p->points : 0);
        }
    }
    game.setBoard(board);

    LineScore line = game.lineScore();
    // Taken from the board rather than the tally, so the final cells agree with it under `AsShown`
    // too.
    line.firstTeamFinal = board.teams[0].score;
    line.cells[0] = board.teams[1].score;
    for (int period = 1; period <= kPeriodColumns; ++period) {
        const std::array<int, 2> points = tally.periodPoints(period);
        // The second team comes first: period 5 gives cell 3 + 2 * 4 = 11 for it and 12 for the
        // first team.
        const int cell = kFirstPeriodCell + 2 * (period - 1);
        line.cells[size_t(cell)] = QString::number(points[1]);
        line.cells[size_t(cell + 1)] = QString::number(points[0]);
    }
    for (int factor = 0; factor < 6; ++factor) {
        for (int t = 0; t < 2; ++t) {
            // The second team's cell first.
            const size_t cell = size_t(kFirstFactorCell + 2 * factor + (t == 0 ? 1 : 0));
            // Bench points, factor 4, land in cells 25 and 26. Other factors come from the earlier
            // feed, or are emptied so that no later value remains.
            line.cells[cell] = factor == kBenchFactor
                                   ? QString::number(tally.team(sides[size_t(t)]).benchPoints)
                               : earlier ? earlier->lineScore.cells[cell]
                                         : QString();
        }
    }
    // The date and time are the game's, whatever the moment.
    if (const FeedMoment *latest = game.latestFeedMoment()) {
        line.cells[kDateCell] = latest->lineScore.cells[kDateCell];
        line.cells[kTimeCell] = latest->lineScore.cells[kTimeCell];
    }
    game.setLineScore(line);

    // The roster is the latest feed's, so the player order holds steady between rows; the
    // untallied cells still come from `earlier`. With no feed yet the tables are left alone.
    if (const FeedMoment *latest = game.latestFeedMoment()) {
        for (size_t b = 0; b < 2; ++b) {
            GameTable &table = b == 0 ? game.statHome() : game.statVisitor();
            const QList<QString> &roster = latest->stats[b];
            const TallySide side = sideOfBlock(roster, tally, sides[b]);
            writeRows(table, statBlockAt(roster, earlier ? &earlier->stats[b] : nullptr, tally,
                                         side, table.columnCount()));
        }
    }
}

} // namespace amb
