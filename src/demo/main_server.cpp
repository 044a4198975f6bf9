// ambrevion-webcast-server: the built-in webcast server as a program of its own.
#include "base/clock.h"
#include "base/demo_game.h"
#include "base/termination_signals.h"
#include "base/version.h"
#include "demo/webcast_server.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // The pictures are drawn with fonts, which need a GUI application; no
    // window is ever shown, so the server runs headless by default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ambrevion-webcast-server"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(amb::kProgramVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Replays a recorded basketball webcast over HTTP on 127.0.0.1."));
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
    parser.addOptions({portOption, gameOption, codeOption, paceOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool paceOk = false;
    const double pace = parser.value(paceOption).toDouble(&paceOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "Invalid --port: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    if (!paceOk || !(pace > 0)) {
        std::fprintf(stderr, "Invalid --pace (a number above 0): %s\n",
                     qPrintable(parser.value(paceOption)));
        return 2;
    }
    const QString code = parser.value(codeOption).trimmed();
    if (code.isEmpty()) {
        std::fprintf(stderr, "Invalid --code: empty\n");
        return 2;
    }

    amb::SteadyClock clock;
    amb::WebcastServer server(code, QString::fromLatin1(amb::kProgramVersion), clock);
    if (parser.isSet(gameOption) && !server.loadRecording(parser.value(gameOption))) {
        std::fprintf(stderr, "Cannot load the recording: %s\n", qPrintable(server.errorString()));
        return 2;
    }
    server.setPace(pace);
    const QString base = server.start(quint16(port));
    if (base.isEmpty()) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1:%u: %s\n", port,
                     qPrintable(server.errorString()));
        return 1;
    }
    const amb::Recording &recording = server.recording();
    std::printf("Serving %s vs %s (%d publications) at pace %g\n", qPrintable(recording.homeTeam()),
                qPrintable(recording.visitorTeam()), int(recording.publications().size()), pace);
    std::printf("URL:       %s\nTeam code: %s\n", qPrintable(base), qPrintable(code));
    std::printf("Viewer:    ambrevion --server %s --team %s\n", qPrintable(base), qPrintable(code));
    std::fflush(stdout);

    amb::onTerminationSignals(&app, [&app] { app.quit(); });
    const int status = app.exec();
    server.stop();
    return status;
}
