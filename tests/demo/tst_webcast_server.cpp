// The built-in webcast server: the replay rule, the resources it publishes,
// conditional requests, its HTTP handling and the fault switches.
#include "base/demo_game.h"
#include "base/version.h"
#include "demo/webcast_server.h"
#include "format/recording.h"
#include "support/fake_clock.h"
#include "support/webcast_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimeZone>
#include <QtEndian>
#include <QtTest>

#include <utility>

using namespace amb;
using namespace std::chrono_literals;
using Fault = test::FaultyWebcastServer::Fault;

namespace {

// These tests run a webcast server inside the test process and check what it answers over real
// HTTP connections on this machine. The usual path is to build a server from the demo game or a
// small written recording, fix its replay time, fetch paths through one shared helper and compare
// status, body and validators with the recording itself. The helpers above the class cut feeds and
// logs into comparable lines. The replay clock is a fake one, so no test waits for a publication
// to fall due. Because the clock is shared, tests that depend on a moment pin it or compare two
// readings.
const QString kCode = QString::fromLatin1(kDemoTeamCode);

// What one request brought back. A status of 0 is no HTTP status: it means that no answer arrived
// in time, so any comparison with an expected status then fails.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray etag;
    QByteArray lastModified;
};

// Splits at line feeds and takes one carriage return off each line. The piece after a final line
// break is dropped, but blank lines inside the text stay: "a\r\n\r\n" gives "a" and an empty line.
// Empty text gives an empty list.
QList<QByteArray> crlfLines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    return lines;
}

// The event lines of a full game log (between the header line and the end).
QList<QByteArray> logEvents(const QByteArray &log)
{
    QList<QByteArray> lines = crlfLines(log);
    // The first two lines are the header and the column titles, so events start at index 2. With 5
    // events the end line is at index 7 and mid(2, 5) takes them all. A missing end line gives -1,
    // which the same test turns into an empty list.
    const qsizetype end = lines.indexOf("GRIDLOG [END]");
    return end < 2 ? QList<QByteArray>() : lines.mid(2, end - 2);
}

// What a live feed says of its events: the number on its start line and the event lines that
// follow. The marker stays at -1 when the feed has no start line, which keeps that case apart from
// a count of 0.
struct FeedEvents {
    int marker = -1;
    QList<QByteArray> window;
};

FeedEvents feedEvents(const QByteArray &feed)
{
    FeedEvents out;
    bool inside = false;
    // Team names and scores come before the start line, so lines count as events only once it has
    // been seen. Blank lines are skipped, and reading stops at the end line.
    for (const QByteArray &line : crlfLines(feed)) {
        if (line.startsWith("GRIDLOG [START]:")) {
            // The start prefix is 16 characters long, so the number begins at index 16. Text that
            // is no number would give 0.
            out.marker = line.mid(16).trimmed().toInt();
            inside = true;
        } else if (line == "GRIDLOG [END]") {
            break;
        } else if (inside && !line.isEmpty()) {
            out.window.append(line);
        }
    }
    return out;
}

QDateTime httpDate(const QByteArray &text)
{
    // The C locale keeps the English day and month names readable whatever the system language is.
    // The quoted GMT is matched as plain text and sets no zone, so the zone is set afterwards.
    // That keeps the clock reading and only changes what it refers to. Text in another form gives
    // an invalid date.
    QDateTime when = QLocale::c().toDateTime(QString::fromLatin1(text),
                                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    when.setTimeZone(QTimeZone::utc());
    return when;
}

// A team's own pictures, after its code.
const char *const kTeamPictureSuffixes[] = {"_home.bmp", "_visitor.bmp", "_ad1.bmp", "_ad2.bmp",
                                            "_logo.bmp"};

} // namespace

// Qt Test runs each slot, and where a slot with the same name and _data exists, runs the test once
// for each row of its table. Rows share this object, but the servers are made anew in each run, so
// replay times, added codes and faults do not carry over.
class TestWebcastServer : public QObject
{
    Q_OBJECT
private slots:
    void replayRule_data();
    void replayRule();
    void demoGameIsTheDefault();
    void demoFeedAndLogAgree_data();
    void demoFeedAndLogAgree();
    void paceScalesTheClock();
    void fixedResources();
    void picturesAreDrawnAndDiffer();
    void teamCodeNamesTheResources();
    void conditionalRequests();
    void addedCodeShowsTheGameLater_data();
    void addedCodeShowsTheGameLater();
    void addedCodeAnswersConditionally_data();
    void addedCodeAnswersConditionally();
    void addedCodesKeepTheirOrder();
    void addTeamCodeRefuses_data();
    void addTeamCodeRefuses();
    void reloadedRecordingIsShownAfresh();
    void keepAlivePipelineHeadAndClose();
    void faultsApplyPerPath();
    void hugePictureClaimsItsSize();
    void badRecordingIsRefused_data();
    void badRecordingIsRefused();

private:
    Answer get(WebcastServer &server, const QString &path,
               const QList<QPair<QByteArray, QByteArray>> &headers = {});
    // One manager serves all tests, and may keep connections open between requests. Tests that
    // count connections or look at raw bytes need their own socket instead.
    QNetworkAccessManager m_net;
    // Time advanced in one test is still there in the next, so its absolute reading means nothing
    // here.
    test::FakeClock m_clock; // the replay time of the servers made here
};

