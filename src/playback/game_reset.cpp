#include "playback/game_reset.h"

#include "model/window_state.h"
#include "playback/player_panels.h"

namespace amb {

void cleargame(WindowState &state)
{
    const QString empty;
    const QString zero = QStringLiteral("0");
    for (int i = 0; i < 4; ++i)
        state.setText(ctl::lblTeam(i), empty);
    state.setText(ctl::lblEventNo, QStringLiteral("-"));
    state.setText(ctl::lblScoreboard_0, zero);
    state.setText(ctl::lblScoreboard_1, zero);
    for (int k = 0; k < 10; ++k) {
        state.setText(ctl::lblName(k + 1), empty);
        state.setText(ctl::lblFoul(k), empty);
        state.setText(ctl::lblPts(k), empty);
    }
    state.setText(ctl::Label30_0, empty);
    state.setText(ctl::Label30_1, empty);
    state.setText(ctl::lblTime, QStringLiteral("0:0"));
    for (int i = 0; i < 4; ++i)
        state.setText(ctl::Label14(i), zero);
    state.setText(ctl::Label14_4, QStringLiteral("1"));
    state.setText(ctl::lblBonusText_0, empty);
    state.setText(ctl::lblBonusText_1, empty);
    state.setText(ctl::lblScoreboard_2, zero);
    state.setText(ctl::lblScoreboard_3, zero);
    state.setText(ctl::lblRunsScored, empty);
    for (int i = 0; i <= 28; ++i)
        state.setText(ctl::txtRunsGiven(i), zero);

    // A table cannot hold fewer rows than fixed rows: the fixed rows go first.
    for (GameTable *stat : {&state.statHome(), &state.statVisitor()}) {
        stat->setFixedColumns(0);
        stat->setFixedRows(0);
    }
    state.eventsLeft().setRowCount(1);
    state.eventsRight().setRowCount(1);
    state.eventLog().setRowCount(1);
    state.statHome().setRowCount(1);
    state.statVisitor().setRowCount(1);

    state.setPlayPosition(QString::number(state.eventLog().rowCount() - 1));
}

} // namespace amb
