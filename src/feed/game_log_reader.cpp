#include "feed/game_log_reader.h"

#include "base/number_rule.h"
#include "base/text_lines.h"
#include "format/feed_format.h"
#include "format/team_name.h"
#include "model/game.h"
#include "model/window_state.h"

#include <algorithm>
#include <vector>

namespace amb {

namespace {

void headSideList(GameTable &list, QStringView header)
{
    list.pasteLine(0, header);
    if (list.cellView(0, 2) == u"Run")
        list.setCell(0, 2, u"R");
}
} // namespace

void LoadGameLog(Game &game, const GameLog &fullLog)
{
    const QStringView marker = fullLog.sideMarker;
    Sides sides;
    sides.marker = marker.toString();
    if (sideMarkerIsHome(marker))
        sides.headers = {QStringLiteral("Visitor"), QStringLiteral("Home")};
    else
        sides.headers = {QStringLiteral("Home"), QStringLiteral("Visitor")};
    game.setSides(sides);

    GameTable &log = game.eventLog();
    log.setRowCount(1);

    // The flag is tested before every line; following its changes keeps that
    // test to one bool per line.
    bool stop = game.stopRequested();
    const QMetaObject::Connection watch =
        QObject::connect(&game, &Game::changed, &game, [&](const GameChange &change) {
            if (change.has(GamePart::StopRequest))
                stop = game.stopRequested();
        });

    for (int c = 0; c < fullLog.lines.size(); ++c) {
        if (stop)
            break;
        const QStringView line = fullLog.lines[c];
        // Markers are rare: their first letter is tested first.
        if (line.startsWith(u'G') && isEventsStart(line))
            continue; // its row holds no event
        if (c == 0) {
            headSideList(game.eventsLeft(), line);
            headSideList(game.eventsRight(), line);
        }
        if (log.rowCount() == c)
            log.appendRow();
        else
            log.setRowCount(c + 1);
        log.pasteLine(c, line);
    }
    QObject::disconnect(watch);
}

namespace {

// Which side list playback put a shown row into (see PlaybackEngine).
GameTable &sideListOf(Game &game, QStringView line)
{
    return belongsLeft(line, game.sides().headers[0]) ? game.eventsLeft() : game.eventsRight();
}

// The row as pasting `line` into an empty row of `table` stores it.
QString storedForm(const GameTable &table, QStringView line)
{
    GameTable scratch(table.columnCount());
    scratch.pasteLine(0, line);
    return scratch.rowText(0).toString();
}

void replaceRow(GameTable &table, int row, QStringView line)
{
    for (int c = 0; c < table.columnCount(); ++c)
        table.setCell(row, c, {});
    table.pasteLine(row, line);
}

// Takes row `row` out of `table`, moving the rows below it up.
void removeRow(GameTable &table, int row)
{
    for (int r = row; r + 1 < table.rowCount(); ++r)
        replaceRow(table, r, table.rowText(r + 1).toString());
    table.setRowCount(table.rowCount() - 1);
}

// Shown rows whose text the heal changes: their side-list entries follow.
// A shown row's entry is found from the bottom of its list: the m-th entry
// with its text, m counting the shown rows from it to the last one that hold
// the same text (a replay after Go to Top may have listed it more than once;
// the newest entries are the ones that count).
class SideListRepair
{
public:
    SideListRepair(Game &game, int shown)
        : m_game(game)
    {
        const GameTable &log = game.eventLog();
        for (int r = 1; r < std::min(shown, log.rowCount()); ++r)
            m_shown.push_back(log.rowText(r).toString());
    }
    bool isShown(int row) const { return row >= 1 && row <= int(m_shown.size()); }

    // Row `row` (shown) becomes `after`; empty: the row is gone.
    void change(int row, const QString &after) { m_changes.push_back({row, after}); }