// Sends one GET and waits up to five seconds for it. The wait runs the event loop, which the reply
// needs to make progress. The headers are passed on as given, which lets a test send validators
// back.
Answer TestWebcastServer::get(WebcastServer &server, const QString &path,
                              const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request(server.url(path));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(m_net.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // A reply that has already finished emits no second signal, so that is checked before waiting.
    // On a timeout the default answer with status 0 goes back, and the reply is deleted by its
    // owner.
    if (!reply->isFinished() && !finished.wait(5000))
        return {};
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.etag = reply->rawHeader("ETag");
    answer.lastModified = reply->rawHeader("Last-Modified");
    return answer;
}

void TestWebcastServer::replayRule_data()
{
    // Moments lie just before, exactly at and between publications, because a publication counts
    // from its own second on: 39.9 still shows 2 events and 40.0 shows 3. The last one stays up
    // for good.
    QTest::addColumn<double>("moment");
    QTest::addColumn<int>("events"); // -1: nothing published yet

    // Publications at 30 s (2 events), 40 s (3) and 60 s (5).
    QTest::newRow("at the start") << 0.0 << -1;
    QTest::newRow("just before the first") << 29.9 << -1;
    QTest::newRow("the first") << 30.0 << 2;
    QTest::newRow("between first and second") << 39.9 << 2;
    QTest::newRow("the second") << 40.0 << 3;
    QTest::newRow("between second and last") << 59.0 << 3;
    QTest::newRow("the last") << 60.0 << 5;
    QTest::newRow("long after the last") << 5000.0 << 5;
}

// Asks for the feed and the log at one pinned moment and compares both with text put together from
// the fixture, so the two must move on together.
void TestWebcastServer::replayRule()
{
    QFETCH(double, moment);
    QFETCH(int, events);

    test::RecordingFixture fixture;
    const QString folder = fixture.write();
    QVERIFY(!folder.isEmpty());
    auto server = test::startServer(folder);
    QVERIFY(server->isListening());
    server->setReplayTime(moment);

    const Answer feed = get(*server, WebcastServer::liveFeedPath(kCode));
    const Answer log = get(*server, WebcastServer::gameLogPath(kCode));
    // Before the first publication neither file exists for a client. Both give an HTML error page
    // with status 404, not an empty feed, and the return skips the comparisons that need a
    // published text.
    if (events < 0) {
        QCOMPARE(server->currentPublication(), -1);
        for (const Answer &answer : {feed, log}) {
            QCOMPARE(answer.status, 404);
            QVERIFY(answer.body.startsWith("<!DOCTYPE"));
        }
        return;
    }
    QCOMPARE(feed.status, 200);
    QCOMPARE(feed.body, fixture.feedText(events));
    QCOMPARE(log.status, 200);
    QByteArray expectedLog =
        "H\r\nTeam\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot\tEventNo\r\n";
    // The log holds every event since the start, numbered from 1, while the end line is there at
    // each stage, not just when the game is over.
    for (int n = 1; n <= events; ++n)
        expectedLog += test::RecordingFixture::eventLine(n) + "\r\n";
    expectedLog += "GRIDLOG [END]\r\n";
    QCOMPARE(log.body, expectedLog);
}

// Needs no started server, because a new one already holds the demo recording. The counts checked
// here are the ground for the moments and event numbers that later tests use.
void TestWebcastServer::demoGameIsTheDefault()
{
    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QCOMPARE(server.teamCode(), kCode);
    const Recording &recording = server.recording();
    QCOMPARE(recording.publications().size(), 125);
    QCOMPARE(recording.eventCount(), 506);
    QCOMPARE(recording.homeTeam(), QStringLiteral("Fort Wayne Mad Ants"));
    QCOMPARE(recording.visitorTeam(), QStringLiteral("Lakeland Magic"));
    QCOMPARE(recording.publications().first().seconds, 0.0);
    QCOMPARE(recording.publications().last().seconds, 1240.0);

    // At the end the full log is the recorded game.dat, byte for byte.
    QFile game(Recording::demoFolder() + QStringLiteral("/game.dat"));
    QVERIFY(game.open(QIODevice::ReadOnly));
    // Publications are numbered from 0, so the last of the 125 has index 124.
    QCOMPARE(recording.fullLog(int(recording.publications().size()) - 1), game.readAll());
}

void TestWebcastServer::demoFeedAndLogAgree_data()
{
    // The first row has fewer events than the 50 that a feed can show, and the others have more.
    // Both sides of that limit are needed, as only a longer log shows that old events drop out.
    QTest::addColumn<double>("moment");
    QTest::addColumn<int>("events");

    QTest::newRow("first publication") << 0.0 << 12;
    QTest::newRow("between publications") << 125.0 << 60;
    QTest::newRow("window now full") << 170.0 << 80;
    QTest::newRow("mid game") << 600.0 << 252;
    QTest::newRow("after the last") << 3000.0 << 506;
}

// Checks the two files against each other and not against stored text: the log tells what the feed
// must say at the same moment.
void TestWebcastServer::demoFeedAndLogAgree()
{
    QFETCH(double, moment);
    QFETCH(int, events);

    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QVERIFY(server.start());
    server.setReplayTime(moment);
    const Answer feed = get(server, WebcastServer::liveFeedPath(kCode));
    const Answer log = get(server, WebcastServer::gameLogPath(kCode));
    QCOMPARE(feed.status, 200);
    QCOMPARE(log.status, 200);

    const QList<QByteArray> logRows = logEvents(log.body);
    const FeedEvents fromFeed = feedEvents(feed.body);
    // This comparison ends the test when it fails, so the later call to last() has at least one
    // row: each row of the table expects events.
    QCOMPARE(logRows.size(), events);
    QCOMPARE(fromFeed.marker, events);
    // The feed's window is the newest (at most 50) events of the full log.
    QCOMPARE(fromFeed.window, logRows.mid(qMax(0, events - 50)));

    // Names and the scoreboard agree with the last event of the log.
    const QList<QByteArray> feedLines = crlfLines(feed.body);
    QCOMPARE(feedLines.value(0), QByteArray("Fort Wayne Mad Ants"));
    QCOMPARE(feedLines.value(1), QByteArray("Lakeland Magic"));
    // Counted from 0, cells 7 and 8 of a tab-separated event line are the Home and Visitor
    // columns. value() gives an empty array for a short line, so a missing cell shows up as a
    // failed comparison.
    const QList<QByteArray> last = logRows.last().split('\t');
    QCOMPARE(feedLines.value(2), last.value(7)); // home score
    QCOMPARE(feedLines.value(3), last.value(8)); // visitor score
}

void TestWebcastServer::paceScalesTheClock()
{
    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    server.setPace(200);
    QVERIFY(server.start());
    // Taken as a starting point because only the difference matters. The clock may have been moved
    // by an earlier test, and what is checked is how far the replay goes for a given step.
    const double before = server.replayTime();
    m_clock.advance(100ms);
    // 0.1 s of the clock is 20 s of the recording at pace 200.
    QCOMPARE(server.replayTime() - before, 20.0);
    QVERIFY(server.currentPublication() >= 1);

    // A pinned time takes the place of the clock. At 45 s the fifth publication, index 4, is the
    // newest one due. After the release only a lower bound is asked for, so the check does not
    // depend on an exact reading.
    server.setReplayTime(45);
    QCOMPARE(server.currentPublication(), 4);
    server.releaseReplayTime();
    QVERIFY(server.replayTime() >= 15);
}

void TestWebcastServer::fixedResources()
{
    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QVERIFY(server.start());

    Answer users = get(server, QStringLiteral("webcast/users.txt"));
    QCOMPARE(users.status, 200);
    QCOMPARE(users.body, kCode.toLatin1() + ":1:2\r\n");

    Answer version = get(server, QStringLiteral("versions/zuzevodure.txt"));
    QCOMPARE(version.status, 200);
    QList<QByteArray> lines = crlfLines(version.body);
    QCOMPARE(lines.size(), 3);
    // The first line of the version file is the version itself, and the file has three lines, each
    // ended by a line break.
    QCOMPARE(lines[0], QByteArray(kProgramVersion));
    QVERIFY(version.body.endsWith("\r\n"));

    // The server is already running here, so a change of version has to reach the very next
    // request.
    server.setVersion(QStringLiteral("2.0"));
    QVERIFY(get(server, QStringLiteral("versions/zuzevodure.txt")).body.startsWith("2.0\r\n"));
    // Text set this way is served exactly as given: no line break is added and none of the usual
    // three lines appear.
    server.setVersionFile("1.0c"); // one line, no break
    QCOMPARE(get(server, QStringLiteral("versions/zuzevodure.txt")).body, QByteArray("1.0c"));

    const Answer support = get(server, QStringLiteral("support/vorevadadi91.html"));
    QCOMPARE(support.status, 200);
    QVERIFY(support.body.startsWith("<!DOCTYPE"));

    // Paths that name no resource: the root, a folder, a code the server does not have, and a
    // served name with more text after it. The last one shows that a name has to match as a whole
    // and not just at its start.
    for (const QString &path : {QStringLiteral(""), QStringLiteral("webcast/"),
                                QStringLiteral("webcast/00000000000000.txt"),
                                QStringLiteral("webcast/../versions/zuzevodure.txt.bak")}) {
        const Answer missing = get(server, path);
        QCOMPARE(missing.status, 404);
        QVERIFY(missing.body.startsWith("<!DOCTYPE"));
    }
}

void TestWebcastServer::picturesAreDrawnAndDiffer()
{
    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QVERIFY(server.start());
    const QString team = QStringLiteral("webcast/") + kCode;
    // Sizes are width by height in pixels. The team's own pictures and the general ones without a
    // code come in the same sizes for the same place.
    const struct {
        QString path;
        QSize size;
    } expected[] = {
        {team + QStringLiteral("_home.bmp"), {71, 89}},
        {team + QStringLiteral("_visitor.bmp"), {71, 89}},
        {team + QStringLiteral("_ad1.bmp"), {765, 97}},
        {team + QStringLiteral("_ad2.bmp"), {765, 97}},
        {team + QStringLiteral("_logo.bmp"), {147, 97}},
        {QStringLiteral("webcast/ad1.bmp"), {765, 97}},
        {QStringLiteral("webcast/ad2.bmp"), {765, 97}},
        {QStringLiteral("webcast/logo.bmp"), {147, 97}},
    };
    QHash<QString, QImage> images;
    for (const auto &[path, size] : expected) {
        const Answer answer = get(server, path);
        QCOMPARE(answer.status, 200);
        QVERIFY2(answer.body.startsWith("BM"), qPrintable(path));
        const QImage image = QImage::fromData(answer.body, "BMP");
        // A body that cannot be decoded gives a null image of size 0 by 0, so this comparison also
        // proves that the picture is readable.
        QCOMPARE(image.size(), size);
        images.insert(path, image);
    }
    // Images are compared by content, so these checks fail if one drawing is served under several
    // names. A team's first banner must also differ from the general one.
    QVERIFY(images[team + QStringLiteral("_home.bmp")]
            != images[team + QStringLiteral("_visitor.bmp")]);
    QVERIFY(images[QStringLiteral("webcast/ad1.bmp")] != images[QStringLiteral("webcast/ad2.bmp")]);
    QVERIFY(images[team + QStringLiteral("_ad1.bmp")] != images[team + QStringLiteral("_ad2.bmp")]);
    QVERIFY(images[team + QStringLiteral("_ad1.bmp")] != images[QStringLiteral("webcast/ad1.bmp")]);
    // The two sponsor banners differ visibly, not in a pixel or two.
    const QImage ad1 = images[QStringLiteral("webcast/ad1.bmp")];
    const QImage ad2 = images[QStringLiteral("webcast/ad2.bmp")];
    // Gray values run from 0 to 255. The point (5, 50) lies near the left edge, about halfway down
    // the 97 rows, and the two banners must be more than 60 steps apart there.
    QVERIFY(qAbs(qGray(ad1.pixel(5, 50)) - qGray(ad2.pixel(5, 50))) > 60);
}

void TestWebcastServer::teamCodeNamesTheResources()
{
    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QVERIFY(server.start());
    server.setReplayTime(100);
    const QString other = QStringLiteral("12345678901234");
    // Changed on a running server, and with no restart the new name must work at once. The demo
    // game publishes from 0 s on, so the 404 answers for the old code come from the name and not
    // from an early moment.
    server.setTeamCode(other);

    QCOMPARE(get(server, WebcastServer::liveFeedPath(other)).status, 200);
    QCOMPARE(get(server, WebcastServer::gameLogPath(other)).status, 200);
    QCOMPARE(get(server, QStringLiteral("webcast/") + other + QStringLiteral("_logo.bmp")).status,
             200);
    QCOMPARE(get(server, WebcastServer::liveFeedPath(kCode)).status, 404);
    QCOMPARE(get(server, QStringLiteral("webcast/") + kCode + QStringLiteral("_logo.bmp")).status,
             404);
    // The users file is made from the current code as well, so it lists the new one and no longer
    // the old.
    QCOMPARE(get(server, QStringLiteral("webcast/users.txt")).body, other.toLatin1() + ":1:2\r\n");
}

void TestWebcastServer::conditionalRequests()
{
    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QVERIFY(server.start());
    // With the time pinned, the same publication stays current between requests. Otherwise a 200
    // could just mean that a newer one had come.
    server.setReplayTime(10);
    const QString feed = WebcastServer::liveFeedPath(kCode);

    const Answer first = get(server, feed);
    QCOMPARE(first.status, 200);
    QVERIFY(!first.etag.isEmpty());
    QVERIFY(!first.lastModified.isEmpty());

    Answer again = get(server, feed, {{"If-None-Match", first.etag}});
    QCOMPARE(again.status, 304);
    QVERIFY(again.body.isEmpty());
    again = get(server, feed, {{"If-Modified-Since", first.lastModified}});
    QCOMPARE(again.status, 304);
    // The quotes belong to the tag itself. A tag that does not match, or a date before the feed's
    // own, must bring the full answer.
    QCOMPARE(get(server, feed, {{"If-None-Match", "\"other\""}}).status, 200);
    QCOMPARE(get(server, feed, {{"If-Modified-Since", "Sat, 01 Jan 2000 00:00:00 GMT"}}).status,
             200);

    // At a pace that puts a publication between two whole seconds, its own
    // Last-Modified (whole seconds) still names it.
    server.setPace(3);
    // The date depends on the pace as well: a publication recorded at 10 s is reached 10 / 3 =
    // 3.33 s into the replay at pace 3. The header cannot carry the 0.33, so a comparison with the
    // unrounded time would call the feed newer and send 200.
    const Answer between = get(server, feed);
    QCOMPARE(get(server, feed, {{"If-Modified-Since", between.lastModified}}).status, 304);
    server.setPace(1);

    // A new publication changes both validators.
    server.setReplayTime(20);
    // The old tag goes along with the request, so a 200 here shows that the server saw the change
    // and not merely that it answers.
    const Answer changed = get(server, feed, {{"If-None-Match", first.etag}});
    QCOMPARE(changed.status, 200);
    QVERIFY(changed.etag != first.etag);
    QCOMPARE(get(server, feed, {{"If-Modified-Since", first.lastModified}}).status, 200);

    // Fixed resources answer conditionally too.
    const Answer logo = get(server, QStringLiteral("webcast/logo.bmp"));
    QCOMPARE(get(server, QStringLiteral("webcast/logo.bmp"), {{"If-None-Match", logo.etag}}).status,
             304);
}

void TestWebcastServer::addedCodeShowsTheGameLater_data()
{
    // The sum of moment and offset decides what the added code shows: 12 + 35 = 47 lies between
    // the second and third publication and gives 3 events, while 40 - 30 = 10 is before the first
    // and gives none.
    QTest::addColumn<double>("moment");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("events"); // -1: nothing published yet under the added code

    // Publications at 30 s (2 events), 40 s (3) and 60 s (5).
    QTest::newRow("not yet at the first") << 0.0 << 10.0 << -1;
    QTest::newRow("at the first") << 5.0 << 25.0 << 2;
    QTest::newRow("between publications") << 12.0 << 35.0 << 3;
    QTest::newRow("at the last") << 20.0 << 40.0 << 5;
    QTest::newRow("past the end") << 100.0 << 1000.0 << 5;
    QTest::newRow("longest offset") << 0.0 << WebcastServer::kLongestOffset << 5;
    QTest::newRow("earlier than the main code") << 50.0 << -15.0 << 2;
    QTest::newRow("earlier, not yet at the first") << 40.0 << -30.0 << -1;
}

// Reads the added code first, then moves the replay time on by the offset and reads the main code.
// The kept answers must be equal, which ties the added code to the same publications and not to a
// copy of its own.
void TestWebcastServer::addedCodeShowsTheGameLater()
{
    QFETCH(double, moment);
    QFETCH(double, offset);
    QFETCH(int, events);

    test::RecordingFixture fixture;
    const QString folder = fixture.write();
    QVERIFY(!folder.isEmpty());
    auto server = test::startServer(folder, m_clock);
    QVERIFY(server->isListening());
    const QString code = QStringLiteral("Later_2");
    QVERIFY(server->addTeamCode(code, offset));
    server->setReplayTime(moment);

    const Answer feed = get(*server, WebcastServer::liveFeedPath(code));
    const Answer log = get(*server, WebcastServer::gameLogPath(code));
    // The main code stays at the replay time.
    QCOMPARE(server->currentPublication(), server->recording().publicationAt(moment));
    if (events < 0) {
        for (const Answer &answer : {feed, log}) {
            QCOMPARE(answer.status, 404);
            QVERIFY(answer.body.startsWith("<!DOCTYPE"));
        }
        return;
    }
    QCOMPARE(feed.status, 200);
    QCOMPARE(feed.body, fixture.feedText(events));
    QCOMPARE(log.status, 200);
    QCOMPARE(logEvents(log.body).size(), events);

    // What the main code shows `offset` later, with the same tags; its game
    // came to the publication `offset` earlier (at pace 1).
    server->setReplayTime(moment + offset);
    const Answer mainFeed = get(*server, WebcastServer::liveFeedPath(kCode));
    const Answer mainLog = get(*server, WebcastServer::gameLogPath(kCode));
    QCOMPARE(mainFeed.status, 200);
    QCOMPARE(feed.body, mainFeed.body);
    // Equal tags mean that a tag depends on what is published and not on the code in the path.
    QCOMPARE(feed.etag, mainFeed.etag);
    QCOMPARE(log.body, mainLog.body);
    QCOMPARE(log.etag, mainLog.etag);
    for (const auto &[shifted, main] : {std::pair{feed, mainFeed}, std::pair{log, mainLog}}) {
        const QDateTime shiftedDate = httpDate(shifted.lastModified);
        const QDateTime mainDate = httpDate(main.lastModified);
        QVERIFY(shiftedDate.isValid() && mainDate.isValid());
        // At moment 5 with offset 25 the code shows the publication of 30 s, which it reached 5 s
        // into the replay. The main code gets there at 30 s, so its date is 25 s later. A negative
        // offset turns the sign round.
        QCOMPARE(shiftedDate.secsTo(mainDate), qint64(offset));
    }
}

void TestWebcastServer::addedCodeAnswersConditionally_data()
{
    QTest::addColumn<bool>("feed"); // the live feed, else the full log
    QTest::addColumn<QByteArray>("validator");

    // Two files times two validators make four rows, each named after its pair, such as "feed,
    // If-None-Match".
    for (const bool feed : {true, false}) {
        for (const char *validator : {"If-None-Match", "If-Modified-Since"})
            QTest::addRow("%s, %s", feed ? "feed" : "log", validator)
                << feed << QByteArray(validator);
    }
}

void TestWebcastServer::addedCodeAnswersConditionally()
{
    QFETCH(bool, feed);
    QFETCH(QByteArray, validator);

    test::RecordingFixture fixture;
    const QString folder = fixture.write();
    QVERIFY(!folder.isEmpty());
    auto server = test::startServer(folder, m_clock);
    QVERIFY(server->isListening());
    const QString code = QStringLiteral("EARLY");
    QVERIFY(server->addTeamCode(code, 25));
    const QString path =
        feed ? WebcastServer::liveFeedPath(code) : WebcastServer::gameLogPath(code);
    // Each request header goes with one answer header: If-None-Match takes the ETag,
    // If-Modified-Since takes Last-Modified. Sending one in place of the other would test nothing.
    const auto validatorOf = [&validator](const Answer &answer) {
        return validator == "If-None-Match" ? answer.etag : answer.lastModified;
    };

    server->setReplayTime(5); // 30 s under the code: the first publication
    const Answer first = get(*server, path);
    QCOMPARE(first.status, 200);
    QVERIFY(!validatorOf(first).isEmpty());
    QCOMPARE(get(*server, path, {{validator, validatorOf(first)}}).status, 304);

    // 14.9 + 25 = 39.9 s, just short of the second publication at 40 s. The validator got at 5
    // must still hold, because time passing without a new publication is no change.
    server->setReplayTime(14.9); // still the first publication
    const Answer standing = get(*server, path, {{validator, validatorOf(first)}});
    QCOMPARE(standing.status, 304);
    QVERIFY(standing.body.isEmpty());
    // The main code has published nothing yet.
    QCOMPARE(get(*server, WebcastServer::liveFeedPath(kCode)).status, 404);

    server->setReplayTime(15); // 40 s: the second publication
    const Answer changed = get(*server, path, {{validator, validatorOf(first)}});
    QCOMPARE(changed.status, 200);
    QVERIFY(changed.body != first.body);
    // The date has to move too, since a client that sends only If-Modified-Since would otherwise
    // keep the old file.
    QVERIFY(validatorOf(changed) != validatorOf(first));
    QCOMPARE(get(*server, path, {{validator, validatorOf(changed)}}).status, 304);
}

void TestWebcastServer::addedCodesKeepTheirOrder()
{
    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QVERIFY(server.start());
    server.setReplayTime(100);
    const Recording &recording = server.recording();
    // Gives the expected feed straight from the recording. It needs a moment that is not before
    // the first publication, as there is no index then. The demo game starts at 0 s and the
    // moments used here are 100 s or later.
    const auto feedAt = [&recording](double seconds) {
        return recording.liveFeed(recording.publicationAt(seconds));
    };
    const QString a = QStringLiteral("A"), b = QStringLiteral("b-2"), c = QStringLiteral("C_3");
    const QString unknown = QStringLiteral("Unknown");
    QStringList unknownPaths = {WebcastServer::liveFeedPath(unknown),
                                WebcastServer::gameLogPath(unknown)};
    for (const char *suffix : kTeamPictureSuffixes)
        unknownPaths.append(QStringLiteral("webcast/") + unknown + QLatin1String(suffix));
    // Kept from before any code is added, so that the same requests afterwards can be compared
    // body for body.
    QList<Answer> unknownBefore;
    for (const QString &path : unknownPaths)
        unknownBefore.append(get(server, path));

    QVERIFY(server.addTeamCode(a, 10));
    QVERIFY(server.addTeamCode(b, 200));
    QVERIFY(server.addTeamCode(c, 400));
    // Adding a known code again replaces its offset but neither moves it to the end nor lists it
    // twice.
    QVERIFY(server.addTeamCode(b, 600)); // a new offset, the same place
    QCOMPARE(server.teamCodes(), QStringList({kCode, a, b, c}));
    // If both moments showed the same feed, the next check could not tell the new offset of 600
    // from the old one of 200.
    QVERIFY(feedAt(300) != feedAt(700));
    QCOMPARE(get(server, WebcastServer::liveFeedPath(b)).body, feedAt(700));
    QCOMPARE(get(server, WebcastServer::liveFeedPath(a)).body, feedAt(110));
    QCOMPARE(get(server, WebcastServer::liveFeedPath(kCode)).body, feedAt(100));

    // Every code has the team's pictures, and the users file names each.
    const QHash<QString, QByteArray> fixed = server.fixedFiles();
    for (const char *suffix : kTeamPictureSuffixes) {
        const QByteArray mainPicture =
            get(server, QStringLiteral("webcast/") + kCode + QLatin1String(suffix)).body;
        QVERIFY(mainPicture.startsWith("BM"));
        for (const QString &code : {a, b, c}) {
            const QString path = QStringLiteral("webcast/") + code + QLatin1String(suffix);
            const Answer picture = get(server, path);
            QCOMPARE(picture.status, 200);
            QCOMPARE(picture.body, mainPicture);
            QCOMPARE(fixed.value(path), mainPicture);
        }
    }
    QCOMPARE(get(server, QStringLiteral("webcast/users.txt")).body,
             kCode.toLatin1() + ":1:2\r\nA:1:2\r\nb-2:1:2\r\nC_3:1:2\r\n");

    // A code never added gets what it got before.
    for (qsizetype i = 0; i < unknownPaths.size(); ++i) {
        const Answer after = get(server, unknownPaths[i]);
        QCOMPARE(after.status, 404);
        QCOMPARE(after.status, unknownBefore[i].status);
        QCOMPARE(after.body, unknownBefore[i].body);
    }

    // An added code made the main one leaves the added ones and shows the
    // replay time; the old main code is gone.
    server.setTeamCode(b);
    QCOMPARE(server.teamCodes(), QStringList({b, a, c}));
    QCOMPARE(get(server, WebcastServer::liveFeedPath(b)).body, feedAt(100));
    QCOMPARE(get(server, WebcastServer::liveFeedPath(c)).body, feedAt(500));
    QCOMPARE(get(server, WebcastServer::liveFeedPath(kCode)).status, 404);
}

void TestWebcastServer::addTeamCodeRefuses_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("accepted");

    // The longest offset is itself allowed in both directions. One second more is refused, which
    // the last two rows check.
    const double longest = WebcastServer::kLongestOffset;
    QTest::newRow("letters and digits") << QStringLiteral("Team42") << 60.0 << true;
    QTest::newRow("dash and underscore") << QStringLiteral("a-b_C") << 60.0 << true;
    QTest::newRow("one character") << QStringLiteral("x") << 60.0 << true;
    QTest::newRow("64 characters") << QString(64, u'7') << 60.0 << true;
    QTest::newRow("negative offset") << QStringLiteral("x") << -600.0 << true;
    QTest::newRow("longest offset") << QStringLiteral("x") << longest << true;
    QTest::newRow("longest negative offset") << QStringLiteral("x") << -longest << true;

    QTest::newRow("empty") << QString() << 60.0 << false;
    QTest::newRow("65 characters") << QString(65, u'7') << 60.0 << false;
    QTest::newRow("space") << QStringLiteral("a b") << 60.0 << false;
    QTest::newRow("slash") << QStringLiteral("a/b") << 60.0 << false;
    QTest::newRow("dot dot") << QStringLiteral("..") << 60.0 << false;
    QTest::newRow("dot") << QStringLiteral("a.b") << 60.0 << false;
    QTest::newRow("percent") << QStringLiteral("a%2Fb") << 60.0 << false;
    QTest::newRow("question mark") << QStringLiteral("a?b") << 60.0 << false;
    // Only plain ASCII letters and digits, dash and underscore are accepted, so a letter with an
    // accent is refused although it is a letter.
    QTest::newRow("accented") << QStringLiteral("\u00e9t\u00e9") << 60.0 << false;
    // The main code already shows the replay time, so it cannot have an offset as an added one.
    QTest::newRow("the main code") << kCode << 60.0 << false;
    // NaN compares false with every number, so a check that only looks for values above the limit
    // would let it through. It needs a row of its own.
    QTest::newRow("offset not a number") << QStringLiteral("x") << qQNaN() << false;
    QTest::newRow("offset infinite") << QStringLiteral("x") << qInf() << false;
    QTest::newRow("offset beyond the longest") << QStringLiteral("x") << longest + 1 << false;
    QTest::newRow("negative beyond the longest") << QStringLiteral("x") << -longest - 1 << false;
}

