#pragma once
// The team code the bundled demo recording is published under: the viewer's
// default code and the built-in server's default.

namespace amb {

inline constexpr char kDemoTeamCode[] = "20191108100410";
// The demo follows the same recording under two more codes, started later.
inline constexpr char kDemoSecondCode[] = "20191108100420";
inline constexpr char kDemoThirdCode[] = "20191108100430";

} // namespace amb
