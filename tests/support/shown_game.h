#pragma once
// A Game shown in a window state through the binder, as the viewer has it:
// tests drive the game and read either the game or the controls.
#include "app/game_binder.h"
#include "model/game.h"
#include "model/window_state.h"

namespace amb::test {

// "Live" or a row number, as a test's data table writes a play position.
inline PlayPosition playPosition(QStringView text)
{
    return text == u"Live" ? PlayPosition::atLive() : PlayPosition::at(text.toInt());
}

// The side lists' headers, left and right, as a loaded log sets them.
inline void setSideHeaders(Game &game, const QString &left, const QString &right)
{
    Sides sides = game.sides();
    sides.headers = {left, right};
    game.setSides(sides);
}

struct ShownGame {
    Game game;
    WindowState state;
    GameBinder binder{state};

    ShownGame() { binder.bind(game, false); }
};

} // namespace amb::test