void TestWebcastServer::addTeamCodeRefuses()
{
    QFETCH(QString, code);
    QFETCH(double, offset);
    QFETCH(bool, accepted);

    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QVERIFY(server.start());
    server.setReplayTime(600);
    const Recording &recording = server.recording();
    // An empty array stands for a moment before the first publication. That happens here: 600 s
    // with the longest negative offset is before the start, while 600 - 600 = 0 is the first
    // publication.
    const auto feedAt = [&recording](double seconds) -> QByteArray {
        const int at = recording.publicationAt(seconds);
        return at < 0 ? QByteArray() : recording.liveFeed(at);
    };

    QCOMPARE(server.addTeamCode(code, offset), accepted);
    const QByteArray mainUsers = kCode.toLatin1() + ":1:2\r\n";
    const QString logo = QStringLiteral("webcast/") + code + QStringLiteral("_logo.bmp");
    // The main code shows the replay time whatever was asked.
    QCOMPARE(get(server, WebcastServer::liveFeedPath(kCode)).body, feedAt(600));
    if (accepted) {
        QCOMPARE(server.teamCodes(), QStringList({kCode, code}));
        const Answer feed = get(server, WebcastServer::liveFeedPath(code));
        QCOMPARE(feed.status, feedAt(600 + offset).isEmpty() ? 404 : 200);
        // An error page is turned into an empty array, so that one comparison fits both cases: a
        // feed that is there, and one that is not yet due.
        QCOMPARE(feed.body.startsWith("<!DOCTYPE") ? QByteArray() : feed.body,
                 feedAt(600 + offset));
        QCOMPARE(get(server, logo).status, 200);
        QCOMPARE(get(server, QStringLiteral("webcast/users.txt")).body,
                 mainUsers + code.toLatin1() + ":1:2\r\n");
        return;
    }
    // A refusal must leave nothing behind: no entry in the list, no line in the users file and no
    // picture.
    QCOMPARE(server.teamCodes(), QStringList({kCode}));
    QCOMPARE(get(server, QStringLiteral("webcast/users.txt")).body, mainUsers);
    // The main code is refused as well, but its own logo is served and must stay, so that row is
    // left out.
    if (code != kCode)
        QCOMPARE(get(server, logo).status, 404);
}

