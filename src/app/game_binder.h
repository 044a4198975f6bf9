#pragma once
// The one place that knows which control of the window shows which part of
// a Game: "Label14(4)" is the period, "txtRunsGiven(i)" the line score's
// cells, the tag of "cmdPlay(0)" the play position. It writes what a change
// names, so an unchanged game changes no control; binding another Game shows
// that one whole.
#include "model/game.h"
#include "model/window_state.h"

#include <QObject>
#include <QPointer>

namespace amb {

class GameBinder : public QObject
{
    Q_OBJECT
public:
    explicit GameBinder(WindowState &state, QObject *parent = nullptr);

    // Shows `game` in the window from now on. `showWhole`: every part is
    // written at once (a switch from another game); otherwise only what
    // changes later (the window already shows the game's starting values).
    void bind(Game &game, bool showWhole = true);
    Game *game() const { return m_game; }

private:
    void show(const GameChange &change);

    WindowState &m_state;
    QPointer<Game> m_game;
    QMetaObject::Connection m_watch;
};

} // namespace amb
