// The viewer follows the recorded demo game against the built-in server while
// the server (or the disk) misbehaves in one way per row. Every row ends with
// the event log equal to the published events, row for row, and no bad answer
// ever replaces the last good local copy. The clock is the stepped one, so
// outages of minutes take no real time.
#include "app/viewer.h"
#include "base/atomic_file.h"
#include "demo/webcast_server.h"
#include "feed/feed_poller.h"
#include "feed/http_transfer.h"
#include "feed/settings_file.h"
#include "support/fake_clock.h"
#include "support/fakes.h"
#include "support/viewer_rig.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace amb;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Fault = test::FaultyWebcastServer::Fault;

namespace {

enum class Disk { Normal, Full, ReadOnly };

// A small filesystem of its own for the work folder, where the test may mount
// one (root); else the disk faults come from the writer's test switch.
struct Mount {
    QString path;
    bool mounted = false;
    explicit Mount(const QString &where)
        : path(where)
    {
        if (::geteuid() != 0)
            return;
        QDir().mkpath(path);
        mounted = QProcess::execute(u"mount"_s,
                                    {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=2m"_s, u"tmpfs"_s, path})
                  == 0;
    }
    ~Mount()
    {
        if (mounted)
            QProcess::execute(u"umount"_s, {u"-l"_s, path});
    }
    bool remount(const QString &mode) const
    {
        return QProcess::execute(u"mount"_s, {u"-o"_s, u"remount,"_s + mode, path}) == 0;
    }
};

struct Rig : test::ViewerRig {
    std::unique_ptr<Mount> mount;

    Rig()
        : ViewerRig(-1) // the replay follows the clock until a test pins it
    {
        workDir = dir.filePath(u"work"_s);
    }
    ~Rig() override { app.reset(); } // the program goes before its folder's mount

    void make(bool reconnect)
    {
        QDir().mkpath(workDir);
        ViewerRig::make([&](Settings &s) { s.reconnect = reconnect; });
        HttpTransfer::Limits limits;
        limits.idle = 2s;
        limits.total = 5s;
        viewer->transfer().setLimits(limits);
    }
    QByteArray copy() const
    {
        QFile f(copyPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    // Runs a task to its end; the stepped clock moves only while the task
    // waits for it (a stall, a drip, a pause), never during a quick answer.
    template<typename T>
    void finish(QCoro::Task<T> &task, bool moveClock)
    {
        while (!task.isReady()) {
            QTest::qWait(20);
            if (moveClock && !task.isReady())
                clock.advance(250ms);
        }
    }
    // Ten seconds of poll timer: the tenth tick polls.
    void pollOnce(bool moveClock = false)
    {
        for (int i = 0; i < 10; ++i) {
            clock.advance(1s);
            auto tick = viewer->tickTimer1();
            finish(tick, moveClock);
        }
    }
    void replayAt(double seconds) { server->setReplayTime(seconds); }
};

// Events 1..n as the full log publishes them at the server's current moment.
QStringList publishedEvents(const WebcastServer &server)
{
    return test::recordedEvents(server.recording(), server.currentPublication());
}

QStringList eventRows(const GameTable &log)
{
    QStringList rows;
    for (int r = 1; r < log.rowCount(); ++r)
        rows << log.rowAsLine(r);
    return rows;
}

// The event lines as the 11 columns of the log hold them.
QStringList asRows(const QStringList &lines)
{
    GameTable t(11);
    QStringList rows;
    for (const QString &line : lines) {
        t.setRowCount(2);
        for (int c = 0; c < 11; ++c)
            t.setCell(1, c, {});
        t.pasteLine(1, line);
        rows << t.rowAsLine(1);
    }
    return rows;
}

QByteArray replaceMarker(const QByteArray &feed, const std::function<QByteArray(int)> &number)
{
    static const QRegularExpression marker(u"GRIDLOG \\[START\\]: (\\d+)"_s);
    const QString text = QString::fromLatin1(feed);
    const auto m = marker.match(text);
    if (!m.hasMatch())
        return feed;
    QByteArray out = feed;
    out.replace(m.capturedStart(1), m.capturedLength(1), number(m.captured(1).toInt()));
    return out;
}

QByteArray withoutEventWindow(const QByteArray &feed)
{
    const qsizetype marker = feed.indexOf("GRIDLOG [START]");
    const qsizetype from = feed.indexOf('\n', marker) + 1;
    const qsizetype to = feed.indexOf("GRIDLOG [END]");
    QByteArray out = feed;
    out.remove(from, to - from);
    return out;
}

QByteArray withTabs(const QByteArray &feed)
{
    QByteArray out;
    const QByteArray tabs(10000, '\t');
    for (const QByteArray &line : feed.split('\n'))
        out += line.chopped(line.endsWith('\r') ? 1 : 0) + tabs + "\r\n";
    return out;
}

// The team names and every event text in UTF-8, one name with letters
// beyond ASCII.
QByteArray inUtf8(const QByteArray &feed)
{
    QByteArray out = "F\xc3\xb6rt Wayn\xc3\xa9" + feed.mid(feed.indexOf('\r'));
    return out;
}

// Half the full log and half a line: no end marker, the last line cut.
QByteArray cutLog(const QByteArray &log)
{
    qsizetype at = log.size() / 2;
    at = log.indexOf('\n', at) + 6;
    return log.left(at);
}

using Rewrite = std::function<QByteArray(const QByteArray &)>;

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Rewrite)
Q_DECLARE_METATYPE(Disk)

class TestFaultSuite : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { setAtomicWriteSpaceForTesting(-1); }
    void followsTheGameThroughFaults_data();
    void followsTheGameThroughFaults();
};

void TestFaultSuite::followsTheGameThroughFaults_data()
{
    QTest::addColumn<QString>("kind");       // how the fault is made
    QTest::addColumn<Fault>("fault");        // a server fault on the live feed
    QTest::addColumn<Rewrite>("rewrite");    // a rewrite of the live feed
    QTest::addColumn<Rewrite>("logRewrite"); // a rewrite of the full game log
    QTest::addColumn<Disk>("disk");
    QTest::addColumn<int>("polls");     // polls while the fault lasts
    QTest::addColumn<bool>("accepted"); // the faulty feed is still a feed

    const Rewrite none;
    auto row = [&](const char *name, const QString &kind, Fault fault, Rewrite rewrite,
                   Rewrite logRewrite, Disk disk, int polls, bool accepted) {
        QTest::newRow(name) << kind << fault << rewrite << logRewrite << disk << polls << accepted;
    };
    auto feedFault = [&](const char *name, Fault fault, int polls = 2) {
        row(name, u"fault"_s, fault, none, none, Disk::Normal, polls, false);
    };
    auto rewrite = [&](const char *name, Rewrite r, int polls = 2) {
        row(name, u"rewrite"_s, Fault::None, r, none, Disk::Normal, polls, true);
    };
    auto marker = [](std::function<QByteArray(int)> n) {
        return Rewrite([n](const QByteArray &f) { return replaceMarker(f, n); });
    };

    row("down at start, then up (reconnect)", u"down at start"_s, Fault::None, none, none,
        Disk::Normal, 0, false);
    row("killed for 30 s, back on the same port", u"killed"_s, Fault::None, none, none,
        Disk::Normal, 3, false);
    row("outage longer than the window", u"killed"_s, Fault::None, none, none, Disk::Normal, 16,
        false);
    feedFault("500", Fault::ServerError);
    feedFault("HTML 404 page", Fault::Missing);
    feedFault("empty 200 body", Fault::EmptyBody);
    feedFault("body cut short", Fault::CutShort);
    feedFault("stall", Fault::Stall);
    feedFault("drip", Fault::Drip);
    feedFault("binary garbage", Fault::Garbage);
    feedFault("4 MiB without a line break", Fault::NoLineBreak);
    rewrite("marker 40000", marker([](int) { return QByteArray("40000"); }));
    rewrite("marker -5", marker([](int) { return QByteArray("-5"); }));
    rewrite("marker 99999999999", marker([](int) { return QByteArray("99999999999"); }));
    rewrite("marker real + 3", marker([](int n) { return QByteArray::number(n + 3); }));
    rewrite("marker real + 100", marker([](int n) { return QByteArray::number(n + 100); }));
    rewrite("empty event window", withoutEventWindow);
    rewrite("lines of 10,000 TABs", withTabs);
    rewrite("LF line ends",
            [](const QByteArray &f) { return QByteArray(f).replace("\r\n", "\n"); });
    rewrite("UTF-8 feed", inUtf8);
    row("cut full log", u"cut log"_s, Fault::None, none, cutLog, Disk::Normal, 2, true);
    row("unwritable work folder", u"disk"_s, Fault::None, none, none, Disk::ReadOnly, 2, true);
    row("full filesystem", u"disk"_s, Fault::None, none, none, Disk::Full, 2, true);
}

void TestFaultSuite::followsTheGameThroughFaults()
{
    QFETCH(QString, kind);
    QFETCH(Fault, fault);
    QFETCH(Rewrite, rewrite);
    QFETCH(Rewrite, logRewrite);
    QFETCH(Disk, disk);
    QFETCH(int, polls);
    QFETCH(bool, accepted);

    Rig rig;
    if (disk != Disk::Normal) {
        rig.mount = std::make_unique<Mount>(rig.workDir);
    }
    const quint16 port = rig.server->port();
    rig.replayAt(300); // 132 events
    if (logRewrite)
        rig.server->setRewrite(rig.logPath(), logRewrite);

    // Start-up.
    if (kind == u"down at start") {
        rig.server->stop();
        rig.make(true);
        auto start = rig.viewer->start();
        // It waits, saying why, and tries again on its own.
        QTRY_VERIFY2(rig.state().status().contains(u"trying again in 1 s"_s),
                     qPrintable(rig.state().status()));
        rig.clock.advance(1s);
        QTRY_VERIFY(rig.state().status().contains(u"trying again in 2 s"_s));
        // The seconds count down, and the bar over the court asks for nothing.
        rig.clock.advance(1s);
        QTRY_VERIFY(rig.state().status().contains(u"trying again in 1 s"_s));
        QVERIFY(rig.state().text(ctl::lblConnectFailure).contains(u"tries again by itself"_s));
        QCOMPARE(rig.state().text(ctl::cmdUpdates), u"Connect"_s);
        QCOMPARE(rig.server->start(port).value(), rig.server->baseUrl());
        rig.finish(start, true);
        QCOMPARE(rig.state().caption(), u"Palocrest: Ready"_s);
    } else {
        rig.make(false);
        auto start = rig.viewer->start();
        rig.finish(start, false);
        QCOMPARE(rig.state().caption(), u"Palocrest: Ready"_s);
    }
    const QString settingsFile = rig.workDir + u"/webcast.dat"_s;
    QVERIFY(writeSettingsFile(settingsFile, rig.server->teamCode()).ok());
    const QByteArray goodSettings = [&] {
        QFile f(settingsFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    rig.game().setAtLiveEnd(true);
    rig.pollOnce();
    QByteArray lastGood = rig.copy();
    QCOMPARE(lastGood, rig.server->recording().liveFeed(rig.server->currentPublication()) + "\r\n");

    // The fault.
    if (kind == u"fault") {
        rig.server->setFault(rig.feedPath(), fault, fault == Fault::Drip ? 1s : 60s);
    } else if (kind == u"rewrite") {
        rig.server->setRewrite(rig.feedPath(), rewrite);
    } else if (kind == u"killed") {
        rig.server->stop();
    } else if (disk == Disk::ReadOnly) {
        if (!rig.mount->mounted || !rig.mount->remount(u"ro"_s))
            QSKIP("no read-only filesystem to be had here");
    } else if (disk == Disk::Full) {
        if (rig.mount->mounted) {
            struct statvfs fs {
            };
            QVERIFY(::statvfs(QFile::encodeName(rig.workDir).constData(), &fs) == 0);
            QFile filler(rig.workDir + u"/filler"_s);
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const qint64 room = qint64(fs.f_bavail) * qint64(fs.f_frsize);
            filler.write(QByteArray(room - 1024, 'f'));
            filler.close();
        } else {
            setAtomicWriteSpaceForTesting(0);
        }
    }
    const bool slow = fault == Fault::Stall || fault == Fault::Drip;
    double t = 300;
    for (int p = 0; p < polls; ++p) {
        t += 10;
        rig.replayAt(t);
        rig.pollOnce(slow);
        const QByteArray served =
            rig.server->recording().liveFeed(rig.server->currentPublication());
        if (!accepted) {
            QCOMPARE(rig.copy(), lastGood); // never replaced by a bad answer
            QVERIFY(!rig.state().status().isEmpty());
        } else if (disk != Disk::Normal) {
            // The copy could not be stored: the old one stays, the window
            // follows the game anyway and the status names the folder.
            QCOMPARE(rig.copy(), lastGood);
            QVERIFY2(rig.state().status().contains(QDir(rig.workDir).absolutePath()),
                     qPrintable(rig.state().status()));
            QCOMPARE(eventRows(rig.state().eventLog()).size(), publishedEvents(*rig.server).size());
        } else if (rewrite) {
            QCOMPARE(rig.copy(), rewrite(served) + "\r\n");
        }
        for (const Control &c : rig.state().controls())
            QVERIFY(c.kind == ControlKind::MultiLineTextBox
                    || c.text.size() <= WindowState::kMaxShownText);
    }
    if (disk != Disk::Normal) {
        // The settings file keeps its good code when it cannot be written.
        QVERIFY(!writeSettingsFile(settingsFile, rig.server->teamCode()).ok());
        QFile f(settingsFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), goodSettings);
    }
    if (kind == u"rewrite" && rewrite && QTest::currentDataTag() == QByteArray("UTF-8 feed"))
        QCOMPARE(rig.state().text(ctl::lblTeam_0), u"Fört Wayné"_s);

    // The fault ends; the game goes on.
    rig.server->clearFaults();
    if (kind == u"killed")
        QCOMPARE(rig.server->start(port).value(), rig.server->baseUrl());
    if (disk == Disk::ReadOnly)
        QVERIFY(rig.mount->remount(u"rw"_s));
    QFile::remove(rig.workDir + u"/filler"_s);
    setAtomicWriteSpaceForTesting(-1);
    // Seven polls: past the minute after which the full log is fetched again.
    for (int p = 0; p < 7; ++p) {
        t += 10;
        rig.replayAt(t);
        rig.pollOnce();
    }
    QCOMPARE(rig.copy(),
             rig.server->recording().liveFeed(rig.server->currentPublication()) + "\r\n");
    QCOMPARE(eventRows(rig.state().eventLog()), asRows(publishedEvents(*rig.server)));
    QVERIFY(!rig.viewer->poller().healPending());
    QCOMPARE(rig.state().status(), u"Enter [Team Code] to watch a different game"_s);
}

QTEST_MAIN(TestFaultSuite)
#include "tst_fault_suite.moc"