void TestWebcastServer::reloadedRecordingIsShownAfresh()
{
    // Two games that publish at the same moments with other names.
    test::RecordingFixture first;
    // A copy with only the home team changed keeps the publication times and event counts equal.
    // Tags made from those alone would be the same for both games, and a client would get 304 and
    // keep the wrong one.
    test::RecordingFixture second = first;
    second.home = QStringLiteral("Other Town");
    const QString firstFolder = first.write();
    const QString secondFolder = second.write();
    QVERIFY(!firstFolder.isEmpty() && !secondFolder.isEmpty());
    auto server = test::startServer(firstFolder, m_clock);
    QVERIFY(server->isListening());
    const QString code = QStringLiteral("LATER");
    QVERIFY(server->addTeamCode(code, 10));
    // 35 s shows 2 events under the main code, and 35 + 10 = 45 s shows 3 under the added one.
    server->setReplayTime(35);

    const QString mainFeed = WebcastServer::liveFeedPath(kCode);
    const QString laterFeed = WebcastServer::liveFeedPath(code);
    const Answer mainBefore = get(*server, mainFeed);
    const Answer laterBefore = get(*server, laterFeed);
    QCOMPARE(mainBefore.body, first.feedText(2));
    QCOMPARE(laterBefore.body, first.feedText(3));

    // Loaded while the server runs and the time is pinned. The added code, its offset and the
    // pinned moment must outlast the change, as the answers below show.
    QVERIFY(server->loadRecording(secondFolder));
    const Answer mainAfter = get(*server, mainFeed, {{"If-None-Match", mainBefore.etag}});
    const Answer laterAfter = get(*server, laterFeed, {{"If-None-Match", laterBefore.etag}});
    QCOMPARE(mainAfter.status, 200);
    QCOMPARE(mainAfter.body, second.feedText(2));
    QCOMPARE(laterAfter.status, 200);
    QCOMPARE(laterAfter.body, second.feedText(3));
}

