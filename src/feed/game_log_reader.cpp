#include "feed/game_log_reader.h"

#include "base/text_lines.h"
#include "feed/team_name.h"
#include "model/window_state.h"

namespace amb {

namespace {
constexpr ControlId kLabelLeft = ctl::Label1_2;
constexpr ControlId kLabelRight = ctl::Label1_3;
constexpr ControlId kStopControl = ctl::cmdCancel;

QStringView withoutLeadingBlanks(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.sliced(i);
}

void headSideList(GameTable &list, QStringView header)
{
    list.pasteLine(0, header);
    if (list.cellView(0, 2) == u"Run")
        list.setCell(0, 2, u"R");
}
} // namespace

void LoadGameLog(WindowState &state, QStringView text)
{
    FetchedLines lines(text);
    QStringView marker;
    if (!lines.next(marker))
        marker = {};
    if (withoutLeadingBlanks(marker) == u"H") {
        state.setText(kLabelRight, QStringLiteral("Home"));
        state.setText(kLabelLeft, QStringLiteral("Visitor"));
    } else {
        state.setText(kLabelLeft, QStringLiteral("Home"));
        state.setText(kLabelRight, QStringLiteral("Visitor"));
    }
    state.setText(ctl::lblWhoisHome_2, marker.toString());

    GameTable &log = state.eventLog();
    log.setRowCount(1);

    // The flag is tested before every line; following its changes keeps that
    // test to one bool per line.
    bool stop = state.stopRequested();
    const QMetaObject::Connection watch =
        QObject::connect(&state, &WindowState::controlChanged, &state, [&](ControlId id) {
            if (id == kStopControl)
                stop = state.stopRequested();
        });

    QStringView line;
    for (int c = 0; lines.next(line); ++c) {
        if (stop)
            break;
        if (line.startsWith(u'G')) { // markers are rare: test their first letter first
            if (line.startsWith(u"GRIDLOG [END]"))
                break;
            if (line.startsWith(u"GRIDLOG [START]:"))
                continue;
        }
        if (c >= kMaxEventLogRows)
            break;
        if (c == 0) {
            headSideList(state.eventsLeft(), line);
            headSideList(state.eventsRight(), line);
        }
        if (log.rowCount() == c)
            log.appendRow();
        else
            log.setRowCount(c + 1);
        log.pasteLine(c, line);
    }
    QObject::disconnect(watch);
}

int ReadTeamNames(WindowState &state, QStringView liveFeedText)
{
    FetchedLines lines(liveFeedText);
    QStringView name;
    if (!lines.next(name))
        return 0;
    state.setText(ctl::lblTeam_0, teamNameFromFeed(name));
    if (!lines.next(name))
        return 1;
    state.setText(ctl::lblTeam_1, teamNameFromFeed(name));
    return 2;
}

} // namespace amb
