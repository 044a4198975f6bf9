/*
 * Works out positions, sizes and marks and writes them into a WindowState, in twips. Both the tab
 * selection and the resize read back values they have just written, so the order of their steps
 * matters. A tab's caption gives the frame its place, and the frame gives the gap its own. On a
 * resize, the bottom band is stacked upwards from the lower edge, then the panel height is set and
 * the tables and texts inside take theirs from it.
 */
#include "app/window_layout.h"

namespace amb {

namespace {
constexpr ControlId kPhoto = ctl::Photo;
constexpr ControlId kImage2 = ctl::Image2;
constexpr ControlId kExit = ctl::Command1;
constexpr ControlId kPrint = ctl::cmdPrint_0;
constexpr ControlId kUpdates = ctl::cmdUpdates;
constexpr ControlId kVersion = ctl::lblVersion;
constexpr ControlId kTransport = ctl::Picture1;
constexpr ControlId kStatus = ctl::lblStatus;
constexpr ControlId kStatHome = ctl::StatGrid_0;
constexpr ControlId kStatVisitor = ctl::StatGrid_1;
constexpr ControlId kPlayByPlay = ctl::txtPlaybyPlay;
constexpr ControlId kBoxScore = ctl::txtBoxScore;
constexpr ControlId kFrame = ctl::shpTab;
constexpr ControlId kGap = ctl::pctTabLine;

// A height that would be negative keeps the previous one.
bool setHeightIfValid(WindowState &state, ControlId id, int twips)
{
    // Zero is accepted; only a negative height is refused.
    if (twips < 0)
        return false;
    state.setHeight(id, twips);
    return true;
}
} // namespace

bool selectTab(WindowState &state, int index)
{
    if (index < 0 || index >= kTabCount)
        return false;
    for (int i = 0; i < kTabCount; ++i) {
        state.setVisible(ctl::pctOptions(i), false);
        state.setBold(ctl::lblCareerStats(i), false);
    }
    state.setVisible(ctl::pctOptions(index), true);
    state.setBold(ctl::lblCareerStats(index), true);

    // The frame reaches 10 twips left of the caption and 20 past its right end. A caption at left
    // 100, width 1000 gives a frame at 90, width 1030, and the gap below then gets left 100, width
    // 1000, the caption's own span.
    const Control &tab = state.get(ctl::lblCareerStats(index));
    state.setLeft(kFrame, tab.left - 10);
    state.setWidth(kFrame, tab.width + 30);

    const Control &frame = state.get(kFrame);
    state.setLeft(kGap, frame.left + 10);
    state.setWidth(kGap, frame.width - 30);
    state.setHeight(kGap, 30);
    state.setTop(kGap, 305);
    state.setVisible(kGap, true);
    return index == 4;
}

void hoverTab(WindowState &state, int index)
{
    if (index < 0 || index >= kTabCount)
        return;
    for (int i = 0; i < kTabCount; ++i)
        state.setUnderline(ctl::lblCareerStats(i), i == index);
}

void resizeWindow(WindowState &state, int heightTwips, int bottomTwips)
{
    const int h = heightTwips - bottomTwips;

    const int photoTop = h - state.get(kPhoto).height - 500;
    state.setTop(kPhoto, photoTop);
    state.setTop(kImage2, photoTop + 50);

    // Each control of this column is placed from the top of the one below it, so the order runs
    // from the bottom up.
    const int exitTop = h - state.get(kExit).height - 500;
    state.setTop(kExit, exitTop);
    const int printTop = exitTop - state.get(kPrint).height - 25;
    state.setTop(kPrint, printTop);
    const int updatesTop = printTop - state.get(kUpdates).height - 25;
    state.setTop(kUpdates, updatesTop);
    state.setTop(kVersion, updatesTop - state.get(kVersion).height - 10);

    const Control &bar = state.get(kTransport);
    // The 680 is the 500 kept under the photo plus 180 of spare room. With h 8000, a bar ending at
    // 900 and a photo 1000 high, the panels get 5420.
    const int panelHeight = h - bar.top - bar.height - state.get(kPhoto).height - 680;
    for (int i = 0; i < kTabCount; ++i)
        setHeightIfValid(state, ctl::pctOptions(i), panelHeight);

    // The steps below work from the panel height now in place, which is the
    // previous one when the new one was refused.
    const int panel = state.get(ctl::pctOptions(0)).height;
    state.setTop(kStatus, panel - state.get(kStatus).height + 30);
    // A panel of 5420 gives tables of 5370 and texts of 5320. Below 50 the first table keeps its
    // old height, and the heights after it follow that kept value.
    setHeightIfValid(state, kStatHome, panel - 50);
    setHeightIfValid(state, kStatVisitor, state.get(kStatHome).height);
    const int textHeight = state.get(kStatVisitor).height - 50;
    setHeightIfValid(state, kPlayByPlay, textHeight);
    setHeightIfValid(state, kBoxScore, textHeight);
}

} // namespace amb