// Uses a plain socket because it has to send several requests without waiting and see the exact
// bytes that come back, which the network manager would hide.
void TestWebcastServer::keepAlivePipelineHeadAndClose()
{
    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QVERIFY(server.start());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(socket.waitForConnected(2000));

    // Three requests in one go on one connection: HEAD, GET, then an
    // unsupported method asking to close.
    socket.write("HEAD /webcast/users.txt HTTP/1.1\r\nHost: x\r\n\r\n"
                 "GET /webcast/users.txt HTTP/1.1\r\nHost: x\r\n\r\n"
                 "POST /webcast/users.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n"
                 "Connection: close\r\n\r\nabc");
    QByteArray received;
    // The macro evaluates the expression again and again while running the event loop, so each
    // round adds what has arrived. The wait ends when the server closes the connection, as the
    // third request asks.
    QTRY_VERIFY_WITH_TIMEOUT(
        (received += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState), 5000);
    // Bytes may have arrived together with the close, after the last read in the loop.
    received += socket.readAll();

    const QByteArray users = kCode.toLatin1() + ":1:2\r\n";
    QList<QByteArray> answers;
    // Each status line starts on a line of its own: the HEAD answer ends with a blank line, and
    // the users text ends with a line break.
    for (const QByteArray &line : received.split('\n')) {
        if (line.startsWith("HTTP/1.1 "))
            answers.append(line);
    }
    QCOMPARE(answers.size(), 3);
    QVERIFY(answers[0].startsWith("HTTP/1.1 200 OK"));
    QVERIFY(answers[1].startsWith("HTTP/1.1 200 OK"));
    QVERIFY(answers[2].startsWith("HTTP/1.1 405 Method Not Allowed"));
    // The HEAD answer names the length but carries no body: the body appears once.
    const QByteArray length = "Content-Length: " + QByteArray::number(users.size()) + "\r\n";
    // Twice, as HEAD and GET both name the length of the users text.
    QCOMPARE(received.count(length), 2);
    QCOMPARE(received.count(users), 1);
    QCOMPARE(server.acceptedConnections(), 1);
}

