#include "app/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <utility>

using namespace Qt::StringLiterals;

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

namespace {

// Plain text of at most `max` characters: control characters become spaces,
// and a longer text ends in an ellipsis, never in half a character.
QString boundedPlain(const QString &text, qsizetype max)
{
    QString plain = text;
    for (QChar &c : plain) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    if (plain.size() <= max)
        return plain;
    qsizetype keep = max - 1;
    if (keep > 0 && plain.at(keep - 1).isHighSurrogate())
        --keep;
    return plain.left(keep) + QChar(0x2026);
}

constexpr int kWaitingMax = 16; // moments held while the capabilities are asked

QDBusMessage serviceCall(const QString &method)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                       QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), method);
    // No service answering must not start one.
    call.setAutoStartService(false);
    return call;
}

} // namespace

NotificationText notificationText(const GameMoment &moment, bool bodyMarkup)
{
    NotificationText text;
    text.summary = boundedPlain(moment.title, NotificationText::kMaxSummary);
    text.body = boundedPlain(moment.body, NotificationText::kMaxBody);
    if (bodyMarkup)
        text.body = text.body.toHtmlEscaped();
    return text;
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
    if (m_bodyMarkup) {
        notify(moment);
        return;
    }
    if (m_waiting.size() < kWaitingMax)
        m_waiting.append(moment);
    if (m_asking)
        return;
    m_asking = true;
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus->asyncCall(serviceCall(u"GetCapabilities"_s)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        capabilitiesRead(!reply.isError(),
                         !reply.isError() && reply.value().contains(u"body-markup"_s));
    });
}

void DesktopNotifier::capabilitiesRead(bool answered, bool bodyMarkup)
{
    m_asking = false;
    // Without an answer nothing is known: this time the body goes as plain
    // text, and the next notification asks again.
    if (answered)
        m_bodyMarkup = bodyMarkup;
    for (const GameMoment &moment : std::exchange(m_waiting, {}))
        notify(moment);
}

void DesktopNotifier::notify(const GameMoment &moment)
{
    const NotificationText text = notificationText(moment, m_bodyMarkup.value_or(false));
    QDBusMessage call = serviceCall(u"Notify"_s);
    call << QStringLiteral("Ambrevion") << uint(0) << QStringLiteral("org.ambrevion.Ambrevion")
         << text.summary << text.body << QStringList() << QVariantMap() << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const bool ok = !w->isError();
        ++(ok ? m_answered : m_unanswered);
        w->deleteLater();
        emit callFinished(ok);
    });
}

void GameNotifications::liveFeedRead(const LiveFeed &feed)
{
    const std::optional<ScoreboardSnapshot> now = feed.scoreboard();
    if (!now)
        return;
    // Followed while off too, so turning them on tells nothing stale.
    const QList<GameMoment> moments = m_watcher.observe(*now, feed.afterBoard.events.entries);
    if (!m_enabled)
        return;
    for (GameMoment m : moments) {
        // Among several games the summary says which one.
        if (m_namesGame)
            m.title = QStringLiteral("%1 v %2: %3").arg(now->firstTeam, now->secondTeam, m.title);
        m_sink.show(m);
    }
}

} // namespace amb
