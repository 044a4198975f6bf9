#pragma once
// The feed-health indicator lblFeedHealth on the scoreboard: how long ago the
// last good update of the live feed was and, once polls have failed for two
// update intervals, why. Its tip (also its accessible description) holds the
// full reason and the time of the last good update.
#include "base/clock.h"
#include "feed/transfer.h"

#include <QString>
#include <optional>

namespace amb {

class Game;
class WindowState;

class FeedHealth
{
public:
    // The updates are kept with `game`; the indicator shows them in `state`.
    FeedHealth(Game &game, WindowState &state, Clock &clock);

    // A poll (or a connection run) brought the live feed.
    void goodUpdate();
    // A poll or a connection step failed; `reason` says why ("Connection refused").
    void failedUpdate(const QString &reason);
    // Brings the indicator's text, colour and tip up to the time now.
    void refresh();

    // Why a transfer of the live feed gave no feed: its ResponseInfo, or a
    // word for an answer that came but holds no feed.
    static QString failureReason(const TransferResult &result);
    // "8 s", "1 min 20 s", "2 min", "1 h 5 min".
    static QString duration(Millis elapsed);

private:
    Game &m_game;
    WindowState &m_state;
    Clock &m_clock;
};

} // namespace amb
