#include "playback/live_distance.h"

#include "base/number_rule.h"
#include "model/window_state.h"

namespace amb {

void showBehindLive(WindowState &state)
{
    // The event number reads "row-count": the row on show comes first.
    const double shown = leadingNumber(state.text(ctl::lblEventNo));
    const int lastRow = state.eventLog().rowCount() - 1;
    const double behind = lastRow - shown;
    const bool recorded = state.liveIndicator() == QLatin1String("Rec");
    const bool show = recorded && shown >= 1 && behind >= 1;
    if (show)
        state.setText(ctl::lblBehindLive,
                      QString::number(qint64(behind)) + QStringLiteral(" behind live"));
    state.setVisible(ctl::lblBehindLive, show);
}

} // namespace amb
