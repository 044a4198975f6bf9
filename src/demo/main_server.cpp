// ambrevion-webcast-server: the built-in webcast server as a program of its own.
#include "base/clock.h"
#include "base/demo_game.h"
#include "base/termination_signals.h"
#include "base/version.h"
#include "demo/publisher.h"
#include "demo/webcast_server.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>

// Checks the command line, then either serves the replayed game over HTTP or publishes it into a
// folder, and runs the event loop until a termination signal or, when publishing, until the last
// publication or a failed write. The WebcastServer is built in both modes, because the Publisher
// takes the recording, team code and fixed files from it; when publishing it does not listen.
// Recording, pace and extra codes are set before start(), which begins the replay. Wrong options
// and an unreadable recording end with status 2, a failure to listen or publish with 1.
int main(int argc, char **argv)
{
    // The pictures are drawn with fonts, which need a GUI application; no
    // window is ever shown, so the server runs headless by default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor picks the platform plugin, so QT_QPA_PLATFORM must be set before this line;
    // a value already in the environment wins.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ambrevion-webcast-server"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(amb::kProgramVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Replays a recorded basketball webcast over HTTP on 127.0.0.1, or publishes "
                       "it into a folder for a web server (--publish)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (default 8080)."),
                                        QStringLiteral("PORT"), QStringLiteral("8080"));
    const QCommandLineOption gameOption(
        QStringLiteral("game"),
        QStringLiteral("Recording folder (game.dat, index.tsv, feeds/); default the demo game."),
        QStringLiteral("DIR"));
    const QCommandLineOption codeOption(
        QStringLiteral("code"), QStringLiteral("Team code to publish the game under."),
        QStringLiteral("CODE"), QString::fromLatin1(amb::kDemoTeamCode));
    const QCommandLineOption paceOption(QStringLiteral("pace"),
                                        QStringLiteral("Replay speed factor (default 1)."),
                                        QStringLiteral("FACTOR"), QStringLiteral("1"));
    const QCommandLineOption publishOption(
        QStringLiteral("publish"),
        QStringLiteral("Write the game into DIR on the recording's schedule, for any static web "
                       "server, instead of serving it; ends after the last publication."),
        QStringLiteral("DIR"));
    const QCommandLineOption alsoOption(
        QStringLiteral("also"),
        QStringLiteral("Serve the game also as GAME, written CODE:SECONDS: under CODE, SECONDS "
                       "further on (as if another game were under way); may be given several "
                       "times."),
        QStringLiteral("GAME"));
    parser.addOptions({portOption, gameOption, codeOption, paceOption, publishOption, alsoOption});
    // Ends the program itself after --help, --version or an unknown option, so the code below sees
    // only known options, whose values are still unchecked text.
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool paceOk = false;
    const double pace = parser.value(paceOption).toDouble(&paceOk);
    // Letters leave portOk false. 70000 parses well as a uint, so the range needs its own test
    // before the cast to quint16, which would turn it into 4464.
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "Invalid --port: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    constexpr double slowest = amb::WebcastServer::kSlowestPace;
    constexpr double fastest = amb::WebcastServer::kFastestPace;
    if (!paceOk || !(pace >= slowest && pace <= fastest)) {
        std::fprintf(stderr, "Invalid --pace (a number from %g to %g): %s\n", slowest, fastest,
                     qPrintable(parser.value(paceOption)));
        return 2;
    }
    const QString code = parser.value(codeOption).trimmed();
    if (code.isEmpty()) {
        std::fprintf(stderr, "Invalid --code: empty\n");
        return 2;
    }

    const bool publishing = parser.isSet(publishOption);
    // The code names files in the folder: nothing that could leave it.
    static const QRegularExpression fileSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (publishing && !fileSafe.match(code).hasMatch()) {
        std::fprintf(stderr, "Invalid --code for --publish (letters, digits, - and _): %s\n",
                     qPrintable(code));
        return 2;
    }

    // Declared before the server and the publisher, which use it by reference, so that it is
    // destroyed after them.
    amb::SteadyClock clock;
    amb::WebcastServer server(code, QString::fromLatin1(amb::kProgramVersion), clock);
    if (parser.isSet(gameOption)) {
        const amb::Status loaded = server.loadRecording(parser.value(gameOption));
        if (!loaded) {
            std::fprintf(stderr, "Cannot load the recording: %s\n", qPrintable(loaded.error()));
            return 2;
        }
    }
    server.setPace(pace);
    for (const QString &also : parser.values(alsoOption)) {
        // The last colon divides the entry: "ROSE:600" gives the code ROSE and 600 seconds. With
        // no colon, or with nothing before it, secondsOk stays false and the || below skips
        // first(colon), which must not get -1.
        const qsizetype colon = also.lastIndexOf(u':');
        bool secondsOk = false;
        const double seconds = colon > 0 ? also.sliced(colon + 1).toDouble(&secondsOk) : 0;
        if (!secondsOk || !server.addTeamCode(also.first(colon), seconds)) {
            std::fprintf(stderr, "Invalid --also (CODE:SECONDS): %s\n", qPrintable(also));
            return 2;
        }
    }
    const amb::Recording &recording = server.recording();

    if (publishing) {
        const QString folder = parser.value(publishOption);
        amb::Publisher publisher(server, folder, clock, pace);
        // The failed() handler sets it to 1, because app.quit() lets exec() return 0 after a
        // failure too.
        int status = 0;
        // Connected before start(), which already writes the newest due publication and can emit
        // these signals before it returns.
        QObject::connect(&publisher, &amb::Publisher::publicationWritten, &app,
                         [](int index, double seconds) {
                             std::printf("Published %d (%.0f s)\n", index + 1, seconds);
                             std::fflush(stdout);
                         });
        QObject::connect(&publisher, &amb::Publisher::finished, &app, [&app] {
            std::printf("The last publication is out.\n");
            app.quit();
        });
        QObject::connect(&publisher, &amb::Publisher::failed, &app,
                         [&app, &status](const QString &message) {
                             std::fprintf(stderr, "Cannot publish: %s\n", qPrintable(message));
                             status = 1;
                             app.quit();
                         });
        std::printf("Publishing %s vs %s (%d publications) at pace %g into %s\n",
                    qPrintable(recording.homeTeam()), qPrintable(recording.visitorTeam()),
                    int(recording.publications().size()), pace, qPrintable(folder));
        std::printf("Team code: %s\n", qPrintable(code));
        std::fflush(stdout);
        if (const amb::Status publishing = publisher.start(); !publishing) {
            std::fprintf(stderr, "Cannot publish: %s\n", qPrintable(publishing.error()));
            return 1;
        }
        // When the first call has already written the last publication, finished() has called
        // quit() with no event loop running, which does nothing; exec() would then wait with
        // nothing left to do.
        if (publisher.published() >= recording.publications().size())
            return 0;
        amb::onTerminationSignals(&app, [&app] { app.quit(); });
        const int exitCode = app.exec();
        return status != 0 ? status : exitCode;
    }

    const amb::Result<QString> started = server.start(quint16(port));
    if (!started) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1:%u: %s\n", port,
                     qPrintable(started.error()));
        return 1;
    }
    const QString &base = started.value();
    std::printf("Serving %s vs %s (%d publications) at pace %g\n", qPrintable(recording.homeTeam()),
                qPrintable(recording.visitorTeam()), int(recording.publications().size()), pace);
    // The address comes from the server, so with --port 0 it shows the free port that was picked.
    std::printf("URL:       %s\nTeam code: %s\n", qPrintable(base), qPrintable(code));
    std::printf("Viewer:    ambrevion --server %s --team %s\n", qPrintable(base), qPrintable(code));
    std::fflush(stdout);

    // Leaves the event loop instead of ending the process, so that stop() below still closes the
    // connections.
    amb::onTerminationSignals(&app, [&app] { app.quit(); });
    const int status = app.exec();
    server.stop();
    return status;
}
