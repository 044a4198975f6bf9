// Pictures, users file, update notice, team-code prompt, Connect and the
// support page, driven through the Viewer against the built-in server.
#include "app/viewer.h"
#include "demo/webcast_server.h"
#include "feed/http_transfer.h"
#include "feed/server_resources.h"
#include "feed/settings_file.h"
#include "support/fake_clock.h"
#include "support/fakes.h"
#include "support/viewer_rig.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/test_util.h"

using namespace amb;
using namespace Qt::StringLiterals;
using amb::test::peakRssKiB;
using namespace std::chrono_literals;
using Fault = test::FaultyWebcastServer::Fault;

// Fault values sit in the cells of the data tables, and QTest keeps those cells by meta type. The
// macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(test::FaultyWebcastServer::Fault)

namespace {

// A file that cannot be opened reads the same as an empty one. Comparisons with served bytes
// therefore need those bytes to be non-empty, or a missing file could match an empty answer.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Requests and control changes land in the same list, so comparing two indexes in it proves which
// came first, even between a fetch and a change on screen.
struct Rig : test::ViewerRig {
    // One ordered record of requests and the state changes tests look at.
    QStringList log;

    Rig() // the third publication: 20 events
    {
        // The status is dropped: a refused request is logged like a good one. A GET entry proves
        // that the viewer asked, not that it got anything.
        QObject::connect(
            server.get(), &WebcastServer::requestServed,
            [this](const QString &path, int) { log.append(QStringLiteral("GET ") + path); });
    }
    // An empty base leaves the address that the callback is handed; the browser path is
    // overwritten even when empty. connectAfterFailedStart passes a base of its own because its
    // server is already stopped when the viewer is made.
    Viewer &make(QString base = {}, QString browser = {})
    {
        return ViewerRig::make([&](Settings &s) {
            if (!base.isEmpty())
                s.serverBaseUrl = base;
            s.browserPath = browser;
        });
    }
    // Values are read from the state at the time of the notification, so an entry shows what the
    // control held then. Controls not named here leave no entry.
    void controlChanged(ControlId id) override
    {
        WindowState &s = viewer->state();
        const QString name = controlName(id);
        if (id == ctl::lblEvent) {
            log.append(QStringLiteral("lblEvent=") + s.text(id));
        } else if (id == ctl::cmdPlay_0) {
            log.append(QStringLiteral("PlayPosition=") + viewer->game().position().text());
        } else if (id == ctl::Timer1 || id == ctl::Timer2) {
            // An entry is added only when it differs from the last one for the same timer. With
            // "Timer1=on" on record, a tag change yields "Timer1=on" again and is dropped, while
            // switching off adds "Timer1=off". The first notification is kept, because lastOf then
            // returns a null string.
            const QString entry =
                name + (s.isEnabled(id) ? QStringLiteral("=on") : QStringLiteral("=off"));
            // Timer1's tag changes too; keep the switching only.
            if (lastOf(name + u'=') != entry)
                log.append(entry);
        }
    }
    // Searches from the newest entry back. The prefix should include the "=", so that it matches
    // the whole name of a control.
    QString lastOf(const QString &prefix) const
    {
        for (auto it = log.crbegin(); it != log.crend(); ++it) {
            if (it->startsWith(prefix))
                return *it;
        }
        return {};
    }
    // Waits in an event loop until the start sequence has finished, so the results can be checked
    // right after the call. A failed QVERIFY returns from this helper only; the calling test
    // carries on.
    void run()
    {
        QCoro::waitFor(viewer->start());
        QVERIFY(!viewer->sequence().isRunning());
    }
    // For runs started by a click, which hand the test no task to wait for. It returns at once if
    // nothing is running, so the click must have started the sequence before this is called.
    void waitForRunEnd() { QTRY_VERIFY_WITH_TIMEOUT(!viewer->sequence().isRunning(), 10000); }
    QString local(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QImage picture(ControlId control) { return state().get(control).picture; }

    // A resource exactly as the server sends it (faults cleared for the moment).
    QByteArray served(const QString &path)
    {
        // This is a real request to the server and is reported like the viewer's own, so take
        // counts and path lists before calling it. The callers ask only for paths on which they
        // set no fault.
        HttpTransfer transfer(clock);
        return QCoro::waitFor(transfer.get(server->url(path))).body;
    }
    // Uses the rig's own code, not one typed at the prompt: with 20191108100410, "_ad2.bmp" gives
    // "webcast/20191108100410_ad2.bmp".
    QString teamPath(const char *suffix) const
    {
        return QStringLiteral("webcast/") + code() + QString::fromLatin1(suffix);
    }
};

// Decodes served bytes the way the viewer decodes its local files.
QImage decoded(const QByteArray &bytes)
{
    // Naming the format keeps Qt from trying others. Bytes that do not decode give a null image,
    // and two null images compare equal, so logoFallbacks checks for null before it compares.
    return QImage::fromData(bytes, "BMP");
}

// A stand-in browser: appends its argument count and arguments as one line.
QString writeBrowserScript(const QTemporaryDir &dir, const QString &outFile)
{
    const QString path = dir.filePath(QStringLiteral("browser.sh"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // The line goes out in one write: a test that sees it sees all of it.
    f.write("#!/bin/sh\n"
            "line=\"$#\"\n"
            "for a in \"$@\"; do line=\"$line [$a]\"; done\n"
            "printf '%s\\n' \"$line\" >> '"
            + outFile.toUtf8() + "'\n");
    // Closing flushes the text and gives up the write handle before anyone runs the script; Linux
    // refuses to execute a file that is still open for writing.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

// Gives an empty list until the script has created its file, so a test can poll the size while the
// browser process is still starting.
QStringList lines(const QString &path)
{
    return QString::fromUtf8(fileBytes(path)).split(u'\n', Qt::SkipEmptyParts);
}

// Collects what QDesktopServices would hand to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices finds this slot by the name passed to setUrlHandler, so renaming it or
    // changing its parameter breaks the link without a compile error.
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

// Tests that drive the viewer build a Rig of their own, so server, folder and log start fresh. The
// usual order is to set faults, make the viewer, run it and then check; a fault has to be set
// before the run that is meant to meet it. Functions ending in _data supply the rows for the test
// of the same name.
class TestServerResourcesE2E : public QObject
{
    Q_OBJECT
private slots:
    // A restart in the same folder asks for every picture with the
    // validators kept beside its copy: each answer is a 304, and the
    // pictures on show are those of the first run. Gzip-encoded pictures
    // read as the plain ones.
    void restartAsksConditionally_data()
    {
        QTest::addColumn<bool>("gzipped");
        QTest::newRow("plain") << false;
        QTest::newRow("gzip") << true;
    }
    // A restart in the same folder asks for every picture, the live feed and
    // the full log with the validators the last run kept: all 304.
    void restartAsksConditionally()
    {
        QFETCH(bool, gzipped);
        Rig rig;
        if (gzipped)
            rig.server->setFault(u"webcast/*.bmp"_s, Fault::Gzipped);
        // The list keeps the answers in order, so comparing it whole also checks how often a path
        // was asked for: {200, 304} means exactly two requests, the first answered in full.
        QMap<QString, QList<int>> kept; // path: the statuses of its answers
        QObject::connect(rig.server.get(), &WebcastServer::requestServed,
                         [&](const QString &path, int status) {
                             if (path.endsWith(u".bmp"_s) || path.endsWith(u".dat"_s)
                                 || path.endsWith(u".txt"_s))
                                 kept[path] << status;
                         });
        const QString feedPath = WebcastServer::liveFeedPath(rig.server->teamCode());
        const QString logPath = rig.teamPath(".dat");
        rig.make();
        rig.run();
        rig.poll(); // the poller keeps the live feed's copy
        const QImage home = rig.picture(ctl::PhotoHome_0);
        const QImage logo = rig.picture(ctl::Image2);
        QVERIFY(!home.isNull());
        QVERIFY(!logo.isNull());
        // The run fetched the feed in full and the poll then got a 304, so a copy with validators
        // is in place before the restart. The full log was asked for once, by the run.
        QCOMPARE(kept.value(feedPath), (QList<int>{200, 304}));
        QCOMPARE(kept.value(logPath), QList<int>{200});
        int pictures = 0;
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            if (it.key().endsWith(u".bmp"_s)) {
                ++pictures;
                QCOMPARE(it.value(), QList<int>{200});
            }
        }
        // Without a minimum count the loop above would also pass if no picture had been requested
        // at all.
        QVERIFY(pictures >= 4);
        const int events = rig.viewer->game().eventLog().rowCount();
        QVERIFY(events > 1);
        // Starting from empty lists, a lone 304 after the restart shows that no full fetch came
        // before or after it.
        kept.clear();

        rig.app.reset(); // the program ends; its folder stays
        rig.make();
        rig.run();
        QCOMPARE(kept.value(feedPath), QList<int>{304});
        QCOMPARE(kept.value(logPath), QList<int>{304});
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            if (it.key().endsWith(u".bmp"_s))
                QVERIFY2(it.value() == QList<int>{304}, qPrintable(it.key()));
        }
        QCOMPARE(rig.picture(ctl::PhotoHome_0), home);
        QCOMPARE(rig.picture(ctl::Image2), logo);
        QCOMPARE(rig.viewer->game().eventLog().rowCount(), events);
    }

    // The users file gives this code mode 2, so the run asks for the team's own advertisements.
    // One that arrives but is no picture must be replaced by the common one without touching the
    // other advertisement.
    void secondAdvertisementNotAPicture()
    {
        Rig rig;
        rig.server->setFault(rig.teamPath("_ad2.bmp"), Fault::NotAPicture);
        rig.make();
        rig.run();
        WindowState &s = rig.state();
        QCOMPARE(s.adMode(), QStringLiteral("2"));
        // Exactly one request: the broken picture is not asked for again before the fallback.
        QVERIFY(rig.server->requestCount(rig.teamPath("_ad2.bmp")) == 1);
        // The common advertisement 2 replaced the broken file, byte for byte.
        const QByteArray commonAd2 = rig.served(QStringLiteral("webcast/ad2.bmp"));
        QVERIFY(!commonAd2.isEmpty());
        QCOMPARE(fileBytes(rig.local("ad2.bmp")), commonAd2);
        // Photo keeps the team's advertisement 1.
        const QByteArray teamAd1 = rig.served(rig.teamPath("_ad1.bmp"));
        QCOMPARE(fileBytes(rig.local("ad1.bmp")), teamAd1);
        QVERIFY(!rig.picture(ctl::Photo).isNull());
        QVERIFY(rig.picture(ctl::Photo) == decoded(teamAd1));
        // The fallback path leaves four dots.
        QVERIFY(rig.statuses.contains(QStringLiteral("Downloading ....")));
        // A run in which both advertisements arrive as wanted does reach five dots, as
        // adModeChoosesPictures checks, so their absence marks the fallback path.
        QVERIFY(!rig.statuses.contains(QStringLiteral("Downloading .....")));
        QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
    }

    // The first three rows make the team logo fail in different ways while the common one is good.
    // In the last two both fail, so no logo can be shown. commonShown is true exactly where the
    // common logo has no fault.
    void logoFallbacks_data()
    {
        QTest::addColumn<Fault>("teamFault");
        QTest::addColumn<Fault>("commonFault");
        QTest::addColumn<bool>("commonShown");
        QTest::newRow("team missing") << Fault::Missing << Fault::None << true;
        QTest::newRow("team not a picture") << Fault::NotAPicture << Fault::None << true;
        QTest::newRow("team empty") << Fault::EmptyBody << Fault::None << true;
        QTest::newRow("both missing") << Fault::Missing << Fault::Missing << false;
        QTest::newRow("server error, common no picture")
            << Fault::ServerError << Fault::NotAPicture << false;
    }
    void logoFallbacks()
    {
        QFETCH(Fault, teamFault);
        QFETCH(Fault, commonFault);
        QFETCH(bool, commonShown);
        Rig rig;
        rig.server->setFault(rig.teamPath("_logo.bmp"), teamFault);
        rig.server->setFault(QStringLiteral("webcast/logo.bmp"), commonFault);
        rig.make();
        rig.run();
        WindowState &s = rig.state();
        if (commonShown) {
            const QByteArray common = rig.served(QStringLiteral("webcast/logo.bmp"));
            // The local copy has another name than the file on the server: logo.bmp is kept as
            // livelogo.bmp.
            QCOMPARE(fileBytes(rig.local("livelogo.bmp")), common);
            QVERIFY(!rig.picture(ctl::Image2).isNull());
            QVERIFY(rig.picture(ctl::Image2) == decoded(common));
            QVERIFY(rig.statuses.contains(QStringLiteral("Downloading ......")));
        } else {
            QVERIFY(rig.picture(ctl::Image2).isNull());
            QVERIFY(!rig.statuses.contains(QStringLiteral("Downloading ......")));
        }
        // Either way the sequence went on to the feed and ended ready.
        const int commonLogoAt = rig.log.indexOf(QStringLiteral("GET webcast/logo.bmp"));
        // indexOf finds the first entry, which is the one from the run, even though served() may
        // have asked for the same logo again since.
        QVERIFY(commonLogoAt >= 0);
        QVERIFY(rig.log.indexOf(QStringLiteral("GET ") + WebcastServer::liveFeedPath(rig.code()))
                > commonLogoAt);
        QCOMPARE(s.text(ctl::lblTeam_0), QStringLiteral("Fort Wayne Mad Ants"));
        // The publication has 20 events and the log shows one row more than that.
        QCOMPARE(s.eventLog().rowCount(), 21);
        QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
        QCOMPARE(s.status(), QStringLiteral("Enter [Team Code] to watch a different game"));
        QVERIFY(s.timer1Enabled());
    }

    // A picture with enormous dimensions must be turned down before memory is set aside for its
    // pixels. The first run has no earlier picture to fall back on; the second shows what happens
    // to a picture already on show.
    void hugePictureRefused()
    {
        Rig rig;
        // Read before any huge picture is served, because the check at the end looks at the growth
        // from here and not at the absolute size.
        const qint64 peakBefore = peakRssKiB();
        // First run: the visitor photo claims 30000 x 30000 pixels.
        rig.server->setFault(rig.teamPath("_visitor.bmp"), Fault::HugePicture);
        Viewer &v = rig.make();
        rig.run();
        QVERIFY(rig.picture(ctl::PhotoVisitor_0).isNull());
        // contains() compares whole strings, so a status with four or more dots does not count as
        // this one.
        QVERIFY(!rig.statuses.contains(QStringLiteral("Downloading ...")));
        QVERIFY(!rig.picture(ctl::PhotoHome_0).isNull());
        const QImage home = rig.picture(ctl::PhotoHome_0);

        // Second run (Stop, Restart): the home photo and the team
        // advertisement 1 claim it too. The photo keeps its picture, the
        // advertisement falls back to the common one.
        rig.server->setFault(rig.teamPath("_home.bmp"), Fault::HugePicture);
        rig.server->setFault(rig.teamPath("_ad1.bmp"), Fault::HugePicture);
        // The first run already asked for this photo. The count taken here lets the check below
        // show that the second run really fetched it again and still kept the old picture.
        const int homeRequests = rig.server->requestCount(rig.teamPath("_home.bmp"));
        v.clickCancel();
        v.clickCancel();
        rig.waitForRunEnd();
        QCOMPARE(rig.server->requestCount(rig.teamPath("_home.bmp")), homeRequests + 1);
        QVERIFY(rig.picture(ctl::PhotoHome_0) == home);
        QVERIFY(rig.picture(ctl::PhotoVisitor_0).isNull());
        const QByteArray commonAd1 = rig.served(QStringLiteral("webcast/ad1.bmp"));
        QCOMPARE(fileBytes(rig.local("ad1.bmp")), commonAd1);
        QVERIFY(rig.picture(ctl::Photo) == decoded(commonAd1));
        QCOMPARE(rig.state().caption(), QStringLiteral("Palocrest: Ready"));
        QCOMPARE(rig.state().eventLog().rowCount(), 21);

        // Decoding any of them would have taken gigabytes.
        const qint64 peakAfter = peakRssKiB();
        // At 4 bytes a pixel, 30000 x 30000 takes 3.6 billion bytes, far beyond the 64 MiB allowed
        // here, which leaves room for ordinary growth over two runs. Where no peak could be read
        // the check is skipped.
        if (peakBefore > 0)
            QVERIFY2(peakAfter - peakBefore < 64 * 1024,
                     qPrintable(QStringLiteral("peak grew by %1 KiB").arg(peakAfter - peakBefore)));
    }

    void adModeChoosesPictures_data()
    {
        QTest::addColumn<QByteArray>("users"); // empty: the users file is missing
        QTest::addColumn<QString>("adMode");
        QTest::newRow("not listed") << QByteArray("11111111111111:1:2\r\n") << "0";
        QTest::newRow("users file missing") << QByteArray() << "0";
        QTest::newRow(":1") << QByteArray("11111111111111:1:2\r\n20191108100410:1\r\n") << "1";
        // Here the entry stands in the middle of a line with text on both sides and no line end,
        // so it must be found by the code itself and not by its place in the file.
        QTest::newRow(":1:2") << QByteArray("x 20191108100410:1:2 y") << "2";
    }
    void adModeChoosesPictures()
    {
        QFETCH(QByteArray, users);
        QFETCH(QString, adMode);
        Rig rig;
        if (users.isEmpty())
            rig.server->setFault(QStringLiteral("webcast/users.txt"), Fault::Missing);
        else
            rig.server->setUsersFile(users);
        rig.make();
        rig.run();
        QCOMPARE(rig.state().adMode(), adMode);
        // Modes 1 and 2 both mean the team's own pair of advertisements; only mode 0 uses the
        // common pair.
        const bool own = adMode != QLatin1String("0");
        // Copied before the served() calls below, which would otherwise add the very paths being
        // checked.
        const QStringList paths = rig.server->requestedPaths();
        // Checked in both directions: the wanted pair was requested and the other pair was not.
        // With good pictures, no run should touch both.
        for (const char *suffix : {"_ad1.bmp", "_ad2.bmp"})
            QCOMPARE(paths.contains(rig.teamPath(suffix)), own);
        for (const char *name : {"webcast/ad1.bmp", "webcast/ad2.bmp"})
            QCOMPARE(paths.contains(QString::fromLatin1(name)), !own);
        const QString ad1 = own ? rig.teamPath("_ad1.bmp") : QStringLiteral("webcast/ad1.bmp");
        const QString ad2 = own ? rig.teamPath("_ad2.bmp") : QStringLiteral("webcast/ad2.bmp");
        QCOMPARE(fileBytes(rig.local("ad1.bmp")), rig.served(ad1));
        QCOMPARE(fileBytes(rig.local("ad2.bmp")), rig.served(ad2));
        QVERIFY(rig.picture(ctl::Photo) == decoded(rig.served(ad1)));
        QVERIFY(rig.statuses.contains(QStringLiteral("Downloading .....")));
    }

    // The notice is built from the first two lines of the version file: the second line, then " to
    // download ", then the first line in brackets. The third line does not appear in it.
    void updateNoticeAndSupportPage()
    {
        QTemporaryDir browserDir;
        const QString out = browserDir.filePath(QStringLiteral("args.txt"));
        const QString browser = writeBrowserScript(browserDir, out);
        Rig rig;
        rig.server->setVersionFile(
            "1.0c\r\nA newer viewer is out.  Press [Updates]\r\nVersion 2 is out\r\n");
        Viewer &v = rig.make({}, browser);
        rig.run();
        WindowState &s = rig.state();
        const QString notice =
            QStringLiteral("A newer viewer is out.  Press [Updates] to download [1.0c]");
        QVERIFY2(rig.log.contains(QStringLiteral("lblEvent=") + notice),
                 qPrintable(rig.log.join(u'\n')));
        // The notice came right after the version file, before the users file.
        const int at = rig.log.indexOf(QStringLiteral("lblEvent=") + notice);
        // Requests and label changes share the log, so the entry just before the notice shows what
        // led to it.
        QCOMPARE(rig.log.value(at - 1), QStringLiteral("GET versions/zuzevodure.txt"));
        const Control &button = s.get(ctl::cmdUpdates);
        QVERIFY(button.visible);
        QCOMPARE(button.text, QStringLiteral("Updates"));
        QCOMPARE(button.back, qRgb(249, 249, 249));
        QCOMPARE(button.tip, notice);
        QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));

        // Updates opens the support page in the browser, the URL as one argument.
        v.clickUpdates();
        // The browser is a process of its own and writes its line some time after the click, hence
        // the polling.
        QTRY_COMPARE(lines(out).size(), 1);
        QCOMPARE(lines(out).value(0),
                 QStringLiteral("1 [%1support/vorevadadi91.html]").arg(rig.server->baseUrl()));
        // The same button starts a run when it reads Connect, as connectAfterFailedStart shows; as
        // Updates it must only open the page.
        QVERIFY(!v.sequence().isRunning()); // no connection run
    }

