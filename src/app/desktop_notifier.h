#pragma once
// Telling the desktop about the big moments of the game followed: a sink
// interface, the desktop notification service over D-Bus, and the watcher
// that turns each good poll's live feed into notifications when they are on.
#include "feed/game_moments.h"
#include "format/live_feed.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace amb {

class NotificationSink
{
public:
    virtual ~NotificationSink() = default;
    virtual void show(const GameMoment &moment) = 0;
};

// The texts of one notification as they go to the service. Team names and
// the clock come from the feed: both texts are bounded, the summary is plain
// text (the protocol never reads markup there), and the body is escaped when
// the service reads it as markup ("body-markup"), so no name can carry a
// tag, a link or a picture, and "A&M" stays valid markup.
struct NotificationText {
    static constexpr qsizetype kMaxSummary = 100;
    static constexpr qsizetype kMaxBody = 300;
    QString summary;
    QString body;
};
NotificationText notificationText(const GameMoment &moment, bool bodyMarkup);

// org.freedesktop.Notifications on a bus (the session bus by default). The
// call is sent without waiting for its answer and without starting a
// service: when nobody answers, nothing is shown and nothing else happens.
// The service's capabilities are asked once, before the first notification:
// the body is sent as markup only to a service that reads it so.
class DesktopNotifier : public QObject, public NotificationSink
{
    Q_OBJECT
public:
    // The session bus, reached only when the first notification is shown,
    // so a program with notifications off never touches D-Bus.
    explicit DesktopNotifier(QObject *parent = nullptr);
    explicit DesktopNotifier(QDBusConnection bus, QObject *parent = nullptr);
    void show(const GameMoment &moment) override;

    int answered() const { return m_answered; }
    int unanswered() const { return m_unanswered; }

signals:
    // The service answered a call (with its notification id) or did not.
    void callFinished(bool answered);

private:
    void notify(const GameMoment &moment);
    void capabilitiesRead(bool answered, bool bodyMarkup);

    std::optional<QDBusConnection> m_bus;
    std::optional<bool> m_bodyMarkup; // known once the service has answered
    bool m_asking = false;
    QList<GameMoment> m_waiting; // shown while the capabilities were asked
    int m_answered = 0;
    int m_unanswered = 0;
};

// Reads the scoreboard of each good poll's feed and shows every new moment
// on the sink while notifications are on (they start off).
class GameNotifications
{
public:
    explicit GameNotifications(NotificationSink &sink)
        : m_sink(sink)
    {
    }
    void setEnabled(bool on) { m_enabled = on; }
    // The summary starts with the two teams (several games are followed).
    void setNamesGame(bool on) { m_namesGame = on; }
    bool isEnabled() const { return m_enabled; }
    void liveFeedRead(const LiveFeed &feed);
    // Another game is followed now.
    void reset() { m_watcher.reset(); }

private:
    NotificationSink &m_sink;
    GameMomentWatcher m_watcher;
    bool m_enabled = false;
    bool m_namesGame = false;
};

} // namespace amb
