#include "playback/game_reset.h"

#include "model/window_state.h"
#include "playback/player_panels.h"

namespace amb {

void cleargame(WindowState &state)
{
    const QString empty;
    const QString zero = QStringLiteral("0");
    auto set = [&](QLatin1StringView array, int index, const QString &text) {
        state.setText(controlName(array, index), text);
    };

    for (int i = 0; i < 4; ++i)
        set(QLatin1StringView("lblTeam"), i, empty);
    state.setText(QStringLiteral("lblEventNo"), QStringLiteral("-"));
    set(QLatin1StringView("lblScoreboard"), 0, zero);
    set(QLatin1StringView("lblScoreboard"), 1, zero);
    for (int k = 0; k < 10; ++k) {
        set(QLatin1StringView("lblName"), k + 1, empty);
        set(QLatin1StringView("lblFoul"), k, empty);
        set(QLatin1StringView("lblPts"), k, empty);
    }
    set(QLatin1StringView("Label30"), 0, empty);
    set(QLatin1StringView("Label30"), 1, empty);
    state.setText(QStringLiteral("lblTime"), QStringLiteral("0:0"));
    for (int i = 0; i < 4; ++i)
        set(QLatin1StringView("Label14"), i, zero);
    set(QLatin1StringView("Label14"), 4, QStringLiteral("1"));
    set(QLatin1StringView("lblBonusText"), 0, empty);
    set(QLatin1StringView("lblBonusText"), 1, empty);
    set(QLatin1StringView("lblScoreboard"), 2, zero);
    set(QLatin1StringView("lblScoreboard"), 3, zero);
    state.setText(QStringLiteral("lblRunsScored"), empty);
    for (int i = 0; i <= 28; ++i)
        set(QLatin1StringView("txtRunsGiven"), i, zero);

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