void TestWebcastServer::faultsApplyPerPath()
{
    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QVERIFY(server.start());
    const QString home = QStringLiteral("webcast/") + kCode + QStringLiteral("_home.bmp");
    const QString visitor = QStringLiteral("webcast/") + kCode + QStringLiteral("_visitor.bmp");

    // The pattern covers all pictures in the folder but not the users file, which must come
    // through unchanged further down.
    server.setFault(QStringLiteral("webcast/*.bmp"), Fault::NotAPicture);
    server.setFault(home, Fault::Missing); // the newer switch wins for this path

    const Answer homeAnswer = get(server, home);
    QCOMPARE(homeAnswer.status, 404);
    QVERIFY(homeAnswer.body.startsWith("<!DOCTYPE"));
    const Answer visitorAnswer = get(server, visitor);
    // This fault keeps status 200 and sends a body that is not empty, so a client can notice it
    // only by decoding the picture.
    QCOMPARE(visitorAnswer.status, 200);
    QVERIFY(!visitorAnswer.body.isEmpty());
    QVERIFY(QImage::fromData(visitorAnswer.body).isNull());
    QVERIFY(QImage::fromData(get(server, QStringLiteral("webcast/ad2.bmp")).body).isNull());
    QCOMPARE(get(server, QStringLiteral("webcast/users.txt")).body, kCode.toLatin1() + ":1:2\r\n");

    // With its own switch gone, the path falls back to the pattern that still covers it. So the
    // answer is again a body that is no picture, not the real one.
    server.setFault(home, Fault::None); // removes that switch only
    QVERIFY(QImage::fromData(get(server, home).body).isNull());

    server.clearFaults();
    QCOMPARE(QImage::fromData(get(server, home).body).size(), QSize(71, 89));
    QCOMPARE(QImage::fromData(get(server, visitor).body).size(), QSize(71, 89));
}

