// Notifications of the big moments: a scripted sequence of live feeds through
// a fake sink, then the desktop notifier against a real session bus.
#include "app/desktop_notifier.h"
#include "app/viewer.h"
#include "feed/feed_poller.h"
#include "format/recording.h"
#include "support/fake_clock.h"
#include "support/fakes.h"
#include "support/test_util.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

namespace {
// A poll's feed as the notifications are told it: read once.
void tell(GameNotifications &notifications, const QString &feed)
{
    notifications.liveFeedRead(parseLiveFeed(feed));
}

// A live feed whose scoreboard reads the given scores, clock and period.
QString feed(int period, const QString &clock, int first, int second,
             const QString &firstTeam = u"Fort Wayne Mad Ants"_s,
             const QString &secondTeam = u"Lakeland Magic"_s)
{
    QStringList lines(44, u"0"_s);
    lines[0] = firstTeam;
    lines[1] = secondTeam;
    lines[2] = QString::number(first);
    lines[3] = QString::number(second);
    lines[38] = clock;
    lines[43] = QString::number(period);
    lines << u"GRIDLOG [START]: 0"_s << u"GRIDLOG [END]"_s;
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

struct FakeSink : NotificationSink {
    QStringList shown; // "title | body"
    void show(const GameMoment &m) override { shown.append(m.title + u" | "_s + m.body); }
};

struct Step {
    int period;
    const char *clock;
    int first;
    int second;
    QStringList told;
};

// A game from tip-off to the end of overtime, with the polls a viewer sees:
// repeats, a skipped zero clock, a lead change too early to tell, late lead
// changes, a tie at the end of the fourth period.
QList<Step> script()
{
    const QString fw = u"Fort Wayne Mad Ants"_s;
    const QString lm = u"Lakeland Magic"_s;
    const auto score = [&](int a, int b) {
        return u"%1 %2, %3 %4"_s.arg(fw).arg(a).arg(lm).arg(b);
    };
    return {
        {1, "12:00", 0, 0, {}},
        {1, "0:00", 20, 18, {u"End of period 1 | "_s + score(20, 18)}},
        {1, "0:00", 20, 18, {}}, // the same feed again
        {2, "12:00", 20, 18, {}},
        {2, "1:10", 40, 41, {}}, // a lead change, but not late in the game
        {3, "11:00", 45, 41, {u"End of period 2 | "_s + score(40, 41)}}, // zero clock missed
        {4,
         "1:59",
         80,
         81,
         {u"End of period 3 | "_s + score(45, 41),
          u"Lakeland Magic take the lead | "_s + score(80, 81) + u", 1:59 left in period 4"_s}},
        {4, "1:30", 80, 81, {}},
        {4, "0:45", 82, 82, {}}, // a tie leads nobody
        {4,
         "0:30",
         84,
         82,
         {u"Fort Wayne Mad Ants take the lead | "_s + score(84, 82)
          + u", 0:30 left in period 4"_s}},
        {4, "0:00", 84, 84, {u"End of period 4 | "_s + score(84, 84)}}, // tied: overtime
        {5, "5:00", 84, 84, {}},
        {5,
         "1:00",
         84,
         86,
         {u"Lakeland Magic take the lead | "_s + score(84, 86) + u", 1:00 left in overtime"_s}},
        {5, "0.4", 84, 86, {}}, // tenths left: not over yet
        {5, "0:00", 84, 86, {u"Final score | "_s + score(84, 86)}},
        {5, "0:00", 84, 86, {}},
    };
}

// A private session bus: dbus-daemon started by the caller's process, its
// address, or why there is none.
struct SessionBus {
    QProcess process;
    QString address;
    QString missing;

    SessionBus()
    {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty()) {
            missing = u"dbus-daemon is not installed: no session bus for this test"_s;
            return;
        }
        process.start(daemon, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!process.waitForStarted(10000)) {
            missing = u"dbus-daemon --session did not start: no session bus for this test"_s;
            return;
        }
        for (int i = 0;
             i < 100 && !process.canReadLine() && process.state() != QProcess::NotRunning; ++i)
            process.waitForReadyRead(100);
        address = QString::fromLocal8Bit(process.readLine()).trimmed();
        if (address.isEmpty())
            missing = u"dbus-daemon --session gave no address: "_s
                      + QString::fromLocal8Bit(process.readAllStandardError());
    }
    ~SessionBus()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        process.waitForFinished(10000);
    }
};

} // namespace