    void apply()
    {
        struct Fix {
            GameTable *list;
            int index;
            QString after;
        };
        std::vector<Fix> fixes;
        for (const auto &[row, after] : m_changes) {
            const QString &before = m_shown[size_t(row - 1)];
            int m = 0;
            for (size_t j = size_t(row - 1); j < m_shown.size(); ++j)
                m += m_shown[j] == before ? 1 : 0;
            GameTable &list = sideListOf(m_game, before);
            const QString stored = storedForm(list, before);
            for (int r = list.rowCount() - 1; r >= 1; --r) {
                if (list.rowText(r) == stored && --m == 0) {
                    fixes.push_back({&list, r, after});
                    break;
                }
            }
        }
        // In place where the row stays in its list; otherwise out of the old
        // list (from the bottom up, so indexes hold) and onto the other one.
        std::vector<Fix> moved;
        for (Fix &fix : fixes) {
            if (!fix.after.isEmpty() && &sideListOf(m_game, fix.after) == fix.list)
                replaceRow(*fix.list, fix.index, fix.after);
            else
                moved.push_back(fix);
        }
        std::vector<Fix> byIndex = moved;
        std::sort(byIndex.begin(), byIndex.end(),
                  [](const Fix &a, const Fix &b) { return a.index > b.index; });
        for (const Fix &fix : byIndex)
            removeRow(*fix.list, fix.index);
        for (const Fix &fix : moved) {
            if (fix.after.isEmpty())
                continue;
            GameTable &to = sideListOf(m_game, fix.after);
            to.pasteLine(to.appendRow(), fix.after);
        }
    }

private:
    Game &m_game;
    std::vector<QString> m_shown; // rows 1.. as shown, before the heal
    std::vector<std::pair<int, QString>> m_changes;
};

} // namespace

HealResult healEventLog(Game &game, const GameLog &fullLog)
{
    HealResult result;
    GameTable &log = game.eventLog();
    const PlayPosition position = game.position();
    const int shownBefore = position.live ? 0 : position.row;
    const int shown = position.live ? log.rowCount() : position.row;

    SideListRepair sideLists(game, shown);
    result.complete = fullLog.ended;
    int last = 0;                                    // the log's last event row
    for (int c = 1; c < fullLog.lines.size(); ++c) { // the header row stays as loaded
        const QStringView line = fullLog.lines[c];
        last = c;
        const QStringView text = isEventsStart(line) ? QStringView() : line;
        if (c >= log.rowCount()) {
            log.setRowCount(c + 1);
            log.pasteLine(c, text);
            ++result.added;
            continue;
        }
        const QString stored = storedForm(log, text);
        if (log.rowText(c) == stored)
            continue;
        replaceRow(log, c, text);
        ++result.repaired;
        if (sideLists.isShown(c))
            sideLists.change(c, stored);
    }
    if (result.complete && log.rowCount() > last + 1) {
        for (int r = last + 1; r < log.rowCount(); ++r) {
            if (sideLists.isShown(r))
                sideLists.change(r, QString());
        }
        result.dropped = log.rowCount() - (last + 1);
        log.setRowCount(last + 1);
        if (log.currentRow() > last)
            log.setCurrentRow(last);
        // Waiting just past the end, as before the rows arrived.
        if (shownBefore > last + 1)
            game.setPosition(PlayPosition::at(last + 1));
    }
    sideLists.apply();
    return result;
}

int ReadTeamNames(Game &game, QStringView liveFeedText)
{
    FetchedLines lines(liveFeedText);
    QStringView name;
    if (!lines.next(name))
        return 0;
    game.setTeamName(0, teamNameFromFeed(name));
    if (!lines.next(name))
        return 1;
    game.setTeamName(1, teamNameFromFeed(name));
    return 2;
}

} // namespace amb

namespace amb {

void LoadGameLog(Game &game, const QString &text)
{
    LoadGameLog(game, parseGameLog(text));
}

HealResult healEventLog(Game &game, const QString &fullLog)
{
    return healEventLog(game, parseGameLog(fullLog));
}

} // namespace amb
