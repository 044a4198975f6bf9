#pragma once
// The two layouts of the player panels and the texts at the foot of the
// court, shared by the playback tick and the transport bar.
#include <QString>

namespace amb {

class Game;
class WindowState;

// Points and fouls beside every name, names narrowed to make room for them.
void applyLivePlayerPanelLayout(WindowState &state);
// Names only, full width, every slot back to "Name"; undoes the live layout.
void applyRecordedPlayerPanelLayout(Game &game, WindowState &state);

} // namespace amb
