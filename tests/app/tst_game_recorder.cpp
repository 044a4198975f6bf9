// Recording while following, against the built-in server: the recorded
// folder replays to the same event log, an interrupted recording is still a
// recording, and a full disk stops the recording but not the viewing.
#include "app/game_recorder.h"
#include "app/viewer.h"
#include "app/viewer_app.h"
#include "base/text_decoding.h"
#include "demo/webcast_server.h"
#include "feed/feed_poller.h"
#include "feed/http_transfer.h"
#include "feed/server_resources.h"
#include "format/recording.h"
#include "support/fake_clock.h"
#include "support/fakes.h"
#include "support/shown_game.h"
#include "support/viewer_rig.h"
#include "support/webcast_fixture.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct Rig : test::ViewerRig {
    GameRecorder &recorder;

    explicit Rig(const QString &recording = QString())
        : ViewerRig(0, ServerClock::Viewers, recording)
        , recorder(madeRecorder())
    {
    }
    GameRecorder &madeRecorder()
    {
        make([](Settings &s) { s.notifications = true; });
        return app->recorder();
    }
    bool start()
    {
        QCoro::waitFor(viewer->start());
        viewer->game().setAtLiveEnd(true);
        return viewer->state().caption() == u"Palocrest: Ready"_s;
    }
    // Ticks Timer1 until the next poll is done; then the clock moves 10 s
    // (or stays, so that a transfer the poll set off is not timed out).
    bool poll(bool thenAdvance = true)
    {
        const int before = viewer->poller().pollCount();
        for (int i = 0; i < 20 && viewer->poller().pollCount() == before; ++i)
            QCoro::waitFor(viewer->tickTimer1());
        if (thenAdvance)
            clock.advance(10s);
        return viewer->poller().pollCount() == before + 1;
    }
    QStringList eventLog() const
    {
        const GameTable &log = viewer->state().table(TableId::EventLog);
        QStringList rows;
        for (int r = 0; r < log.rowCount(); ++r)
            rows.append(log.rowAsLine(r));
        return rows;
    }
};

} // namespace

class TestGameRecorder : public QObject
{
    Q_OBJECT
private slots:
    // Several polls of the demo game, some with a feed that did not change;
    // then the recorded folder through a second server and viewer, poll for
    // poll: the event logs agree row for row.
    void replayGivesTheSameEventLog()
    {
        QTemporaryDir out;
        const QString folder = out.filePath(u"game"_s);
        QList<QStringList> recordedLogs; // after each poll that stored a feed
        {
            Rig a;
            QVERIFY(a.recorder.start(folder));
            QVERIFY(a.start());
            for (const double t : {0.0, 10.0, 10.0, 25.0, 40.0, 40.0, 55.0}) {
                a.server->setReplayTime(t);
                const int stored = a.recorder.storedFeeds();
                QVERIFY(a.poll());
                if (a.recorder.storedFeeds() > stored)
                    recordedLogs.append(a.eventLog());
            }
            QCOMPARE(a.recorder.storedFeeds(), 5); // unchanged feeds add nothing
            a.recorder.finish();
            QVERIFY(!a.recorder.isRecording());
        }
        QVERIFY(!QDir(folder).entryList({u"*.part"_s}, QDir::Files).size());

        Recording recording;
        const Status loaded = recording.load(folder);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(recording.publications().size(), 5);

        Rig b(folder);
        QCOMPARE(b.server->recording().publications().size(), 5);
        b.server->setReplayTime(recording.publications().first().seconds);
        QVERIFY(b.start());
        for (int i = 0; i < recording.publications().size(); ++i) {
            b.server->setReplayTime(recording.publications().at(i).seconds);
            QVERIFY(b.poll());
            const QStringList replayed = b.eventLog();
            QCOMPARE(replayed.size(), recordedLogs.at(i).size());
            for (int r = 0; r < replayed.size(); ++r)
                QCOMPARE(replayed.at(r), recordedLogs.at(i).at(r));
        }
    }

