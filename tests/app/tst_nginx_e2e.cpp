// The viewer follows a game that a publisher writes into a folder served by
// nginx, started here on a free port of 127.0.0.1 with a generated
// configuration (no service, no root paths). Skipped when nginx is missing.
#include "app/viewer.h"
#include "base/demo_game.h"
#include "base/version.h"
#include "demo/publisher.h"
#include "demo/webcast_server.h"
#include "feed/feed_poller.h"
#include "feed/http_transfer.h"
#include "support/fake_clock.h"
#include "support/fakes.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The publisher's source and the feed path watched below share this code, so the answers counted
// are those for the published feed.
const QString kCode = QString::fromLatin1(kDemoTeamCode);

// Given a list of folders, findExecutable searches those alone and not PATH. An empty result skips
// the test.
QString nginxProgram()
{
    return QStandardPaths::findExecutable(u"nginx"_s, {u"/usr/sbin"_s, u"/usr/local/sbin"_s});
}

// Port 0 lets the system choose. The probe closes on return, which leaves the port for nginx to
// bind; a result of 0 tells start() that there was none.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// nginx in the foreground, one process, everything under `prefix`.
class Nginx
{
public:
    // True only once nginx has accepted a connection, so requests may follow at once. On false,
    // output() may hold the reason.
    bool start(const QString &prefix, const QString &root)
    {
        m_prefix = prefix;
        m_port = freePort();
        // This makes `prefix` as well, without which the configuration file below could not be
        // opened.
        QDir().mkpath(prefix + u"/logs"_s);
        QFile conf(prefix + u"/nginx.conf"_s);
        if (!m_port || !conf.open(QIODevice::WriteOnly))
            return false;
        // With daemon and master process off, nginx stays the very process that m_process started,
        // so state() and terminate() act on the server itself. The temporary paths keep it out of
        // system folders that need root. The log format puts the status between spaces and the
        // body size last, which the test's log check relies on.
        conf.write(QStringLiteral(R"(daemon off;
master_process off;
worker_processes 1;
pid %1/nginx.pid;
error_log %1/logs/error.log;
events { worker_connections 64; }
http {
    log_format polls '$uri $status $body_bytes_sent';
    access_log %1/logs/access.log polls;
    client_body_temp_path %1/tmp_body;
    proxy_temp_path %1/tmp_proxy;
    fastcgi_temp_path %1/tmp_fastcgi;
    uwsgi_temp_path %1/tmp_uwsgi;
    scgi_temp_path %1/tmp_scgi;
    types { text/plain txt dat; image/bmp bmp; text/html html; }
    server {
        listen 127.0.0.1:%2;
        root %3;
        location /webcast/ {
            add_header Cache-Control "no-cache";
        }
    }
}
)")
                       .arg(prefix)
                       .arg(m_port)
                       .arg(root)
                       .toUtf8());
        // Closing flushes the text to disk before nginx reads it.
        conf.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // -e covers the time before the configuration is read, when nginx would otherwise open its
        // built-in error log path.
        m_process.start(nginxProgram(), {u"-p"_s, prefix, u"-c"_s, prefix + u"/nginx.conf"_s,
                                         u"-e"_s, prefix + u"/logs/error.log"_s});
        if (!m_process.waitForStarted())
            return false;
        // Ready once it accepts a connection.
        const QDeadlineTimer deadline(10s);
        while (!deadline.hasExpired()) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            if (probe.waitForConnected(200))
                return true;
            // An nginx that has ended, say over a port already taken, fails the start now instead
            // of after the full ten seconds.
            if (m_process.state() != QProcess::Running)
                return false;
            // qWait runs the event loop, which also lets QProcess notice that nginx has ended.
            QTest::qWait(50);
        }
        return false;
    }
    ~Nginx()
    {
        if (m_process.state() == QProcess::Running) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            // After a kill this waits for the process to be gone; after a normal end it returns at
            // once.
            m_process.waitForFinished(5000);
        }
    }
    QString baseUrl() const { return u"http://127.0.0.1:%1/"_s.arg(m_port); }
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }
    // "uri status bytes" per request.
    QStringList accessLog() const
    {
        QFile log(m_prefix + u"/logs/access.log"_s);
        // A log that cannot be opened reads as no requests, so a caller that retries simply asks
        // again.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QProcess m_process;
    QString m_prefix;
    quint16 m_port = 0;
};

} // namespace

class TestNginxEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void viewerFollowsAGamePublishedThroughNginx();
};