class Listener : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList calls; // "app | summary | body"
    QStringList capabilities{u"body"_s};
public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &app, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints,
                int timeout)
    {
        Q_UNUSED(replacesId)
        Q_UNUSED(icon)
        Q_UNUSED(actions)
        Q_UNUSED(hints)
        Q_UNUSED(timeout)
        calls.append(app + u" | "_s + summary + u" | "_s + body);
        return uint(calls.size());
    }
};

class TestNotifications : public QObject
{
    Q_OBJECT
private slots:
    // Over the demo recording, polled at several paces (every publication,
    // or every n-th, so that a period's last feeds are missed): each period's
    // end is told with the score of that period's last event row.
    void periodEndsCarryTheLastRowsScore_data()
    {
        QTest::addColumn<int>("stride");
        for (int stride : {1, 3, 6, 9})
            QTest::addRow("every %d", stride) << stride;
    }
    void periodEndsCarryTheLastRowsScore()
    {
        QFETCH(int, stride);
        Recording demo;
        QVERIFY(demo.load(QFileInfo(test::demoGameLogPath()).path()));
        QFile log(test::demoGameLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The independent pass: the last row of each period, in the log.
        QMap<int, QString> lastScore;
        const QList<QByteArray> rows = log.readAll().split('\n');
        for (qsizetype i = 2; i < rows.size(); ++i) {
            const QList<QByteArray> cells = rows[i].trimmed().split('\t');
            if (cells.size() > 8 && cells[5].toInt() > 0)
                lastScore[cells[5].toInt()] =
                    u"%1, %2"_s.arg(QString::fromLatin1(cells[7]), QString::fromLatin1(cells[8]));
        }
        QCOMPARE(lastScore.size(), 4);

        FakeSink sink;
        GameNotifications notifications(sink);
        notifications.setEnabled(true);
        const QList<Publication> &published = demo.publications();
        for (qsizetype i = 0; i < published.size(); i += stride)
            tell(notifications, QString::fromLatin1(published[i].liveFeed));
        tell(notifications, QString::fromLatin1(published.last().liveFeed));
        QStringList expected;
        const QString first = demo.homeTeam(), second = demo.visitorTeam();
        for (auto it = lastScore.cbegin(); it != lastScore.cend(); ++it) {
            const QStringList scores = it.value().split(u", "_s);
            const QString line = u"%1 %2, %3 %4"_s.arg(first, scores[0], second, scores[1]);
            expected << (it.key() < 4 ? u"End of period %1 | "_s.arg(it.key()) + line
                                      : u"Final score | "_s + line);
        }
        QCOMPARE(sink.shown.filter(QRegularExpression(u"^(End|Final)"_s)), expected);
    }

    void scriptedGame()
    {
        FakeSink sink;
        GameNotifications notifications(sink);
        notifications.setEnabled(true);
        int n = 0;
        for (const Step &step : script()) {
            sink.shown.clear();
            tell(notifications,
                 feed(step.period, QString::fromLatin1(step.clock), step.first, step.second));
            QVERIFY2(sink.shown == step.told,
                     qPrintable(u"poll %1: %2"_s.arg(n).arg(sink.shown.join(u"; "_s))));
            ++n;
        }
    }

    // Off by default; turned on late it tells only what happens from then on.
    void offByDefaultAndNothingStale()
    {
        FakeSink sink;
        GameNotifications notifications(sink);
        QVERIFY(!notifications.isEnabled());
        const QList<Step> steps = script();
        for (int i = 0; i < 11; ++i)
            tell(notifications, feed(steps[i].period, QString::fromLatin1(steps[i].clock),
                                     steps[i].first, steps[i].second));
        QVERIFY(sink.shown.isEmpty());
        notifications.setEnabled(true);
        tell(notifications, feed(4, u"0:00"_s, 84, 84)); // told while off
        QVERIFY(sink.shown.isEmpty());
        tell(notifications, feed(5, u"0:00"_s, 84, 86));
        QCOMPARE(sink.shown.size(), 2);
        QVERIFY(sink.shown.at(0).startsWith(u"Lakeland Magic take the lead"_s));
        QVERIFY(sink.shown.at(1).startsWith(u"Final score"_s));
    }

    // The viewer's polls against the demo game: a good poll tells, a failed
    // poll tells nothing, the same moment polled again is not told twice.
    void fromTheViewersGoodPolls()
    {
        test::FakeClock clock;
        std::unique_ptr<test::FaultyWebcastServer> server = test::startServer(QString(), clock);
        QVERIFY(server->isListening());
        server->setReplayTime(600); // the end of the second period
        QTemporaryDir dir;
        Settings settings;
        settings.serverBaseUrl = server->baseUrl();
        settings.workDir = dir.path();
        test::ScriptedDialogs dialogs;
        Viewer viewer(settings, dialogs, clock);
        viewer.setRealTimers(false);
        FakeSink sink;
        GameNotifications notifications(sink);
        notifications.setEnabled(true);
        QObject::connect(
            &viewer, &Viewer::liveFeedRead, &viewer,
            [&](const QString &, const LiveFeed &feed) { notifications.liveFeedRead(feed); });
        QCoro::waitFor(viewer.start());
        const auto poll = [&] {
            const int before = viewer.poller().pollCount();
            for (int i = 0; i < 20 && viewer.poller().pollCount() == before; ++i)
                QCoro::waitFor(viewer.tickTimer1());
        };

        poll();
        QCOMPARE(sink.shown,
                 QStringList{u"End of period 2 | Fort Wayne Mad Ants 38, Lakeland Magic 52"_s});
        server->setFault(WebcastServer::liveFeedPath(server->teamCode()),
                         test::FaultyWebcastServer::Fault::Missing);
        server->setReplayTime(100000); // the game is over, but the feed is not there
        poll();
        QCOMPARE(sink.shown.size(), 1);
        server->clearFaults();
        poll();
        poll();
        QCOMPARE(sink.shown.size(), 2);
        QCOMPARE(sink.shown.at(1), u"Final score | Fort Wayne Mad Ants 83, Lakeland Magic 111"_s);
    }

    // A text that is no feed (too short for a scoreboard) tells nothing.
    void shortTextTellsNothing()
    {
        FakeSink sink;
        GameNotifications notifications(sink);
        notifications.setEnabled(true);
        tell(notifications, u"Fort Wayne Mad Ants\r\nLakeland Magic\r\n0\r\n0\r\n"_s);
        QVERIFY(sink.shown.isEmpty());
        QVERIFY(!readScoreboard(u"a\r\nb\r\n"_s));
    }

    // The notification service on a private session bus: a listener records
    // the Notify calls; with the listener gone the call goes unanswered.
    void realSessionBus()
    {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed: no session bus for this test");
        QProcess bus;
        bus.start(daemon, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!bus.waitForStarted(10000))
            QSKIP("dbus-daemon --session did not start: no session bus for this test");
        QString address;
        QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine() || bus.state() == QProcess::NotRunning, 10000);
        address = QString::fromLocal8Bit(bus.readLine()).trimmed();
        if (address.isEmpty())
            QSKIP(qPrintable(u"dbus-daemon --session gave no address: "_s
                             + QString::fromLocal8Bit(bus.readAllStandardError())));
        {
            QDBusConnection service = QDBusConnection::connectToBus(address, u"service"_s);
            QDBusConnection client = QDBusConnection::connectToBus(address, u"client"_s);
            QVERIFY2(service.isConnected(), qPrintable(service.lastError().message()));
            QVERIFY(client.isConnected());

            DesktopNotifier notifier(client);
            const GameMoment moment{GameMoment::Kind::FinalScore, u"Final score"_s,
                                    u"Fort Wayne Mad Ants 83, Lakeland Magic 111"_s};
            // Nobody serves the name yet: unanswered, nothing started.
            notifier.show(moment);
            QTRY_COMPARE(notifier.unanswered(), 1);

            Listener listener;
            QVERIFY(service.registerObject(u"/org/freedesktop/Notifications"_s, &listener,
                                           QDBusConnection::ExportAllSlots));
            QVERIFY(service.registerService(u"org.freedesktop.Notifications"_s));
            notifier.show(moment);
            QTRY_COMPARE(notifier.answered(), 1);
            QCOMPARE(listener.calls,
                     QStringList{u"Ambrevion | Final score | Fort Wayne Mad Ants 83, "
                                 u"Lakeland Magic 111"_s});
            QCOMPARE(notifier.unanswered(), 1);
        }
        QDBusConnection::disconnectFromBus(u"service"_s);
        QDBusConnection::disconnectFromBus(u"client"_s);
        bus.terminate();
        QVERIFY(bus.waitForFinished(10000));
    }

