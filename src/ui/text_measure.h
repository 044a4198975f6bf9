#pragma once
// The measuring font of the column fits: widths of cell texts in twips in the
// font of the left event list, with a cache for the many repeated texts
// (player names, event words, clocks).
#include "model/window_state.h"

#include <functional>

namespace amb {

std::function<double(QStringView)> measuringTextWidth(const WindowState &state);

} // namespace amb