void TestNginxEndToEnd::viewerFollowsAGamePublishedThroughNginx()
{
    if (nginxProgram().isEmpty())
        QSKIP("nginx is not installed; scripts/dev.sh installs it (Debian package nginx-light)");

    QTemporaryDir dir;
    const QString site = dir.filePath(u"site"_s);
    QVERIFY(QDir().mkpath(site));

    // The publisher runs on its own clock, stepped from one publication to
    // the next; the viewer's ticks are called directly.
    test::FakeClock publishClock;
    WebcastServer source(kCode, QString::fromLatin1(kProgramVersion), publishClock);
    const Recording &recording = source.recording();
    Publisher publisher(source, site, publishClock, 1.0);
    // The loop below uses published() - 1 as an index, so it relies on a first publication being
    // out after this call.
    const Status publishing = publisher.start();
    QVERIFY2(publishing, qPrintable(publishing.error()));

    // Declared after `dir`, so nginx is stopped before its folder is removed.
    Nginx nginx;
    QVERIFY2(nginx.start(dir.filePath(u"nginx"_s), site), qPrintable(nginx.output()));

    // Separate from publishClock: stepping to the next publication does not move the viewer's
    // time.
    test::FakeClock clock;
    test::ScriptedDialogs dialogs;
    Settings settings;
    settings.serverBaseUrl = nginx.baseUrl();
    settings.workDir = dir.filePath(u"viewer"_s);
    QVERIFY(QDir().mkpath(settings.workDir));
    Viewer viewer(settings, dialogs, clock);
    viewer.setRealTimers(false);
    // The answers to the feed's URL, in order.
    const QString feedPath = WebcastServer::liveFeedPath(kCode);
    // A finished transfer is matched to the URL started last, which holds as long as transfers run
    // one at a time.
    QUrl asked;
    QList<TransferResult> feedAnswers;
    connect(&viewer.transfer(), &HttpTransfer::transferStarted, this,
            [&](const QUrl &url) { asked = url; });
    connect(&viewer.transfer(), &HttpTransfer::transferFinished, this,
            [&](const TransferResult &result) {
                if (asked.path() == u'/' + feedPath)
                    feedAnswers << result;
            });
    QCoro::waitFor(viewer.start());
    QCOMPARE(viewer.state().caption(), u"Palocrest: Ready"_s);
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0).text));
    viewer.game().setAtLiveEnd(false);

    // The events of the last publication serve for the earlier ones too: each shows the first rows
    // of this list.
    const QStringList game =
        test::recordedEvents(recording, int(recording.publications().size()) - 1);
    int polls = 0;
    // Ten ticks must make exactly one poll; the comparison with pollCount() at the end checks it.
    const auto poll = [&] {
        for (int i = 0; i < 10; ++i)
            QCoro::waitFor(viewer.tickTimer1());
        ++polls;
    };
    for (;;) {
        const int shown = publisher.published() - 1;
        const int events = recording.publications().at(shown).events;
        // The poll after a publication shows it, row for row; the one after
        // that finds the feed unchanged.
        poll();
        const GameTable &log = viewer.state().eventLog();
        // Row 0 is not an event. With 3 events the table has 4 rows, and rows 1 to 3 match
        // game.at(0) to game.at(2).
        QCOMPARE(log.rowCount(), events + 1);
        for (int row = 1; row <= events; ++row)
            QCOMPARE(log.rowAsLine(row), game.at(row - 1));
        // Counted before the second poll, to prove that it brought exactly one new answer and that
        // last() is that one.
        const qsizetype answers = feedAnswers.size();
        poll();
        QCOMPARE(feedAnswers.size(), answers + 1);
        QVERIFY(feedAnswers.last().notModified);
        QVERIFY(feedAnswers.last().succeeded);
        QCOMPARE(viewer.state().eventLog().rowCount(), events + 1);
        // Stepped only after both polls, so each publication is seen once as new and once as
        // unchanged.
        if (!publishClock.advanceToNext())
            break;
    }
    QCOMPARE(publisher.published(), recording.publications().size());
    QCOMPARE(viewer.state().eventLog().rowCount(), game.size() + 1);
    QCOMPARE(viewer.poller().pollCount(), polls);

    // Every answer the viewer took as unchanged was a 304 of nginx, without
    // a body.
    const qsizetype unchanged =
        std::count_if(feedAnswers.cbegin(), feedAnswers.cend(),
                      [](const TransferResult &r) { return r.notModified; });
    QStringList notModified;
    const auto readLog = [&] {
        // QTRY_COMPARE calls this repeatedly and each call reads the whole log, so lines kept from
        // the last try would count twice.
        notModified.clear();
        for (const QString &line : nginx.accessLog()) {
            // The space after the path keeps out longer paths that begin alike. The spaces around
            // 304 match the status alone: a line ending in "200 304" has a body of 304 bytes and
            // does not count.
            if (line.startsWith(u'/' + feedPath + u' ') && line.contains(u" 304 "_s))
                notModified << line;
        }
        return notModified.size();
    };
    // nginx logs a request once its answer is sent: the last line may come
    // a moment after the viewer has read the answer.
    QTRY_COMPARE(readLog(), unchanged);
    // Every second poll was unchanged: 5 publications make 10 polls and at least 5 such answers.
    // This also keeps the comparison above from passing with 0 on both sides.
    QVERIFY(unchanged >= polls / 2);
    for (const QString &line : std::as_const(notModified))
        QVERIFY2(line.endsWith(u" 0"_s), qPrintable(line));
}

QTEST_GUILESS_MAIN(TestNginxEndToEnd)
#include "tst_nginx_e2e.moc"
