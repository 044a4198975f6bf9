/*
 * Keeps one label that tells how fresh the live feed is. Each poll's outcome goes into the game's
 * feed updates, and refresh() then derives a Reading from that record and the clock and sets the
 * label's text, colour, tip and visibility. The text ages even when no poll ends, so
 * untilNextChange() gives the time after which refresh() is due again.
 */
#include "feed/feed_health.h"

#include "base/number_rule.h"
#include "format/feed_format.h"
#include "model/game.h"
#include "model/window_state.h"

namespace amb {

namespace {
constexpr QChar kDash(0x2014);
constexpr int kDefaultUpdateSeconds = 10;
} // namespace

FeedHealth::FeedHealth(Game &game, WindowState &state, Clock &clock)
    : m_game(game)
    , m_state(state)
    , m_clock(clock)
{
}

void FeedHealth::goodUpdate()
{
    // Replaces the whole record, so the empty string clears an earlier failure. Ages are reckoned
    // from now(); the wall time serves the tip.
    m_game.setFeedUpdates({m_clock.now(), m_clock.wallTime(), QString()});
    refresh();
}

void FeedHealth::failedUpdate(const QString &reason)
{
    // Changes a copy of the record to keep the last good time: the age must grow through failures
    // to reach the warning.
    FeedUpdates updates = m_game.feedUpdates();
    updates.lastFailure = reason;
    m_game.setFeedUpdates(updates);
    refresh();
}

QString FeedHealth::failureReason(const TransferResult &result)
{
    const QString text = result.text();
    // A web page in place of the feed is a failure although the transfer succeeded.
    if (result.succeeded && isHtmlPage(text))
        return QStringLiteral("Live Data Not Found");
    if (!result.info.isEmpty())
        return result.info;
    return QStringLiteral("Unable to connect to the Internet");
}

QString FeedHealth::duration(Millis elapsed)
{
    // Rounds down, and a negative age counts as 0: 59,999 ms gives "59 s", 60,000 ms "1 min".
    const qint64 seconds = std::max<qint64>(0, elapsed.count() / 1000);
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral(" s");
    const qint64 minutes = seconds / 60;
    if (minutes < 60) {
        const qint64 rest = seconds % 60;
        return QString::number(minutes) + QStringLiteral(" min")
               + (rest ? QStringLiteral(" ") + QString::number(rest) + QStringLiteral(" s")
                       : QString());
    }
    // From one hour on the seconds are dropped: 3,725 s gives "1 h 2 min".
    const qint64 rest = minutes % 60;
    return QString::number(minutes / 60) + QStringLiteral(" h")
           + (rest ? QStringLiteral(" ") + QString::number(rest) + QStringLiteral(" min")
                   : QString());
}

FeedHealth::Reading FeedHealth::read() const
{
    const FeedUpdates &updates = m_game.feedUpdates();
    Reading reading;
    if (!updates.lastGood && updates.lastFailure.isEmpty())
        return reading;
    // Two update intervals without a good poll: something is wrong.
    const double rate = leadingNumber(m_state.updateRate());
    // The fraction is cut before scaling, so a rate of 2.5 gives 2,000 ms. A rate outside 1 to
    // 32767 gives 10 s.
    reading.interval =
        Millis(qint64(rate >= 1 && rate <= 32767 ? rate : kDefaultUpdateSeconds) * 1000);
    if (!updates.lastGood) {
        reading.shows = Shows::NoUpdateYet;
        return reading;
    }
    reading.age = m_clock.now() - updates.lastGood.value();
    // Tested before the final score, so a finished game turns stale too: at a 10 s interval, from
    // 20,000 ms on.
    if (reading.age >= 2 * reading.interval)
        reading.shows = Shows::NoUpdateFor;
    else if (m_game.isOver() && m_game.atLiveEnd())
        reading.shows = Shows::FinalScoreIn;
    else
        reading.shows = Shows::UpdatedAgo;
    return reading;
}

std::optional<Millis> FeedHealth::untilNextChange() const
{
    const Reading reading = read();
    switch (reading.shows) {
    case Shows::Nothing:
    case Shows::NoUpdateYet:
        return std::nullopt;
    case Shows::FinalScoreIn:
        // Above zero, since read() reports this state only below two intervals.
        return 2 * reading.interval - reading.age;
    case Shows::NoUpdateFor:
    case Shows::UpdatedAgo:
        break;
    }
    // Time to the next full second: an age of 12,300 ms gives 700, an exact second 1,000, so the
    // wait is never zero.
    return Millis(1000 - std::max<qint64>(0, reading.age.count()) % 1000);
}

void FeedHealth::refresh()
{
    if (!m_shown)
        return;
    constexpr ControlId id = ctl::lblFeedHealth;
    const FeedUpdates &updates = m_game.feedUpdates();
    const QString &failure = updates.lastFailure;
    const Reading reading = read();
    if (reading.shows == Shows::Nothing) {
        m_state.setVisible(id, false);
        return;
    }
    const bool everGood = reading.shows != Shows::NoUpdateYet;
    const bool warning = !everGood || reading.shows == Shows::NoUpdateFor;
    // While the user has stopped the polls, that is why nothing comes.
    const QString reason = m_game.stopRequested() ? QStringLiteral("Stopped") : failure;
    // The dash comes only with a reason. "Stopped" hides the failure here, but the tip still names
    // it.
    const QString because =
        reason.isEmpty() ? QString() : QStringLiteral(" ") + kDash + QStringLiteral(" ") + reason;

    QString text;
    switch (reading.shows) {
    case Shows::Nothing:
    case Shows::NoUpdateYet:
        text = QStringLiteral("No update yet") + because;
        break;
    case Shows::NoUpdateFor:
        text = QStringLiteral("No update for ") + duration(reading.age) + because;
        break;
    case Shows::FinalScoreIn:
        // Nothing more is to come: a text that stands still, so a finished
        // game on show repaints nothing while the polls keep coming.
        text = QStringLiteral("Final score in");
        break;
    case Shows::UpdatedAgo:
        text = QStringLiteral("Updated ") + duration(reading.age) + QStringLiteral(" ago");
        break;
    }

    QString tip =
        everGood ? QStringLiteral("Last good update of the live feed at ")
                       + updates.lastGoodWallTime.toLocalTime().toString(QStringLiteral("HH:mm:ss"))
                 : QStringLiteral("No good update of the live feed yet");
    if (!failure.isEmpty())
        tip += QStringLiteral("\nLast poll failed: ") + failure;

    m_state.setText(id, text);
    m_state.setFore(id, warning ? kFeedWarningColor : kFeedHealthyColor);
    m_state.setTip(id, tip);
    m_state.setVisible(id, true);
}

} // namespace amb
