#pragma once
// The transport bar under the court: play and pause, Go to Live, the step
// buttons, Go to Top, Speed, and the delay spinners HScroll1 and VScroll1.
#include <QString>

namespace amb {

class Game;
class WindowState;

class Transport
{
public:
    enum Button {
        Play = 0,
        Pause = 1,
        GoToLive = 2,
        StepBack = 3,
        StepForward = 4,
        GoToTop = 5,
        Speed = 6
    };

    Transport(Game &game, WindowState &state);

    // Click of cmdPlay(index), index 0..6; other indexes do nothing.
    void click(int index);
    // Click of Image1(index): the play picture (0) plays, the pause picture (1) pauses.
    void clickPicture(int index) { click(index); }
    // What Stop (cmdCancel) does to playback: paused, Timer2 off, and the
    // position held where it stands, so a tick waiting on a shot does not
    // move it on.
    void stop();

    // Change of HScroll1 with its value -1, 0 or 1: the right arrow adds a
    // second of delay, the left one takes one away (never below 1). The
    // spinner springs back to 0 by itself; that second change is run here
    // (it recomputes StepDelay), so the window resets its scroll bar without
    // forwarding the change again (forwarding it is harmless).
    void changeHScroll(int value);
    // Change of VScroll1 on the Games/Settings panel: the same delay with the
    // arrows the other way round (-1, the upper arrow, adds a second).
    void changeVScroll(int value);

    // Shows event row `row` (kept inside rows 1..N) as a step does, with the
    // event's player and text over the court.
    void goTo(int row);

    // "Speed: 1" for 10000 ms ... "Speed: 10" for 1000 ms, "Speed:-3" for 14000 ms.
    static QString speedCaption(double stepDelayMs);

private:
    void playing(bool on);
    // Moves the event log's current row by `delta`, kept inside rows 1..N.
    void step(int delta);
    void showEventNumber();
    void stepSeconds(int delta);
    void courtTextsFromCurrentRow();
    // The window as of event row `target` (kept inside 1..N), playback going on from it.
    void showRow(int target);

    Game &m_game;
    WindowState &m_state;
};

} // namespace amb
