/*
 * Writes small made-up recordings to disk and starts the test server on them.
 * RecordingFixture::write builds the full log and the single feeds from the same eventLine, so
 * they agree on every event. recordedEvents goes the other way and takes the event lines back out
 * of a full log.
 */
#include "support/webcast_fixture.h"

#include "base/demo_game.h"
#include "base/version.h"

#include <QDir>
#include <QFile>

namespace amb::test {

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Odd events belong to the home team, even ones to the visitor, and each adds 2 points. Event 5 is
// an "H" line at 11:54 with the score 6 to 4. The clock text stays valid for n up to 59.
QByteArray RecordingFixture::eventLine(int n)
{
    // Team, No, Run, Player, Event, Period, Clock, Home, Visitor, Shot, EventNo
    return (n % 2 ? "H" : "V") + QByteArray("\t\t\tPlayer ") + QByteArray::number(n)
           + "\tMade 2pt Jump Shot\t1\t11:" + QByteArray::number(59 - n).rightJustified(2, '0')
           + '\t' + QByteArray::number((n + 1) / 2 * 2) + '\t' + QByteArray::number(n / 2 * 2)
           + "\t2000:1500\t" + QByteArray::number(n);
}

QByteArray RecordingFixture::feedText(int events) const
{
    QByteArray text = home.toLatin1() + "\r\n" + visitor.toLatin1() + "\r\n";
    text += QByteArray::number((events + 1) / 2 * 2) + "\r\n" + QByteArray::number(events / 2 * 2)
            + "\r\n";
    for (int line = 5; line <= 78; ++line)
        text += "0\r\n";
    text += "\r\n\r\nGRIDLOG [START]: " + QByteArray::number(events) + "\r\n";
    // A feed carries at most the last 50 events: with 60 it lists 11 to 60. With 0 events the loop
    // does not run.
    for (int n = qMax(1, events - 49); n <= events; ++n)
        text += eventLine(n) + "\r\n";
    text += "GRIDLOG [END]\r\nGRIDSTAT\r\nNo\tPlayer\tPTS\r\nGRIDSTATEND\r\n"
            "GRIDSTAT\r\nNo\tPlayer\tPTS\r\nGRIDSTATEND\r\n";
    return text;
}

// Returns the folder, or an empty string when a file cannot be written. The folder lives as long
// as m_dir is held, and another call replaces it.
QString RecordingFixture::write()
{
    m_dir = std::make_shared<QTemporaryDir>();
    const QString root = m_dir->path();
    QDir(root).mkpath(QStringLiteral("feeds"));
    QByteArray game =
        "H\r\nTeam\tNo\tRun\tPlayer\tEvent\tPeriod\tClock\tHome\tVisitor\tShot\tEventNo\r\n";
    for (int n = 1; n <= eventCount; ++n)
        game += eventLine(n) + "\r\n";
    game += "GRIDLOG [END]\r\n";
    QByteArray index;
    for (qsizetype i = 0; i < feeds.size(); ++i) {
        // Zero-padded to four digits: index 3 becomes feeds/0003.txt.
        const QByteArray name = "feeds/" + QByteArray::number(i).rightJustified(4, '0') + ".txt";
        index += QByteArray::number(feeds[i].seconds) + '\t' + name + '\t'
                 + QByteArray::number(feeds[i].events) + "\n";
        if (!writeFile(root + QLatin1Char('/') + QString::fromLatin1(name),
                       feedText(feeds[i].events)))
            return QString();
    }
    if (!writeFile(root + QStringLiteral("/game.dat"), game)
        || !writeFile(root + QStringLiteral("/index.tsv"), index))
        return QString();
    return root;
}

Clock &realClock()
{
    // One clock for the whole process, built on first use and alive until exit, so the reference
    // can be kept.
    static SteadyClock clock;
    return clock;
}

// Does not return null: a failed load or start is only logged, and the server is handed back
// anyway. The recording is loaded before the start, so it is in place for the first request.
std::unique_ptr<test::FaultyWebcastServer> startServer(const QString &recordingFolder, Clock &clock)
{
    auto server = std::make_unique<FaultyWebcastServer>(
        QString::fromLatin1(kDemoTeamCode), QString::fromLatin1(kProgramVersion), clock);
    if (!recordingFolder.isEmpty()) {
        if (const Status loaded = server->loadRecording(recordingFolder); !loaded)
            qWarning("Recording not loaded: %s", qPrintable(loaded.error()));
    }
    if (const Result<QString> started = server->start(); !started)
        qWarning("Server not started: %s", qPrintable(started.error()));
    return server;
}

QStringList recordedEvents(const Recording &recording, int publication)
{
    QStringList events;
    const QList<QByteArray> lines = recording.fullLog(publication).split('\n');
    // The first two lines are the "H" line and the column names, so event 1 is at index 2.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line == "GRIDLOG [END]")
            break;
        events << QString::fromLatin1(line);
    }
    return events;
}

} // namespace amb::test
