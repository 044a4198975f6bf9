#pragma once
// Catching up with a live end that ran ahead. Playback that has reached the
// live end, and that the user has not stepped away from since, follows live.
// When a burst of events leaves it more than kCatchUpThreshold events
// behind, it plays faster until it is live again: the gaps between events,
// the ball's hold and flight and the pause after a missed shot shrink by a
// pace that grows with the distance. The speed the user chose is never
// rewritten; only the times taken from it shrink, and never below a floor,
// so a flight stays a flight.
#include "base/clock.h"

#include <QString>

namespace amb {

// More events behind than this starts a catch-up.
inline constexpr int kCatchUpThreshold = 3;
// The pace grows by this much per event behind, up to kFastestCatchUp.
inline constexpr double kCatchUpPerEvent = 0.25;
inline constexpr double kFastestCatchUp = 8.0;
// When the feed has gained on a catch-up since the event before, the pace
// grows by this factor too.
inline constexpr double kCatchUpGain = 1.25;
// Floors of the shortened times: the step delay of the fastest speed a user
// can choose (a 250 ms flight after a 500 ms hold), and a quarter second
// for the gap between events and the pause after a miss.
inline constexpr double kShortestCatchUpStepDelayMs = 1000;
inline constexpr Millis kShortestCatchUpPause{250};

// The pace `behind` events before the live end: 1 at the live end, then
// 1 + kCatchUpPerEvent per event, at most kFastestCatchUp.
double catchUpPace(int behind);
// `chosen` shortened by `pace`, not below `shortest`; a chosen time already
// shorter than that is kept as it is.
Millis pacedTime(Millis chosen, double pace, Millis shortest);
// The step delay (milliseconds as text) the court paces a shot by: the
// chosen text itself at pace 1, else the chosen delay shortened by `pace`
// down to kShortestCatchUpStepDelayMs, in whole milliseconds.
QString pacedStepDelay(const QString &chosen, double pace);

// Whether a catch-up runs, event by event, and at what pace. It starts when
// playback that follows live is more than kCatchUpThreshold events behind
// and goes on until the live end is on show or the user steps away. The
// pace follows the distance up, never down, and grows further each time
// the feed has gained on it: were it to slow as the distance shrinks, a
// feed that outruns the chosen speed would hold playback some events
// behind for good instead of letting it reach the live end.
class CatchUp
{
public:
    // The pace for the next event on show, `behind` events before the live
    // end; asked once per event.
    double paceFor(int behind, bool followsLive);

private:
    double m_pace = 1.0;
    int m_behind = 0; // at the event before
};

} // namespace amb
