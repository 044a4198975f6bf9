/*
 * Turns a distance from the live end into a speed factor and shortens waiting times by it. CatchUp
 * remembers the factor and distance of the previous event, so each call of paceFor depends on the
 * one before.
 */
#include "playback/catch_up.h"

#include "base/number_rule.h"

#include <algorithm>
#include <cmath>

namespace amb {

double catchUpPace(int behind)
{
    return std::min(1.0 + kCatchUpPerEvent * std::max(behind, 0), kFastestCatchUp);
}

Millis pacedTime(Millis chosen, double pace, Millis shortest)
{
    if (pace <= 1.0 || chosen <= shortest)
        return chosen;
    const auto shortened = Millis(std::llround(double(chosen.count()) / pace));
    return std::max(shortened, shortest);
}

QString pacedStepDelay(const QString &chosen, double pace)
{
    const double delay = leadingNumber(chosen);
    if (pace <= 1.0 || delay <= kShortestCatchUpStepDelayMs)
        return chosen;
    const double shortened = std::max(delay / pace, kShortestCatchUpStepDelayMs);
    return QString::number(std::llround(shortened));
}

double CatchUp::paceFor(int behind, bool followsLive)
{
    if (!followsLive || behind <= 0) {
        m_pace = 1.0;
    } else if (m_pace > 1.0 || behind > kCatchUpThreshold) {
        const bool feedGained = m_pace > 1.0 && behind >= m_behind;
        // Five behind starts at 1 + 0.25 * 5 = 2.25; still five behind at the next event, it
        // becomes 2.25 * 1.25 = 2.8125.
        m_pace = std::max(m_pace, catchUpPace(behind)) * (feedGained ? kCatchUpGain : 1.0);
        m_pace = std::min(m_pace, kFastestCatchUp);
    }
    m_behind = behind;
    return m_pace;
}

} // namespace amb
