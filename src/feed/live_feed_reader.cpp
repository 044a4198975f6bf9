#include "feed/live_feed_reader.h"

#include "base/number_rule.h"
#include "base/text_lines.h"
#include "feed/game_log_reader.h"
#include "format/team_name.h"
#include "model/game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace amb {

namespace {

constexpr int kWindowLines = 50;

// How many rows the event log lacks, by the marker's count. 16-bit
// arithmetic: an overflow in any step adds nothing.
int newEventRows(QStringView marker, int have)
{
    if (have > kMaxEventLogRows)
        return 0;
    int total = have;
    if (marker.size() >= 18) {
        const auto t = toInt16(leadingNumber(marker.sliced(kEventsCountAt)) + 1.0);
        if (!t)
            return 0;
        total = *t;
    }
    const int diff = total - have;
    return toInt16(diff) ? diff : 0;
}

// Whether window line `line` is what row `row` of `log` already holds.
bool rowHolds(const GameTable &log, int row, QStringView line)
{
    GameTable scratch(log.columnCount());
    scratch.pasteLine(0, line);
    return scratch.rowText(0) == log.rowText(row);
}

// Appends the rows the log lacks from a complete events window.
void takeEvents(const FeedEvents &events, GameTable &log, FeedReadResult &result)
{
    const int newRows = newEventRows(events.marker, log.rowCount());
    const int count = events.count;
    auto entry = [&events](int i) { return QStringView(events.entries[i - 1]); }; // 1-based

    // The window entry just before the new ones is the last event the log
    // already has; when it is not, the marker's count is wrong (it names
    // events that do not exist) and the new rows would be copies.
    const int have = log.rowCount();
    const int before = count - newRows;
    if (newRows > 0 && have > 1 && before >= 1 && before <= kWindowLines
        && !log.rowText(have - 1).isEmpty() && !rowHolds(log, have - 1, entry(before)))
        result.needsHealing = true;

    // One row per new event; rows whose entry was not kept stay empty, so the
    // row number stays the event number.
    for (int i = count - newRows + 1; newRows > 0 && i <= count; ++i) {
        const int row = log.appendRow();
        log.setCurrentRow(row);
        if (i >= 1 && i <= kWindowLines)
            log.pasteLine(row, entry(i));
        else
            result.needsHealing = true; // only the full game log has this event
    }
}

void renameStatHeaders(GameTable &t)
{
    static const struct {
        int column;
        const char16_t *sent;
        const char16_t *shown;
    } renames[] = {{2, u"GS", u"S"}, {5, u"FG%", u"Fg%"}, {7, u"3P%", u"3%"}, {12, u"REB", u"RB"}};
    for (const auto &r : renames) {
        if (t.cellView(0, r.column) == QStringView(r.sent))
            t.setCell(0, r.column, r.shown);
    }
}

// One stat block into `t`; rows only grow. The sent headers get the window's
// short forms once the block has passed its 101st row.
void takeStatBlock(const FeedStatBlock &block, GameTable &t)
{
    if (!block.present)
        return;
    for (int r = 0; r < block.rows.size(); ++r) {
        if (t.rowCount() < r + 1)
            t.setRowCount(r + 1);
        t.setFixedRows(0);
        t.setFixedColumns(0);
        t.pasteLine(r, block.rows[r]);
        if (r == 100)
            renameStatHeaders(t);
    }
    if (block.complete) {
        t.setFixedRows(1);
        t.setFixedColumns(2);
    }
}

// Lines 3..78 over `board` and `line`; colour lines that hold no colour
// leave the arrow as it is.
void readBoard(const FeedBoard &in, Scoreboard &board, LineScore &line, FeedReadResult &result)
{
    auto text = [&result](const FeedLine &fed) {
        result.linesMissing |= fed.missing;
        return fed.text;
    };
    for (int t = 0; t < 2; ++t) {
        const FeedTeamLines &from = in.teams[size_t(t)];
        TeamBoard &to = board.teams[size_t(t)];
        to.score = text(from.score);
        to.timeoutText = text(from.timeoutText);
        result.linesMissing |= from.arrow.missing;
        if (const auto rgb = feedColour(from.arrow.text))
            to.arrow = *rgb;
        else
            result.linesMissing = true;
        to.fouls = text(from.fouls);
        to.timeouts = text(from.timeouts);
        to.bonus = text(from.bonus);
        to.run = text(from.run);
    }
    for (size_t k = 0; k < board.players.size(); ++k) {
        board.players[k].name = text(in.players[k].name);
        board.players[k].fouls = text(in.players[k].fouls);
        board.players[k].points = text(in.players[k].points);
    }
    board.clock = text(in.clock);
    board.period = text(in.period);
    line.firstTeamFinal = text(in.firstTeamFinal);
    for (size_t i = 0; i < line.cells.size(); ++i)
        line.cells[i] = text(in.lineScore[i]);
}

// What the feed shows beside its events, kept for the moment its marker
// names; a feed cut short or without a marker is no moment.
void keepMoment(Game &game, const LiveFeed &feed)
{
    const std::optional<int> events = feed.eventsNamed();
    const FeedTail &tail = feed.afterBoard;
    if (!events || !tail.events.complete || !tail.homeStats.complete || !tail.visitorStats.complete)
        return;
    FeedMoment moment;
    moment.events = *events;
    moment.board = game.board();
    moment.lineScore = game.lineScore();
    FeedReadResult read;
    readBoard(feed.board, moment.board, moment.lineScore, read);
    if (read.linesMissing)
        return;
    moment.stats = {tail.homeStats.rows, tail.visitorStats.rows};
    game.keepFeedMoment(std::move(moment));
}

} // namespace