void TestWebcastServer::hugePictureClaimsItsSize()
{
    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    QVERIFY(server.start());
    const QString logo = QStringLiteral("webcast/") + kCode + QStringLiteral("_logo.bmp");
    // Serves a picture that is little more than a header: the body has under 100 bytes but claims
    // 30000 by 30000 pixels.
    server.setFault(logo, Fault::HugePicture);
    QByteArray body = get(server, logo).body;
    QVERIFY(body.size() < 100);

    QVERIFY(body.startsWith("BM"));
    // A BMP file starts with a 14-byte file header. In the header after it the width is 4 bytes
    // in, at 18, followed by the height at 22 and the bits per pixel at 28, all stored with the
    // low byte first.
    QCOMPARE(qFromLittleEndian<qint32>(body.constData() + 18), 30000);        // width
    QCOMPARE(qFromLittleEndian<qint32>(body.constData() + 22), 30000);        // height
    QCOMPARE(qFromLittleEndian<quint16>(body.constData() + 28), quint16(24)); // bits per pixel

    // A reader with an allocation limit refuses it without allocating 2.7 GB.
    QBuffer buffer(&body);
    QImageReader reader(&buffer, "BMP");
    // The limit is in megabytes. The claimed 30000 x 30000 x 3 bytes are far above 64, so the read
    // gives a null image.
    reader.setAllocationLimit(64);
    QVERIFY(reader.read().isNull());
}

