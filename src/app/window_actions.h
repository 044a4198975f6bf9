#pragma once
// What the window forwards from the user: clicks, scroll-bar changes, the
// closing of the window. The viewer implements it; the window only renders
// WindowState and calls these.
#include <QString>

namespace amb {

class WindowActions
{
public:
    virtual ~WindowActions() = default;
    virtual void clickTab(int index) = 0;                 // lblCareerStats(i)
    virtual void hoverTab(int index) = 0;                 // mouse over lblCareerStats(i)
    virtual void clickPlay(int index) = 0;                // cmdPlay(i)
    virtual void clickPlayPicture(int index) = 0;         // Image1(i)
    virtual void changeHScroll(int value) = 0;            // HScroll1, value -1, 0 or 1
    virtual void changeVScroll(int value) = 0;            // VScroll1, value -1, 0 or 1
    virtual void clickCancel() = 0;                       // cmdCancel: Stop / Restart
    virtual void clickTeamCode() = 0;                     // txtCode: the team-code prompt
    virtual void clickUpdates() = 0;                      // cmdUpdates: Updates / Connect
    virtual void clickPrint(int index) = 0;               // cmdPrint(0) Print, cmdPrint(1) Events
    virtual void editPlayByPlay(const QString &text) = 0; // the user edited txtPlaybyPlay
    virtual void resizeWindow(int widthTwips, int heightTwips) = 0;
    virtual void closeWindow() = 0; // Exit, close box, SIGTERM/SIGINT
};

} // namespace amb
