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
    // Brings the indicator's text, colour and tip up to the time now. Not
    // while its game is off show: the updates are kept, and the indicator
    // is brought up to date when the game is shown again.
    void refresh();
    void setShown(bool shown) { m_shown = shown; }
    // How long the indicator's text stays as it is now unless an update
    // comes or the game moves: a second while it counts the seconds, until
    // the warning while it stands still ("Final score in"), none when only
    // an update can change it.
    std::optional<Millis> untilNextChange() const;

    // Why a transfer of the live feed gave no feed: its ResponseInfo, or a
    // word for an answer that came but holds no feed.
    static QString failureReason(const TransferResult &result);
    // "8 s", "1 min 20 s", "2 min", "1 h 5 min".
    static QString duration(Millis elapsed);

private:
    enum class Shows { Nothing, NoUpdateYet, NoUpdateFor, FinalScoreIn, UpdatedAgo };
    struct Reading {
        Shows shows = Shows::Nothing;
        Millis age{0};
        Millis interval{0};
    };
    Reading read() const;

    Game &m_game;
    WindowState &m_state;
    Clock &m_clock;
    bool m_shown = true;
};

} // namespace amb