    // A feed in UTF-8 or in Windows-1252 is stored so that its replay reads
    // the very names the viewer showed.
    void textsSurviveTheRecording_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << QByteArray("F\xC3\xB6rt W\xC3\xA4yn\xC3\xA9 \xE2\x82\xAC")
                               << u"F\u00f6rt W\u00e4yn\u00e9 \u20ac"_s;
        QTest::newRow("Windows-1252")
            << QByteArray("F\xF6rt W\xE4yn\xE9 \x80") << u"F\u00f6rt W\u00e4yn\u00e9 \u20ac"_s;
    }
    void textsSurviveTheRecording()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QTemporaryDir out;
        const QString folder = out.filePath(u"game"_s);
        Rig a;
        a.server->setRewrite(WebcastServer::liveFeedPath(a.server->teamCode()),
                             [name](const QByteArray &body) {
                                 QByteArray changed = body;
                                 return changed.replace("Fort Wayne", name);
                             });
        QVERIFY(a.recorder.start(folder));
        QVERIFY(a.start());
        QVERIFY(a.poll());
        QVERIFY(a.recorder.storedFeeds() > 0);
        a.recorder.finish();
        QTRY_VERIFY(!a.recorder.writesPending());
        QVERIFY(a.viewer->state().text(ctl::lblTeam_0).startsWith(shown));

        QFile stored(folder + u"/feeds/0000.txt"_s);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(decodeFeedText(stored.readAll()).startsWith(shown));
    }

    // The feed of the final score has the server's full game log fetched
    // into game.dat, events the viewer never saw included; finishing keeps it.
    void finalScoreFetchesTheFullLog()
    {
        QTemporaryDir out;
        const QString folder = out.filePath(u"game"_s);
        Rig a;
        QVERIFY(a.recorder.start(folder));
        QVERIFY(a.start());
        QVERIFY(a.poll());
        QVERIFY(!a.recorder.hasFullLog());
        a.server->setReplayTime(100000); // the game is over
        QVERIFY(a.poll(false));
        QTRY_VERIFY(a.recorder.hasFullLog());
        QVERIFY(a.moments.titles.contains(u"Final score"_s)); // the same poll told it
        a.recorder.finish();
        QTRY_VERIFY(!a.recorder.writesPending());

        QFile game(folder + u"/game.dat"_s);
        QVERIFY(game.open(QIODevice::ReadOnly));
        const Recording &served = a.server->recording();
        QCOMPARE(game.readAll(), served.fullLog(int(served.publications().size()) - 1));
        Recording recording;
        const Status loaded = recording.load(folder);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(recording.eventCount(), served.eventCount());
    }

    // Closing the window ends the program's work in order: the recording is
    // finished (game.dat written from the event log), the state dump written,
    // then the program is told it may end.
    void closingFinishesRecordingAndDump()
    {
        QTemporaryDir out;
        const QString folder = out.filePath(u"game"_s);
        const QString dump = out.filePath(u"state.json"_s);
        Rig a;
        a.app->setStateDumpPath(dump);
        QSignalSpy finished(a.app.get(), &ViewerApp::finished);
        QVERIFY(a.recorder.start(folder));
        QVERIFY(a.start());
        QVERIFY(a.poll());
        QVERIFY(a.poll());
        a.viewer->closeWindow();
        QCOMPARE(finished.count(), 0); // the recording's last writes first
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!a.recorder.isRecording());
        QVERIFY(QFileInfo::exists(dump));
        Recording recording;
        const Status loaded = recording.load(folder);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(recording.publications().size(), a.recorder.storedFeeds());
    }

    // The fetch of the full log runs unawaited: an exception that ends it
    // reaches the recorder's warning instead of vanishing with the task.
    void failedFullLogFetchIsReported()
    {
        struct ThrowingTransfer final : Transfer {
            QCoro::Task<TransferResult> get(QUrl, std::stop_token) override
            {
                throw std::runtime_error("no sockets left");
                co_return {};
            }
            bool stillExecuting() const override { return false; }
            void cancel() override {}
            void execute(const QString &) override {}
        } throwing;
        test::FakeClock clock;
        auto server = test::startServer(QString(), clock);
        const Recording &served = server->recording();
        const QByteArray finalFeed = served.liveFeed(int(served.publications().size()) - 1);

        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        GameRecorder recorder(game, state, clock);
        recorder.setFullLogSource(&throwing, [] { return QUrl(u"http://127.0.0.1:9/x.dat"_s); });
        QSignalSpy warnings(&recorder, &GameRecorder::warning);
        QTemporaryDir out;
        QVERIFY(recorder.start(out.filePath(u"game"_s)));
        const QString finalBody = decodeFeedText(finalFeed);
        recorder.liveFeedRead(finalBody, parseLiveFeed(finalBody + u"\r\n"_s));
        QTRY_COMPARE(warnings.count(), 1);
        QCOMPARE(warnings.at(0).at(0).toString(),
                 u"Recording: the full game log was not fetched: no sockets left"_s);
        QVERIFY(!recorder.hasFullLog());
        recorder.finish();
    }

    // The writer dies after some files, as a killed process would, mid-poll
    // or between polls; a half-written temporary file is left as a crash
    // leaves it. The folder still replays, up to the last complete poll.
    void interruptedRecordingIsStillRead_data()
    {
        QTest::addColumn<int>("filesBeforeDeath");
        QTest::addColumn<int>("publications");
        QTest::newRow("after the first poll") << 3 << 1;
        QTest::newRow("second poll: its feed only") << 4 << 1;
        QTest::newRow("second poll: feed and game.dat") << 5 << 1;
        QTest::newRow("after the second poll") << 6 << 2;
    }
    void interruptedRecordingIsStillRead()
    {
        QFETCH(int, filesBeforeDeath);
        QFETCH(int, publications);
        QTemporaryDir out;
        const QString folder = out.filePath(u"game"_s);
        {
            Rig a;
            QVERIFY(a.recorder.start(folder));
            a.recorder.setStopAfterFiles(filesBeforeDeath);
            QVERIFY(a.start());
            for (const double t : {0.0, 10.0, 20.0}) {
                a.server->setReplayTime(t);
                QVERIFY(a.poll());
            }
            a.recorder.waitForWrites();
        } // the recorder goes without a word from its dead writer
        QFile part(folder + u"/feeds/0002.txt.part"_s);
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write("Fort Wayne Mad Ants\r\nLakeland");
        part.close();

        Recording recording;
        const Status loaded = recording.load(folder);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(recording.publications().size(), publications);
        const Publication &last = recording.publications().last();
        QVERIFY(recording.eventCount() >= last.events);
        QVERIFY(recording.fullLog(int(recording.publications().size()) - 1)
                    .endsWith("GRIDLOG [END]\r\n"));
    }

    // A full disk: a tiny tmpfs where one can be mounted, and the writer's
    // fault switch. The recording stops with a warning; the viewer goes on
    // polling and taking events; what was recorded stays a recording.
    void fullDiskWarnsAndKeepsViewing_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::newRow("tiny tmpfs") << true;
        QTest::newRow("fault switch") << false;
    }
    void fullDiskWarnsAndKeepsViewing()
    {
        QFETCH(bool, tmpfs);
        QTemporaryDir out;
        const QString folder = out.filePath(u"game"_s);
        bool mounted = false;
        if (tmpfs) {
            QVERIFY(QDir().mkpath(folder));
            const int rc = QProcess::execute(
                u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=40k"_s, u"tmpfs"_s, folder});
            if (rc != 0)
                QSKIP("no tmpfs can be mounted here; the fault switch row covers a full disk");
            mounted = true;
        }
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                QProcess::execute(u"umount"_s, {folder});
        });

        Rig a;
        QSignalSpy warnings(&a.recorder, &GameRecorder::warning);
        QVERIFY(a.recorder.start(folder));
        if (!tmpfs)
            a.recorder.setSpaceLeft(40 * 1024);
        QVERIFY(a.start());
        double t = 0;
        for (int i = 0; i < 12 && a.recorder.isRecording(); ++i, t += 10) {
            a.server->setReplayTime(t);
            QVERIFY(a.poll());
            a.recorder.waitForWrites();
            QCoreApplication::processEvents(); // the writer's report
        }
        QVERIFY2(!a.recorder.isRecording(), "the disk never filled");
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().first().toString().startsWith(u"Recording stopped: "_s),
                 qPrintable(warnings.first().first().toString()));
        QVERIFY(a.viewer->state().status().startsWith(u"Recording stopped: "_s));

        // Viewing goes on: the next polls still add the new events.
        const int stored = a.recorder.storedFeeds();
        const qsizetype rows = a.eventLog().size();
        t += 30;
        a.server->setReplayTime(t);
        QVERIFY(a.poll());
        QVERIFY(a.eventLog().size() > rows);
        QCOMPARE(a.recorder.storedFeeds(), stored);
        QCOMPARE(warnings.size(), 1);

        Recording recording;
        const Status loaded = recording.load(folder);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QVERIFY(recording.publications().size() >= 1);
    }

    // Another game followed mid-recording starts the event log over: the
    // recording ends with a warning and stays a valid recording.
    void anotherGameEndsTheRecording()
    {
        QTemporaryDir out;
        const QString folder = out.filePath(u"game"_s);
        Rig a;
        QSignalSpy warnings(&a.recorder, &GameRecorder::warning);
        QVERIFY(a.recorder.start(folder));
        QVERIFY(a.start());
        a.server->setReplayTime(30);
        QVERIFY(a.poll());
        QCOMPARE(a.recorder.storedFeeds(), 1);
        a.viewer->state().eventLog().setRowCount(1); // what a reset of the game leaves
        a.recorder.liveFeedRead(u"Other Team\r\nAnother Team\r\n"_s,
                                parseLiveFeed(u"Other Team\r\nAnother Team\r\n\r\n"_s));
        QVERIFY(!a.recorder.isRecording());
        QCOMPARE(warnings.size(), 1);
        QTRY_VERIFY(!a.recorder.writesPending());
        Recording recording;
        const Status loaded = recording.load(folder);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(recording.publications().size(), 1);
    }

    // The window's record key: on, a poll is stored in a new folder under
    // the given one; off, the status says where the recording is.
    void recordKeyTogglesTheRecording()
    {
        QTemporaryDir out;
        Rig a;
        QVERIFY(a.start());
        QVERIFY(a.recorder.toggle(out.path()));
        QVERIFY(a.recorder.isRecording());
        const QString folder = a.recorder.folder();
        QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
        QCOMPARE(a.viewer->state().status(), u"Recording to "_s + folder);
        QVERIFY(a.poll());
        QVERIFY(!a.recorder.toggle(out.path()));
        QVERIFY(!a.recorder.isRecording());
        // The window's thread does not wait for the disk: the last writes are
        // still under way when the key's action returns, and said when done.
        QVERIFY(a.recorder.writesPending());
        QTRY_VERIFY(!a.recorder.writesPending());
        QCOMPARE(a.viewer->state().status(), u"Recording saved in "_s + folder);
        Recording recording;
        const Status loaded = recording.load(folder);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(recording.publications().size(), 1);
    }

    void unwritableFolderWarns()
    {
        test::FakeClock clock;
        test::ShownGame shownGame;
        Game &game = shownGame.game;
        WindowState &state = shownGame.state;
        GameRecorder recorder(game, state, clock);
        QSignalSpy warnings(&recorder, &GameRecorder::warning);
        QTemporaryDir out;
        QFile file(out.filePath(u"plain-file"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!recorder.start(out.filePath(u"plain-file/game"_s)));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(!recorder.isRecording());
        recorder.liveFeedRead(u"anything"_s,
                              parseLiveFeed(u"anything\r\n"_s)); // nothing to record into
        QCOMPARE(recorder.storedFeeds(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGameRecorder)
#include "tst_game_recorder.moc"