void TestWebcastServer::badRecordingIsRefused_data()
{
    // Each row replaces the whole index file and names a part of the message it must cause. An
    // index line holds a time, a feed file and an event count, separated by tabs.
    QTest::addColumn<QString>("indexText");
    QTest::addColumn<QString>("why");

    QTest::newRow("not three cells") << "30\tfeeds/0000.txt\n"
                                     << "index.tsv line 1";
    QTest::newRow("too many events") << "30\tfeeds/0000.txt\t7\n"
                                     << "names 7 events";
    QTest::newRow("feed missing") << "30\tfeeds/0009.txt\t2\n"
                                  << "Cannot read";
    QTest::newRow("back in time") << "30\tfeeds/0000.txt\t2\n20\tfeeds/0001.txt\t3\n"
                                  << "goes back in time";
    QTest::newRow("outside the folder") << "30\t../feeds/0000.txt\t2\n"
                                        << "leaves the folder";
    QTest::newRow("empty") << ""
                           << "names no feed";
    // Times that no integer can hold, and one before the start.
    for (const char *time : {"nan", "inf", "-inf", "1e300", "-1", "604801"})
        QTest::addRow("time %s", time)
            << QStringLiteral("0\tfeeds/0000.txt\t1\n%1\tfeeds/0001.txt\t2\n")
                   .arg(QLatin1String(time))
            << QStringLiteral("/index.tsv line 2: the time \"%1\"").arg(QLatin1String(time));
}

void TestWebcastServer::badRecordingIsRefused()
{
    QFETCH(QString, indexText);
    QFETCH(QString, why);

    test::RecordingFixture fixture;
    const QString folder = fixture.write();
    QFile index(folder + QStringLiteral("/index.tsv"));
    // The fixture wrote a good recording, and only its index is replaced. The feeds and the log
    // stay valid, so the refusal can come only from the index.
    QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write(indexText.toLatin1());
    // Closing writes out what is still buffered, so the server reads the complete text.
    index.close();

    test::FaultyWebcastServer server(kCode, QString::fromLatin1(kProgramVersion), m_clock);
    const Status loaded = server.loadRecording(folder);
    QVERIFY(!loaded);
    QVERIFY2(loaded.error().contains(why), qPrintable(loaded.error()));
    // A failed load must not leave half a recording in place: the server still holds the demo game
    // with its 506 events.
    QCOMPARE(server.recording().eventCount(), 506); // the demo game stays
    QVERIFY(!server.loadRecording(folder + QStringLiteral("/nowhere")));
}

// Creates the application object and runs the slots. The network replies and the timed waits above
// need its event handling.
QTEST_MAIN(TestWebcastServer)
#include "tst_webcast_server.moc"
