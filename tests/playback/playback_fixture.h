#pragma once
// Shared by the playback tests: small event logs.
#include "model/window_state.h"
#include "support/fakes.h"

#include <QStringList>
#include <QtGlobal>
#include <coroutine>
#include <vector>

namespace amb::test {

// One event row: Team, Column1, Run, Player, Event, Period, Clock,
// FirstTeamScore, SecondTeamScore, Shot, Column10.
inline QString eventRow(const QString &team, const QString &player, const QString &event,
                        const QString &period = QStringLiteral("1"),
                        const QString &clock = QStringLiteral("12:00"),
                        const QString &first = QStringLiteral("0"),
                        const QString &second = QStringLiteral("0"),
                        const QString &shot = QString())
{
    return QStringList{team, {}, {}, player, event, period, clock, first, second, shot, {}}.join(
        u'\t');
}

inline const QString kLogHeader =
    QStringLiteral("Team\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot\tEventNo");

// The header row and the rows as rows 1..N of the event log; the side
// lists keep only their header row.
inline void loadLog(WindowState &state, const QStringList &rows)
{
    GameTable &log = state.eventLog();
    log.setRowCount(1);
    log.pasteLine(0, kLogHeader);
    for (const QString &row : rows)
        log.pasteLine(log.appendRow(), row);
    log.setCurrentRow(log.rowCount() - 1);
    state.eventsLeft().setRowCount(1);
    state.eventsRight().setRowCount(1);
}

// Plain events alternating between the home (odd) and visitor (even) team:
// player "P<i>", event "E<i>".
inline QStringList plainRows(int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << eventRow(i % 2 ? QStringLiteral("H") : QStringLiteral("V"),
                         QStringLiteral("P%1").arg(i), QStringLiteral("E%1").arg(i));
    return rows;
}

// The player panels as the window is designed: points, fouls and their
// headers hidden.
inline void designPlayerPanels(WindowState &state)
{
    for (int i = 0; i < 10; ++i) {
        state.setVisible(ctl::lblPts(i), false);
        state.setVisible(ctl::lblFoul(i), false);
    }
    for (int h : {1, 4, 5, 6})
        state.setVisible(ctl::Label1(h), false);
}

} // namespace amb::test
