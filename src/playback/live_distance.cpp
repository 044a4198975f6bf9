/*
 * Compares the row number at the start of the event counter with the last row of the log, and
 * writes the difference and the playing time between them into a label. The playing time is summed
 * from the clock cells of neighbouring rows.
 */
#include "playback/live_distance.h"

#include "base/number_rule.h"
#include "format/feed_format.h"
#include "format/game_log.h"
#include "model/game.h"
#include "model/window_state.h"

#include <algorithm>

namespace amb {

namespace {
constexpr int kPeriodColumn = eventcolumn::kPeriod;

double clockOf(const GameTable &log, int row)
{
    return clockTimeLeft(log.cellView(row, eventcolumn::kClock));
}
} // namespace

int secondsOfPlayBetween(const GameTable &log, int from, int to)
{
    double seconds = 0;
    // Row 0 is the header, so the first pair compared is rows 1 and 2 at the earliest.
    for (int row = std::max(from, 1) + 1; row <= to && row < log.rowCount(); ++row) {
        const double before = clockOf(log, row - 1);
        // With clocks of 100 and 80 in one period and then a new period, the sum is 20 + 80 = 100
        // seconds. A clock that rises within a period adds nothing.
        if (log.cellView(row, kPeriodColumn) == log.cellView(row - 1, kPeriodColumn))
            seconds += std::max(0.0, before - clockOf(log, row));
        else
            seconds += before; // the rest of the period before
    }
    return int(seconds);
}

QString behindLiveText(int events, int secondsOfPlay)
{
    QString text = QString::number(events) + QStringLiteral(" behind live");
    // Minutes round to the nearest: 149 seconds gives 2, 150 gives 3.
    if (secondsOfPlay >= 90)
        text += QStringLiteral(", about %1 min of play").arg((secondsOfPlay + 30) / 60);
    else if (secondsOfPlay >= 1)
        text += QStringLiteral(", about %1 s of play").arg(secondsOfPlay);
    return text;
}

void showBehindLive(const Game &game, WindowState &state)
{
    // The event number reads "row-last row": the row on show comes first.
    const QString counter = state.text(ctl::lblEventNo);
    const double shown = leadingNumber(counter);
    const int lastRow = game.eventLog().rowCount() - 1;
    const double behind = lastRow - shown;
    const bool recorded = !game.atLiveEnd();
    const bool show = recorded && shown >= 1 && behind >= 1;
    if (show) {
        // The counter's last row follows the log, so the two figures agree.
        const int row = int(shown);
        // "12-40" becomes "12-43" once the log ends at row 43.
        if (counter.contains(u'-'))
            state.setText(ctl::lblEventNo,
                          counter.section(u'-', 0, 0) + u'-' + QString::number(lastRow));
        state.setText(
            ctl::lblBehindLive,
            behindLiveText(int(behind), secondsOfPlayBetween(game.eventLog(), row, lastRow)));
    }
    state.setVisible(ctl::lblBehindLive, show);
}

} // namespace amb
