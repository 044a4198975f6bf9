#include "app/play_by_play_action.h"

namespace amb {

namespace {
constexpr ControlId kListingBox = ctl::txtPlaybyPlay;
} // namespace

PlayByPlayResult composePlayByPlay(WindowState &state)
{
    PlayByPlayResult r =
        BuildPlayByPlay(state.eventLog(), state.text(ctl::lblTeam_0), state.text(ctl::lblTeam_1),
                        state.text(ctl::lblWhoisHome_2), state.text(kListingBox));
    state.setText(kListingBox, r.text);
    if (r.selection)
        state.setSelection(kListingBox, r.selection->start, r.selection->length);
    if (r.currentRow >= 0) {
        state.eventLog().setCurrentRow(r.currentRow);
        state.eventLog().setCurrentColumn(r.currentColumn);
    }
    return r;
}

QCoro::Task<> pressEventsButton(WindowState &state, Dialogs &dialogs, std::stop_token stop)
{
    if (!composePlayByPlay(state).failed)
        co_return;
    const QString text = kPlayByPlayErrorText.toString();
    const QString title = kPlayByPlayErrorTitle.toString();
    co_await dialogs.messageBox(text, title, MessageIcon::Critical, stop);
}

} // namespace amb
