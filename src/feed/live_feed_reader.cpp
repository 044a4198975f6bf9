#include "feed/live_feed_reader.h"

#include "base/number_rule.h"
#include "base/text_lines.h"
#include "feed/game_log_reader.h"
#include "feed/team_name.h"
#include "model/window_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace amb {

namespace {

constexpr int kWindowLines = 50;
constexpr int kMaxCount = 32767;
constexpr int kMaxStatRows = 32767;

// Lines 3 to 78 of the feed, in order: the control each one goes to; the two
// possession-arrow lines set a text colour instead of a text.
struct ScoreboardLine {
    ControlId control;
    bool colour = false;
};

const std::vector<ScoreboardLine> &scoreboardLines()
{
    static const std::vector<ScoreboardLine> lines = [] {
        std::vector<ScoreboardLine> v;
        auto add = [&v](ControlId id, bool colour = false) { v.push_back({id, colour}); };
        add(ctl::lblScoreboard_0);
        add(ctl::lblScoreboard_1);
        for (int k = 1; k <= 10; ++k) {
            add(ctl::lblName(k));
            add(ctl::lblFoul(k - 1));
            add(ctl::lblPts(k - 1));
        }
        add(ctl::Label30_0);
        add(ctl::Label30_1);
        add(ctl::lblBonus_0, true);
        add(ctl::lblBonus_1, true);
        add(ctl::lblTime);
        for (int i = 0; i <= 4; ++i)
            add(ctl::Label14(i));
        add(ctl::lblBonusText_0);
        add(ctl::lblBonusText_1);
        add(ctl::lblScoreboard_2);
        add(ctl::lblScoreboard_3);
        add(ctl::lblRunsScored);
        for (int i = 0; i <= 28; ++i)
            add(ctl::txtRunsGiven(i));
        Q_ASSERT(v.size() == 76);
        return v;
    }();
    return lines;
}

// A colour line: a whole number red + 256 * green + 65536 * blue (a fraction
// rounds to the nearest whole number). Anything else is no colour.
std::optional<QRgb> colourOf(QStringView line)
{
    if (!isWellFormedNumber(line))
        return std::nullopt;
    const double v = std::nearbyint(leadingNumber(line));
    if (!(v >= 0.0 && v <= double(0xFFFFFF)))
        return std::nullopt;
    const auto bgr = quint32(v);
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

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

// Reads the event window up to "GRIDLOG [END]" and appends the missing rows.
// False when the copy ends before the end marker (nothing is added then).
bool readEvents(CopyLines &in, QStringView marker, GameTable &log, FeedReadResult &result)
{
    const int newRows = newEventRows(marker, log.rowCount());

    std::array<QStringView, kWindowLines + 1> window; // entries 1..50
    int count = 0;
    QStringView line = marker;
    for (;;) {
        if (!in.read(line))
            return false;
        if (line == QLatin1String(kEventsEndMarker))
            break;
        if (line.isEmpty())
            continue;
        if (count < kMaxCount)
            ++count;
        if (count <= kWindowLines)
            window[size_t(count)] = line;
    }

    // The window entry just before the new ones is the last event the log
    // already has; when it is not, the marker's count is wrong (it names
    // events that do not exist) and the new rows would be copies.
    const int have = log.rowCount();
    const int before = count - newRows;
    if (newRows > 0 && have > 1 && before >= 1 && before <= kWindowLines
        && !log.rowText(have - 1).isEmpty() && !rowHolds(log, have - 1, window[size_t(before)]))
        result.needsHealing = true;

    // One row per new event; rows whose entry was not kept stay empty, so the
    // row number stays the event number.
    for (int i = count - newRows + 1; newRows > 0 && i <= count; ++i) {
        const int row = log.appendRow();
        log.setCurrentRow(row);
        if (i >= 1 && i <= kWindowLines)
            log.pasteLine(row, window[size_t(i)]);
        else
            result.needsHealing = true; // only the full game log has this event
    }
    return true;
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

// One "GRIDSTAT" ... "GRIDSTATEND" block into `t`; rows only grow. False when
// the copy ended inside the block.
bool readStatBlock(CopyLines &in, QStringView &line, GameTable &t)
{
    in.read(line);
    if (!line.startsWith(u"GRIDSTAT"))
        return true; // no block here: the line read in its place is lost
    int r = -1;
    in.read(line);
    while (!line.startsWith(u"GRIDSTATEND")) {
        if (r < kMaxStatRows - 1)
            ++r;
        if (t.rowCount() < r + 1)
            t.setRowCount(r + 1);
        t.setFixedRows(0);
        t.setFixedColumns(0);
        t.pasteLine(r, line);
        if (r == 100)
            renameStatHeaders(t);
        if (in.atEnd())
            return false;
        in.read(line);
    }
    t.setFixedRows(1);
    t.setFixedColumns(2);
    return true;
}

} // namespace

FeedReadResult LoadLiveFeed(WindowState &state, QStringView copy, const QString &responseInfo,
                            const FeedFits &fits)
{
    FeedReadResult result;
    static const QString live = QStringLiteral("Live");
    CopyLines in(copy);
    QStringView line;
    // Team names and scoreboard: a read past the end shows the transfer's
    // response text and the label gets the line read before.
    auto readShown = [&] {
        if (!in.read(line))
            state.setStatus(responseInfo);
    };

    readShown();
    const QString first = teamNameFromFeed(line);
    state.setText(ctl::lblTeam_0, first);
    state.setText(ctl::lblTeam_2, first);
    readShown();
    const QString second = teamNameFromFeed(line);
    state.setText(ctl::lblTeam_1, second);
    state.setText(ctl::lblTeam_3, second);

    if (state.liveIndicator() == live) {
        for (const ScoreboardLine &target : scoreboardLines()) {
            readShown();
            if (!target.colour) {
                state.setText(target.control, line.toString());
            } else if (const auto rgb = colourOf(line)) {
                state.setFore(target.control, *rgb);
            } else {
                state.setStatus(responseInfo);
            }
        }
    }

    // The event marker, looked for from the line read last on.
    while (!line.contains(QLatin1String(kMarkerWord))) {
        if (!in.read(line))
            break;
    }
    if (line.startsWith(QLatin1String(kMarkerWord))) {
        if (!readEvents(in, line, state.eventLog(), result))
            return result;
        static const QString endLine = QLatin1String(kEventsEndMarker);
        line = endLine;
    }

    if (fits.eventGrids)
        fits.eventGrids();

    if (state.liveIndicator() != live)
        return result;
    if (!readStatBlock(in, line, state.statHome()))
        return result;
    if (!readStatBlock(in, line, state.statVisitor()))
        return result;
    if (fits.statGrids)
        fits.statGrids();
    return result;
}

} // namespace amb
