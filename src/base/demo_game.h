#pragma once
// The team code the bundled demo recording is published under: the viewer's
// default code and the built-in server's default.

namespace amb {

inline constexpr char kDemoTeamCode[] = "20191108100410";

} // namespace amb
