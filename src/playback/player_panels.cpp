/*
 * Switches the player panels between two layouts by writing control positions, widths and
 * visibility into the window state. The live layout touches that state alone, while the recorded
 * one also resets every player name on the game's board. Applying either one again gives the same
 * result, since neither moves the one control whose position is read back.
 */
#include "playback/player_panels.h"

#include "model/game.h"
#include "model/window_state.h"

namespace amb {

namespace {
constexpr int kLiveNameLeft = 1140;
constexpr int kLiveNameWidth = 3600;
constexpr int kRecordedNameWidth = 4680;
} // namespace

void applyLivePlayerPanelLayout(WindowState &state)
{
    for (int i = 0; i < 10; ++i) {
        state.setVisible(ctl::lblPts(i), true);
        state.setVisible(ctl::lblFoul(i), true);
    }
    for (int h : {1, 4, 5, 6})
        state.setVisible(ctl::Label1(h), true);
    for (int i = 1; i <= 5; ++i) {
        state.setLeft(ctl::lblName(i), kLiveNameLeft);
        state.setWidth(ctl::lblName(i), kLiveNameWidth);
    }
    // Names 6 to 10 keep their left edge in both layouts, so only their width changes.
    for (int i = 6; i <= 10; ++i)
        state.setWidth(ctl::lblName(i), kLiveNameWidth);
    state.setLeft(ctl::Label1_2, kLiveNameLeft);
    state.setWidth(ctl::Label1_2, kLiveNameWidth);
    state.setWidth(ctl::Label1_3, kLiveNameWidth);
}

void applyRecordedPlayerPanelLayout(Game &game, WindowState &state)
{
    const QString nameText = QStringLiteral("Name");
    // The names start where the points header stands in the live layout.
    const int left = state.get(ctl::Label1_6).left;
    // The board is edited as a copy and set once, so its other values go back unchanged with the
    // new names.
    Scoreboard board = game.board();
    for (int i = 1; i <= 5; ++i) {
        state.setLeft(ctl::lblName(i), left);
        state.setWidth(ctl::lblName(i), kRecordedNameWidth);
        state.setWidth(ctl::lblName(i + 5), kRecordedNameWidth);
    }
    for (CourtPlayer &player : board.players)
        player.name = nameText;
    game.setBoard(board);
    state.setLeft(ctl::Label1_2, left);
    state.setWidth(ctl::Label1_2, kRecordedNameWidth);
    state.setWidth(ctl::Label1_3, kRecordedNameWidth);
    for (int h : {1, 4, 5, 6})
        state.setVisible(ctl::Label1(h), false);
}

} // namespace amb
