// Publishing a recording into a folder: the files on the recording's
// schedule, each replaced whole, and the command line that does it.
#include "base/demo_game.h"
#include "demo/publisher.h"
#include "demo/webcast_server.h"
#include "support/fake_clock.h"
#include "support/webcast_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace amb;
using namespace std::chrono_literals;

namespace {

const QString kCode = QString::fromLatin1(kDemoTeamCode);

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Files of a folder other than the published ones (left-over temporaries).
QStringList hiddenFiles(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().startsWith(u'.'))
            found << path;
    }
    return found;
}

} // namespace

class TestPublisher : public QObject
{
    Q_OBJECT
private slots:
    void publishesOnTheRecordingsSchedule();
    void atomicWriteLeavesTargetOnFailure();
    void commandLinePublishesTheWholeGame();
    void commandLineRefusesBadArguments_data();
    void commandLineRefusesBadArguments();
};

void TestPublisher::publishesOnTheRecordingsSchedule()
{
    test::RecordingFixture fixture; // publications at 30, 40 and 60 s
    const QString recording = fixture.write();
    QVERIFY(!recording.isEmpty());
    test::FakeClock clock;
    WebcastServer server(kCode, QStringLiteral("1.0b"), clock);
    QVERIFY(server.loadRecording(recording));
    QTemporaryDir out;
    Publisher publisher(server, out.path(), clock, 2.0); // twice as fast
    QSignalSpy written(&publisher, &Publisher::publicationWritten);
    QSignalSpy finished(&publisher, &Publisher::finished);
    const QString feed = out.filePath(WebcastServer::liveFeedPath(kCode));
    const QString log = out.filePath(WebcastServer::gameLogPath(kCode));

    QVERIFY(publisher.start());
    // The fixed files at once, byte for byte as the server serves them.
    const QHash<QString, QByteArray> fixed = server.fixedFiles();
    QVERIFY(fixed.contains(QStringLiteral("webcast/users.txt")));
    QVERIFY(fixed.contains(QStringLiteral("webcast/") + kCode + QStringLiteral("_home.bmp")));
    for (auto f = fixed.cbegin(); f != fixed.cend(); ++f)
        QCOMPARE(readFile(out.filePath(f.key())), f.value());
    QVERIFY(!QFile::exists(feed)); // nothing is published before 30 s

    const Recording &rec = server.recording();
    const QList<Millis> due = {15s, 20s, 30s}; // 30, 40, 60 s at pace 2
    QDateTime lastTime;
    for (int i = 0; i < due.size(); ++i) {
        clock.advance(due[i] - clock.now() - 1ms);
        QCOMPARE(written.size(), i);
        clock.advance(1ms);
        QCOMPARE(written.size(), i + 1);
        QCOMPARE(readFile(feed), rec.liveFeed(i));
        QCOMPARE(readFile(log), rec.fullLog(i));
        // Each version of a file is newer than the last, so a web server's
        // validators (time and size) differ for every version.
        const QDateTime modified = QFileInfo(feed).lastModified();
        QVERIFY(!lastTime.isValid() || modified > lastTime);
        lastTime = modified;
    }
    QCOMPARE(finished.size(), 1);
    QVERIFY2(hiddenFiles(out.path()).isEmpty(), qPrintable(hiddenFiles(out.path()).join(u' ')));
}

void TestPublisher::atomicWriteLeavesTargetOnFailure()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("webcast/feed.txt"));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    QVERIFY(publishFileAtomically(target, "old\r\n", when));
    QCOMPARE(readFile(target), QByteArray("old\r\n"));
    QCOMPARE(QFileInfo(target).lastModified().toUTC(), when);

    // A folder where the file should be: the rename fails, the folder stays.
    const QString blocked = dir.filePath(QStringLiteral("webcast/blocked"));
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
    const Status renamed = publishFileAtomically(blocked, "new\r\n", when);
    QVERIFY(!renamed);
    QVERIFY2(renamed.error().contains(QStringLiteral("blocked")), qPrintable(renamed.error()));
    QVERIFY(QFileInfo(blocked).isDir());
    // A file where the folder should be.
    const Status folderMade =
        publishFileAtomically(target + QStringLiteral("/x.txt"), "new\r\n", when);
    QVERIFY(!folderMade);
    QCOMPARE(folderMade.error(),
             QStringLiteral("%1: cannot create the folder").arg(QDir::toNativeSeparators(target)));
    QCOMPARE(readFile(target), QByteArray("old\r\n"));
    QVERIFY(hiddenFiles(dir.path()).isEmpty());
}

void TestPublisher::commandLinePublishesTheWholeGame()
{
    QTemporaryDir out;
    QProcess server;
    // The demo game's 1240 s in about a second and a quarter.
    server.start(QStringLiteral(AMBREVION_BINARY_DIR "/ambrevion-webcast-server"),
                 {QStringLiteral("--publish"), out.path(), QStringLiteral("--pace"),
                  QStringLiteral("1000")});
    QVERIFY(server.waitForFinished(60000));
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
    const QByteArray said = server.readAllStandardOutput();
    QVERIFY2(said.contains("The last publication is out."), said.constData());

    test::FakeClock clock;
    WebcastServer reference(kCode, QStringLiteral("1.0b"), clock);
    const Recording &rec = reference.recording();
    const int last = int(rec.publications().size()) - 1;
    QCOMPARE(readFile(out.filePath(WebcastServer::liveFeedPath(kCode))), rec.liveFeed(last));
    QCOMPARE(readFile(out.filePath(WebcastServer::gameLogPath(kCode))), rec.fullLog(last));
    QCOMPARE(readFile(out.filePath(QStringLiteral("webcast/users.txt"))),
             kCode.toLatin1() + ":1:2\r\n");
    QVERIFY(hiddenFiles(out.path()).isEmpty());
}

void TestPublisher::commandLineRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // A code names files: one that leaves the folder is refused.
    QTest::newRow("code leaving the folder")
        << QStringList{QStringLiteral("--code"), QStringLiteral("../escape")}
        << QByteArray("Invalid --code");
    // A pace whose replay times overflow the millisecond arithmetic.
    QTest::newRow("tiny pace") << QStringList{QStringLiteral("--pace"), QStringLiteral("1e-300")}
                               << QByteArray("Invalid --pace");
    QTest::newRow("huge pace") << QStringList{QStringLiteral("--pace"), QStringLiteral("1e300")}
                               << QByteArray("Invalid --pace");
    QTest::newRow("no number") << QStringList{QStringLiteral("--pace"), QStringLiteral("nan")}
                               << QByteArray("Invalid --pace");
}

void TestPublisher::commandLineRefusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir out;
    QProcess server;
    server.start(QStringLiteral(AMBREVION_BINARY_DIR "/ambrevion-webcast-server"),
                 QStringList{QStringLiteral("--publish"), out.filePath(QStringLiteral("site"))}
                     + arguments);
    QVERIFY(server.waitForFinished(60000));
    QCOMPARE(server.exitCode(), 2);
    QVERIFY(server.readAllStandardError().contains(message));
    QVERIFY(QDir(out.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestPublisher)
#include "tst_publisher.moc"