FeedReadResult takeLiveFeed(Game &game, const LiveFeed &feed, FeedBlocks blocks)
{
    FeedReadResult result;
    const Game::Edit edit(game);
    const bool live = game.atLiveEnd();
    // Whatever is on show, the feed tells whether the game is over.
    if (const std::optional<ScoreboardSnapshot> board = feed.scoreboard())
        game.setOver(isFinalScore(*board));

    result.linesMissing = feed.firstTeam.missing || feed.secondTeam.missing;
    Scoreboard board = game.board();
    const QString first = teamNameFromFeed(feed.firstTeam.text);
    const QString second = teamNameFromFeed(feed.secondTeam.text);
    board.teams[0].name = first;
    board.teams[1].name = second;
    game.setBoard(board);
    LineScore line = game.lineScore();
    line.teams = {first, second};
    game.setLineScore(line);

    keepMoment(game, feed);

    const FeedTail &tail = live ? feed.afterBoard : feed.afterTeams;
    const int rowsBefore = game.eventLog().rowCount();
    if (tail.events.found && tail.events.complete)
        takeEvents(tail.events, game.eventLog(), result);
    const bool takeBlocks =
        live && (blocks == FeedBlocks::AtLiveEnd || game.eventLog().rowCount() == rowsBefore);
    if (takeBlocks) {
        Scoreboard shown = game.board();
        LineScore shownLine = game.lineScore();
        readBoard(feed.board, shown, shownLine, result);
        game.setBoard(shown);
        game.setLineScore(shownLine);
    }
    if (tail.events.found && !tail.events.complete)
        return result;
    result.fitEventGrids = true;
    if (!takeBlocks)
        return result;
    takeStatBlock(tail.homeStats, game.statHome());
    if (!tail.homeStats.present || tail.homeStats.complete)
        takeStatBlock(tail.visitorStats, game.statVisitor());
    result.fitStatGrids = (!tail.homeStats.present || tail.homeStats.complete)
                          && (!tail.visitorStats.present || tail.visitorStats.complete);
    return result;
}

} // namespace amb
