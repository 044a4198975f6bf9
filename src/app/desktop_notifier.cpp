#include "app/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace amb {

DesktopNotifier::DesktopNotifier(QObject *parent)
    : QObject(parent)
{
}

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

void DesktopNotifier::show(const GameMoment &moment)
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected()) {
        ++m_unanswered;
        emit callFinished(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // No service answering must not start one.
    call.setAutoStartService(false);
    call << QStringLiteral("Ambrevion") << uint(0) << QStringLiteral("org.ambrevion.Ambrevion")
         << moment.title << moment.body << QStringList() << QVariantMap() << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const bool ok = !w->isError();
        ++(ok ? m_answered : m_unanswered);
        w->deleteLater();
        emit callFinished(ok);
    });
}

void GameNotifications::liveFeedRead(QStringView liveFeed)
{
    const std::optional<ScoreboardSnapshot> now = readScoreboard(liveFeed);
    if (!now)
        return;
    // Followed while off too, so turning them on tells nothing stale.
    const QList<GameMoment> moments = m_watcher.observe(*now);
    if (!m_enabled)
        return;
    for (const GameMoment &m : moments)
        m_sink.show(m);
}

} // namespace amb
