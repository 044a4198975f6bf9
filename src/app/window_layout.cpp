#include "app/window_layout.h"

namespace amb {

namespace {
const QString kPhoto = QStringLiteral("Photo");
const QString kImage2 = QStringLiteral("Image2");
const QString kExit = QStringLiteral("Command1");
const QString kPrint = QStringLiteral("cmdPrint(0)");
const QString kUpdates = QStringLiteral("cmdUpdates");
const QString kVersion = QStringLiteral("lblVersion");
const QString kTransport = QStringLiteral("Picture1");
const QString kStatus = QStringLiteral("lblStatus");
const QString kStatHome = QStringLiteral("StatGrid(0)");
const QString kStatVisitor = QStringLiteral("StatGrid(1)");
const QString kPlayByPlay = QStringLiteral("txtPlaybyPlay");
const QString kBoxScore = QStringLiteral("txtBoxScore");
const QString kFrame = QStringLiteral("shpTab");
const QString kGap = QStringLiteral("pctTabLine");

// A height that would be negative keeps the previous one.
bool setHeightIfValid(WindowState &state, const QString &name, int twips)
{
    if (twips < 0)
        return false;
    state.setHeight(name, twips);
    return true;
}
} // namespace

QString tabName(int index)
{
    return QStringLiteral("lblCareerStats(%1)").arg(index);
}

QString panelName(int index)
{
    return QStringLiteral("pctOptions(%1)").arg(index);
}

bool selectTab(WindowState &state, int index)
{
    if (index < 0 || index >= kTabCount)
        return false;
    for (int i = 0; i < kTabCount; ++i) {
        state.setVisible(panelName(i), false);
        state.setBold(tabName(i), false);
    }
    state.setVisible(panelName(index), true);
    state.setBold(tabName(index), true);

    const Control &tab = state.get(tabName(index));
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
        state.setUnderline(tabName(i), i == index);
}

void resizeWindow(WindowState &state, int heightTwips)
{
    const int h = heightTwips;

    const int photoTop = h - state.get(kPhoto).height - 500;
    state.setTop(kPhoto, photoTop);
    state.setTop(kImage2, photoTop + 50);

    const int exitTop = h - state.get(kExit).height - 500;
    state.setTop(kExit, exitTop);
    const int printTop = exitTop - state.get(kPrint).height - 25;
    state.setTop(kPrint, printTop);
    const int updatesTop = printTop - state.get(kUpdates).height - 25;
    state.setTop(kUpdates, updatesTop);
    state.setTop(kVersion, updatesTop - state.get(kVersion).height - 10);

    const Control &bar = state.get(kTransport);
    const int panelHeight = h - bar.top - bar.height - state.get(kPhoto).height - 680;
    for (int i = 0; i < kTabCount; ++i)
        setHeightIfValid(state, panelName(i), panelHeight);

    // The steps below work from the panel height now in place, which is the
    // previous one when the new one was refused.
    const int panel = state.get(panelName(0)).height;
    state.setTop(kStatus, panel - state.get(kStatus).height + 30);
    setHeightIfValid(state, kStatHome, panel - 50);
    setHeightIfValid(state, kStatVisitor, state.get(kStatHome).height);
    const int textHeight = state.get(kStatVisitor).height - 50;
    setHeightIfValid(state, kPlayByPlay, textHeight);
    setHeightIfValid(state, kBoxScore, textHeight);
}

} // namespace amb