    // Team names and a clock line with markup in them, as the service on a
    // real bus receives them: the body is escaped for a service that reads
    // markup and left as it is for one that does not; both texts bounded.
    void hostileNamesArriveAsText_data()
    {
        QTest::addColumn<bool>("bodyMarkup");
        QTest::newRow("service reads markup") << true;
        QTest::newRow("service reads plain text") << false;
    }
    void hostileNamesArriveAsText()
    {
        QFETCH(bool, bodyMarkup);
        SessionBus bus;
        if (!bus.missing.isEmpty())
            QSKIP(qPrintable(bus.missing));
        const QString tags = u"<b>Bold</b> <a href=\"http://x.example/\">Link</a> "
                             u"<img src=\"file:///etc/passwd\">"_s;
        const QString aAndM = u"Texas A&M"_s;
        const QString clock = u"1:59 <i>&amp;"_s;
        const QString huge = QString(10 * 1024, u'W');
        {
            QDBusConnection service = QDBusConnection::connectToBus(bus.address, u"service"_s);
            QDBusConnection client = QDBusConnection::connectToBus(bus.address, u"client"_s);
            QVERIFY(service.isConnected());
            QVERIFY(client.isConnected());
            Listener listener;
            if (bodyMarkup)
                listener.capabilities.append(u"body-markup"_s);
            QVERIFY(service.registerObject(u"/org/freedesktop/Notifications"_s, &listener,
                                           QDBusConnection::ExportAllSlots));
            QVERIFY(service.registerService(u"org.freedesktop.Notifications"_s));
            DesktopNotifier notifier(client);
            GameNotifications notifications(notifier);
            notifications.setEnabled(true);
            // A late lead change: both names, the scores and the clock line.
            tell(notifications, feed(4, u"3:00"_s, 80, 70, tags, aAndM));
            tell(notifications, feed(4, clock, 80, 81, tags, aAndM));
            QTRY_COMPARE(notifier.answered(), 1);
            const QString body =
                tags + u" 80, "_s + aAndM + u" 81, "_s + clock + u" left in period 4"_s;
            QCOMPARE(listener.calls.at(0), u"Ambrevion | "_s + aAndM + u" take the lead | "_s
                                               + (bodyMarkup ? body.toHtmlEscaped() : body));
            if (bodyMarkup) {
                QVERIFY(listener.calls.at(0).contains(u"Texas A&amp;M 81"_s));
                QVERIFY(!listener.calls.at(0).contains(u"<img"_s));
            }

            // A name of 10 KB: the summary and the body stay short.
            notifications.reset();
            tell(notifications, feed(4, u"0:30"_s, 90, 70, aAndM, huge));
            tell(notifications, feed(4, u"0:10"_s, 90, 91, aAndM, huge));
            QTRY_COMPARE(notifier.answered(), 2);
            const QStringList parts = listener.calls.at(1).split(u" | "_s);
            QCOMPARE(parts.size(), 3);
            QCOMPARE(parts.at(1).size(), NotificationText::kMaxSummary);
            QVERIFY(parts.at(1).startsWith(u"WWWW"_s));
            QVERIFY(parts.at(1).endsWith(QChar(0x2026)));
            const QString longBody = aAndM + u" 90, "_s + huge;
            const QString bounded = longBody.left(NotificationText::kMaxBody - 1) + QChar(0x2026);
            QCOMPARE(parts.at(2), bodyMarkup ? bounded.toHtmlEscaped() : bounded);
        }
        QDBusConnection::disconnectFromBus(u"service"_s);
        QDBusConnection::disconnectFromBus(u"client"_s);
    }
};

QTEST_GUILESS_MAIN(TestNotifications)
#include "tst_notifications.moc"
