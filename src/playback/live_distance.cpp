#include "playback/live_distance.h"

#include "base/number_rule.h"
#include "model/game.h"
#include "model/window_state.h"

namespace amb {

void showBehindLive(const Game &game, WindowState &state)
{
    // The event number reads "row-count": the row on show comes first.
    const double shown = leadingNumber(state.text(ctl::lblEventNo));
    const int lastRow = game.eventLog().rowCount() - 1;
    const double behind = lastRow - shown;
    const bool recorded = !game.atLiveEnd();
    const bool show = recorded && shown >= 1 && behind >= 1;
    if (show)
        state.setText(ctl::lblBehindLive,
                      QString::number(qint64(behind)) + QStringLiteral(" behind live"));
    state.setVisible(ctl::lblBehindLive, show);
}

} // namespace amb