    void versionFileFaults_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("connect"); // the run ends asking for Connect
        // An error page is a failed fetch: skipped, no notice made of it.
        QTest::newRow("missing") << Fault::Missing << false;
        QTest::newRow("server error") << Fault::ServerError << false;
        QTest::newRow("empty body") << Fault::EmptyBody << true;
    }
    // A failed fetch lets the run go on to the feed with the button still hidden. An empty file
    // that was fetched without error ends the run before the users file and turns the button into
    // Connect.
    void versionFileFaults()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, connect);
        Rig rig;
        rig.server->setFault(QStringLiteral("versions/zuzevodure.txt"), fault);
        rig.make();
        // Read before the run, so that the comparison afterwards shows no notice was written into
        // the tip.
        const QString tip = rig.state().get(ctl::cmdUpdates).tip;
        rig.run();
        WindowState &s = rig.state();
        const Control &button = s.get(ctl::cmdUpdates);
        QCOMPARE(button.tip, tip);
        QCOMPARE(button.visible, connect);
        if (connect) {
            QCOMPARE(button.text, QStringLiteral("Connect"));
            QVERIFY(!rig.server->requestedPaths().contains(QStringLiteral("webcast/users.txt")));
            QVERIFY(!s.timer1Enabled());
        } else {
            QVERIFY(rig.statuses.contains(QStringLiteral("Downloading .")));
            QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
            QCOMPARE(s.eventLog().rowCount(), 21);
        }
    }

    void browserGetsOneArgumentAndOnlyWebUrls()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("args.txt"));
        const QString browser = writeBrowserScript(dir, out);
        // If a shell ever read the URL below, its ";touch" part would create this file. The test
        // ends by checking that it does not exist.
        const QString marker = dir.filePath(QStringLiteral("marker"));
        // Refused: not http or https.
        QVERIFY(!openInBrowser(browser, QUrl(QStringLiteral("file:///etc/passwd"))));
        QVERIFY(!openInBrowser(browser, QUrl(QStringLiteral("javascript:alert(1)"))));
        QVERIFY(!openInBrowser(browser, QUrl(QStringLiteral("ftp://127.0.0.1/x"))));
        QVERIFY(!openInBrowser(browser, QUrl(QStringLiteral("support/vorevadadi91.html"))));
        // A URL that a shell would split into two commands.
        const QUrl odd(QStringLiteral("http://127.0.0.1:9/support/a b;touch$IFS") + marker
                       + QStringLiteral(";x.html"));
        QVERIFY(odd.isValid());
        QVERIFY(openInBrowser(browser, odd));
        QTRY_COMPARE(lines(out).size(), 1);
        // Fully encoded, the blank in the path becomes %20, so the browser sees one argument. The
        // single line also shows that none of the refused URLs launched the script.
        QCOMPARE(lines(out),
                 QStringList{QStringLiteral("1 [%1]").arg(odd.toString(QUrl::FullyEncoded))});
        QVERIFY(!QFile::exists(marker));
    }

    void desktopBrowserWithoutBrowserPath()
    {
        UrlCatcher catcher;
        // The file and ftp schemes are caught as well, so that a URL let through by mistake would
        // show up in the list instead of opening on the desktop of whoever runs the tests.
        for (const char *scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        const QUrl page(QStringLiteral("https://127.0.0.1:9/support/vorevadadi91.html"));
        openInBrowser(QString(), page);
        openInBrowser(QStringLiteral("/nonexistent/browser"), page);
        openInBrowser(QString(), QUrl(QStringLiteral("file:///etc/passwd")));
        openInBrowser(QString(), QUrl(QStringLiteral("ftp://127.0.0.1/x")));
        // Handlers apply to the whole process and point at a local object. They are removed before
        // the comparison, because a failed QCOMPARE returns at once and would leave them behind.
        for (const char *scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // One page comes from the empty browser path and one from the browser that does not exist;
        // the file and ftp URLs add nothing.
        QCOMPARE(catcher.urls, (QList<QUrl>{page, page}));
    }

    void promptCancelOrBlank_data()
    {
        QTest::addColumn<QStringList>("answers");
        // An empty list leaves the dialog without an answer, which stands for Cancel. The next row
        // answers with an empty text instead.
        QTest::newRow("cancel") << QStringList();
        QTest::newRow("empty") << QStringList{QString()};
        QTest::newRow("blanks only") << QStringList{QStringLiteral("   ")};
    }
    void promptCancelOrBlank()
    {
        QFETCH(QStringList, answers);
        Rig rig;
        Viewer &v = rig.make();
        rig.run();
        WindowState &s = rig.state();
        const int requests = rig.server->requestedPaths().size();
        // Any place other than the top will do: Go to Top would move it to 1, so a 7 afterwards
        // shows that the prompt changed nothing.
        rig.game().setPosition(PlayPosition::at(7));
        rig.dialogs.answers = answers;
        v.clickTeamCode();
        QVERIFY(!v.sequence().isRunning());
        QCOMPARE(rig.dialogs.inputs.size(), 1);
        QCOMPARE(rig.dialogs.inputs[0].prompt,
                 QStringLiteral("Enter Customer Serial Number (Team Code)"));
        QCOMPARE(rig.dialogs.inputs[0].title, QStringLiteral("Find Game"));
        QCOMPARE(rig.dialogs.inputs[0].defaultAnswer, rig.code());
        QCOMPARE(s.teamCode(), rig.code());
        QVERIFY(s.timer1Enabled());
        QVERIFY(s.timer2Enabled());
        QCOMPARE(rig.game().position().text(), QStringLiteral("7")); // Go to Top not pressed
        QVERIFY(!v.transfer().stillExecuting()); // no run, no transfer: nothing was asked for
        QCOMPARE(rig.server->requestedPaths().size(), requests);
    }

    void promptAnswerAsTyped_data()
    {
        // What is typed around the demo code; "#" and "?" must stay in the path.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("feedFound");
        QTest::newRow("blanks around") << " "
                                       << "  " << true;
        // With C for the demo code, " C#?x " trims to "C#?x": only the outer blanks go. No game
        // has that name, so the feed is not found, while " C  " trims back to C and is.
        QTest::newRow("URL characters") << " "
                                        << "#?x " << false;
    }
    void promptAnswerAsTyped()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, feedFound);
        Rig rig;
        Viewer &v = rig.make();
        rig.run();
        const QString typed = before + rig.code() + after;
        const QString trimmed = typed.trimmed();
        // Marks the end of the first run's requests, so that the checks below see only those made
        // for the typed code.
        const int first = rig.server->requestedPaths().size();
        rig.dialogs.answers = {typed};
        v.clickTeamCode();
        rig.waitForRunEnd();
        WindowState &s = rig.state();
        QCOMPARE(s.teamCode(), typed);
        const QStringList paths = rig.server->requestedPaths().mid(first);
        // Feed names use the trimmed code.
        QVERIFY2(paths.contains(WebcastServer::liveFeedPath(trimmed)),
                 qPrintable(paths.join(u'\n')));
        // The full log is fetched only once the live feed has been found.
        QCOMPARE(paths.contains(WebcastServer::gameLogPath(trimmed)), feedFound);
        // Picture names use the code as typed (sent percent-encoded).
        for (const char *suffix : {"_home.bmp", "_visitor.bmp", "_logo.bmp"}) {
            const QString path = QStringLiteral("webcast/") + typed + QString::fromLatin1(suffix);
            QVERIFY2(paths.contains(path), qPrintable(path + u'\n' + paths.join(u'\n')));
        }
        // The typed code starts with a blank, so its paths begin "webcast/ ". A path with the code
        // directly after the slash would mean a picture name had been trimmed.
        for (const QString &p : paths)
            QVERIFY2(!p.startsWith(QLatin1String("webcast/") + rig.code() + u'_'), qPrintable(p));
        if (feedFound) {
            QCOMPARE(s.text(ctl::lblTeam_0), QStringLiteral("Fort Wayne Mad Ants"));
            QCOMPARE(s.eventLog().rowCount(), 21);
            QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
        } else {
            QCOMPARE(s.status(), QStringLiteral("Live Data Not Found"));
            // The only answer is used up by then, so the second prompt is cancelled and the run
            // can end.
            QCOMPARE(rig.dialogs.inputs.size(), 2); // the prompt came again
        }
    }

    void promptNewCodeRunsTheSequence()
    {
        Rig rig;
        Viewer &v = rig.make();
        rig.run();
        WindowState &s = rig.state();
        rig.game().setPosition(PlayPosition::at(7));
        const QString newCode = QStringLiteral("20200101120000");
        // The server has to know the new code before the click, or the run would end without a
        // feed.
        rig.server->setTeamCode(newCode);
        // Searches start here, because the first run left timer, position and GET entries of its
        // own in the log.
        const int from = rig.log.size();
        rig.dialogs.answers = {newCode};
        v.clickTeamCode();
        rig.waitForRunEnd();
        QCOMPARE(s.teamCode(), newCode);
        // Both timers off and Go to Top pressed before the new run fetches.
        const int timer1Off = rig.log.indexOf(QStringLiteral("Timer1=off"), from);
        const int timer2Off = rig.log.indexOf(QStringLiteral("Timer2=off"), from);
        const int top = rig.log.indexOf(QStringLiteral("PlayPosition=1"), from);
        const int version = rig.log.indexOf(QStringLiteral("GET versions/zuzevodure.txt"), from);
        QVERIFY2(timer1Off >= 0 && timer2Off >= 0 && top >= 0 && version >= 0,
                 qPrintable(rig.log.mid(from).join(u'\n')));
        QVERIFY(timer1Off < top && timer2Off < top && top < version);
        // The run was for the new code, and it switched the poll timer on again.
        QVERIFY(rig.log.contains(QStringLiteral("GET ") + WebcastServer::liveFeedPath(newCode)));
        QVERIFY(rig.log.contains(QStringLiteral("GET webcast/") + newCode
                                 + QStringLiteral("_home.bmp")));
        // Only real switches are logged, so this entry shows that the timer was off and came on
        // again after the new run had started fetching.
        QVERIFY(rig.log.indexOf(QStringLiteral("Timer1=on"), from) > version);
        QVERIFY(s.timer1Enabled());
        QVERIFY(s.timer2Enabled());
        QCOMPARE(s.eventLog().rowCount(), 21);
        QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
        QCOMPARE(rig.dialogs.inputs.size(), 1);
    }

    void connectAfterFailedStart_data()
    {
        QTest::addColumn<bool>("placeholderAgain");
        QTest::newRow("another code in webcast.dat") << false;
        QTest::newRow("placeholder still in webcast.dat") << true;
    }
    // A start with the server down must leave a state from which Connect recovers, with the team
    // code read again from the settings file. In the second row that code is still the
    // placeholder, which prompted at the first start but must not prompt now.
    void connectAfterFailedStart()
    {
        QFETCH(bool, placeholderAgain);
        Rig rig;
        const QString placeholder = Settings().placeholderTeamCode;
        const QString settingsFile = rig.dir.filePath(QStringLiteral("webcast.dat"));
        QVERIFY(writeSettingsFile(settingsFile, placeholder).ok());
        const QString base = rig.server->baseUrl();
        const quint16 port = rig.server->port();
        // Address and port are saved first, since the server has to come back at the very address
        // the viewer was given.
        rig.server->stop();
        Viewer &v = rig.make(base);
        rig.run(); // the first-run prompt is cancelled
        WindowState &s = rig.state();
        QCOMPARE(rig.dialogs.inputs.size(), 1);
        QCOMPARE(s.teamCode(), placeholder);
        QCOMPARE(
            s.status(),
            QStringLiteral(
                "Unable to connect to the Internet via HTTP.  Fix problem, then press Connect"));
        QCOMPARE(s.text(ctl::cmdUpdates), QStringLiteral("Connect"));
        QVERIFY(s.isVisible(ctl::cmdUpdates));

        // The server comes back on the same port; the settings file changed.
        const QString code = placeholderAgain ? placeholder : QStringLiteral("20191108100410");
        rig.server->setTeamCode(code);
        QVERIFY(writeSettingsFile(settingsFile, code).ok());
        s.setTeamCode(QStringLiteral("99999999999999")); // only the file can bring the code back
        // The viewer keeps the address it was made with; this confirms that the restarted server
        // answers there.
        QCOMPARE(rig.server->start(port).value(), base);
        v.clickUpdates();
        // Checked before waiting, so the click itself must restore the label, not the end of the
        // run.
        QCOMPARE(s.text(ctl::cmdUpdates), QStringLiteral("Updates"));
        rig.waitForRunEnd();
        QCOMPARE(s.teamCode(), code);
        QCOMPARE(rig.dialogs.inputs.size(), 1); // no second first-run prompt
        QVERIFY(rig.dialogs.messages.isEmpty());
        QVERIFY(rig.server->requestCount(WebcastServer::liveFeedPath(code)) >= 1);
        QCOMPARE(s.eventLog().rowCount(), 21);
        QCOMPARE(s.caption(), QStringLiteral("Palocrest: Ready"));
        QVERIFY(s.timer1Enabled());
    }
};

// Runs on a core application without a GUI, so no display is needed. The moc include below is
// required because classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServerResourcesE2E)
#include "tst_server_resources_e2e.moc"
