#pragma once
// Fixtures around the built-in webcast server: small handmade recordings and
// a server started on a free port of 127.0.0.1.
#include "demo/webcast_server.h"
#include "format/recording.h"
#include "support/faulty_webcast_server.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace amb::test {

// A recording written to a temporary folder.
struct RecordingFixture {
    struct Feed {
        double seconds;
        int events;
    };
    QString home = QStringLiteral("Home Town");
    QString visitor = QStringLiteral("Visiting City");
    int eventCount = 6;
    QList<Feed> feeds = {{30, 2}, {40, 3}, {60, 5}};

    // The n-th event line of game.dat (1-based), without CR LF.
    static QByteArray eventLine(int n);
    // The feed text published with `events` events (names, scores, window).
    QByteArray feedText(int events) const;
    // Writes game.dat, index.tsv and feeds/ into a new temporary folder.
    QString write();

private:
    std::shared_ptr<QTemporaryDir> m_dir;
};

// The real clock, for servers whose replay time the test pins or ignores.
Clock &realClock();

// A webcast server with fault switches listening on a free port (QVERIFY(server->isListening())).
// With a folder it replays that recording instead of the demo game; the
// replay follows `clock`.
std::unique_ptr<test::FaultyWebcastServer> startServer(const QString &recordingFolder = QString(),
                                                       Clock &clock = realClock());

// Events 1..n as the recording's full log publishes them at `publication`.
QStringList recordedEvents(const Recording &recording, int publication);

} // namespace amb::test
