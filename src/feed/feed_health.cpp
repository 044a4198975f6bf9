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
    m_game.setFeedUpdates({m_clock.now(), m_clock.wallTime(), QString()});
    refresh();
}

void FeedHealth::failedUpdate(const QString &reason)
{
    FeedUpdates updates = m_game.feedUpdates();
    updates.lastFailure = reason;
    m_game.setFeedUpdates(updates);
    refresh();
}

QString FeedHealth::failureReason(const TransferResult &result)
{
    const QString text = result.text();
    if (result.succeeded && isHtmlPage(text))
        return QStringLiteral("Live Data Not Found");
    if (!result.info.isEmpty())
        return result.info;
    return QStringLiteral("Unable to connect to the Internet");
}

QString FeedHealth::duration(Millis elapsed)
{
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
    const qint64 rest = minutes % 60;
    return QString::number(minutes / 60) + QStringLiteral(" h")
           + (rest ? QStringLiteral(" ") + QString::number(rest) + QStringLiteral(" min")
                   : QString());
}

void FeedHealth::refresh()
{
    constexpr ControlId id = ctl::lblFeedHealth;
    const FeedUpdates &updates = m_game.feedUpdates();
    const std::optional<Millis> &lastGood = updates.lastGood;
    const QString &failure = updates.lastFailure;
    if (!lastGood && failure.isEmpty()) {
        m_state.setVisible(id, false);
        return;
    }
    // Two update intervals without a good poll: something is wrong.
    const double rate = leadingNumber(m_state.updateRate());
    const Millis interval(qint64(rate >= 1 && rate <= 32767 ? rate : kDefaultUpdateSeconds) * 1000);
    const bool everGood = lastGood.has_value();
    const Millis age = everGood ? m_clock.now() - lastGood.value() : Millis(0);
    const bool warning = !everGood || age >= 2 * interval;
    // While the user has stopped the polls, that is why nothing comes.
    const QString reason = m_game.stopRequested() ? QStringLiteral("Stopped") : failure;
    const QString because =
        reason.isEmpty() ? QString() : QStringLiteral(" ") + kDash + QStringLiteral(" ") + reason;

    QString text;
    if (!everGood)
        text = QStringLiteral("No update yet") + because;
    else if (warning)
        text = QStringLiteral("No update for ") + duration(age) + because;
    else if (m_game.isOver() && m_game.atLiveEnd())
        // Nothing more is to come: a text that stands still, so a finished
        // game on show repaints nothing while the polls keep coming.
        text = QStringLiteral("Final score in");
    else
        text = QStringLiteral("Updated ") + duration(age) + QStringLiteral(" ago");

    QString tip = everGood ? QStringLiteral("Last good update of the live feed at ")
                                 + updates.lastGoodWallTime.toString(QStringLiteral("HH:mm:ss"))
                           : QStringLiteral("No good update of the live feed yet");
    if (!failure.isEmpty())
        tip += QStringLiteral("\nLast poll failed: ") + failure;

    m_state.setText(id, text);
    m_state.setFore(id, warning ? kFeedWarningColor : kFeedHealthyColor);
    m_state.setTip(id, tip);
    m_state.setVisible(id, true);
}

} // namespace amb
