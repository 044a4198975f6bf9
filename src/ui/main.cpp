// Program entry: the viewer window, the built-in demo server, and the
// play-by-play and box-score exports on the command line.
#include "app/box_score_command.h"
#include "app/desktop_notifier.h"
#include "app/game_recorder.h"
#include "app/play_by_play_command.h"
#include "app/viewer.h"
#include "base/clock.h"
#include "base/termination_signals.h"
#include "court/court_view.h"
#include "demo/webcast_server.h"
#include "feed/http_transfer.h"
#include "feed/server_resources.h"
#include "model/settings.h"
#include "model/state_dump.h"
#include "ui/court_widget.h"
#include "ui/fonts.h"
#include "ui/printing.h"
#include "ui/text_measure.h"
#include "ui/webcast_window.h"
#include "ui/widget_dialogs.h"
#include "ui/window_settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMessageBox>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

bool wantsConsoleOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--play-by-play" || a == "--box-score" || a == "--help" || a == "-h"
            || a == "--version" || a == "-v")
            return true;
    }
    return false;
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Follow a basketball game scored live."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("server"), QStringLiteral("Base URL of the webcast server."),
         QStringLiteral("URL")},
        {QStringLiteral("team"), QStringLiteral("Team code of the game to follow."),
         QStringLiteral("CODE")},
        {QStringLiteral("workdir"),
         QStringLiteral("Folder of the local files (default: current folder)."),
         QStringLiteral("DIR")},
        {QStringLiteral("user-workdir"),
         QStringLiteral("Keep the local files in the per-user data folder "
                        "(~/.local/share/ambrevion) instead of the current folder; the menu "
                        "entry starts the viewer so.")},
        {QStringLiteral("browser"), QStringLiteral("Web browser for the support page."),
         QStringLiteral("PATH")},
        {QStringLiteral("demo"),
         QStringLiteral("Follow the built-in demo game, served by the program itself.")},
        {QStringLiteral("reconnect"),
         QStringLiteral("When the server cannot be reached, keep trying (every 1 s, growing to "
                        "60 s) instead of waiting for Connect; for unattended screens.")},
        {QStringLiteral("demo-pace"), QStringLiteral("Speed of the demo replay (1 = as recorded)."),
         QStringLiteral("FACTOR"), QStringLiteral("1")},
        {QStringLiteral("game"),
         QStringLiteral("With --demo: replay the recording in DIR instead of the built-in game."),
         QStringLiteral("DIR")},
        {QStringLiteral("record"),
         QStringLiteral("Record the game followed into DIR (Ctrl+R starts and stops a recording "
                        "in the window)."),
         QStringLiteral("DIR")},
        {QStringLiteral("notify"),
         QStringLiteral("Desktop notifications at a period's end, the final score and a late lead "
                        "change (also the \"notifications\" setting).")},
        {QStringLiteral("dump-state"),
         QStringLiteral("Write the window state as JSON to FILE when the program ends."),
         QStringLiteral("FILE")},
        {QStringLiteral("exit-after"), QStringLiteral("Close the window after SECONDS."),
         QStringLiteral("SECONDS")},
        {QStringLiteral("play-by-play"),
         QStringLiteral("Write the play-by-play listing of LOG (file or URL) to standard output."),
         QStringLiteral("LOG")},
        {QStringLiteral("feed"),
         QStringLiteral("With --play-by-play: the live feed naming the teams. With --box-score: "
                        "the live feed holding the stat tables."),
         QStringLiteral("FEED")},
        {QStringLiteral("box-score"),
         QStringLiteral("Write the box score of the stat tables of --feed (LOG: the full game "
                        "log, file or URL) to standard output."),
         QStringLiteral("LOG")},
        {QStringLiteral("format"), QStringLiteral("With --box-score: text (default) or csv."),
         QStringLiteral("FORMAT"), QStringLiteral("text")},
    });
}

int runConsoleCommand(const QCommandLineParser &parser)
{
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    if (parser.isSet(QStringLiteral("box-score"))) {
        const QString formatName = parser.value(QStringLiteral("format"));
        const std::optional<amb::BoxScoreFormat> format = amb::boxScoreFormat(formatName);
        if (!format) {
            std::fprintf(stderr, "ambrevion: unknown --format \"%s\" (text or csv)\n",
                         qPrintable(formatName));
            return 2;
        }
        amb::startBoxScoreCommand(*QCoreApplication::instance(),
                                  parser.value(QStringLiteral("box-score")),
                                  parser.value(QStringLiteral("feed")), *format, out, err);
        return QCoreApplication::exec();
    }
    amb::startPlayByPlayCommand(*QCoreApplication::instance(),
                                parser.value(QStringLiteral("play-by-play")),
                                parser.value(QStringLiteral("feed")), out, err);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("ambrevion"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(amb::kProgramVersion));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ambrevion.org"));

    if (wantsConsoleOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        addOptions(parser);
        parser.process(app);
        return runConsoleCommand(parser);
    }

    QApplication app(argc, argv);
    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);

    amb::SteadyClock clock;
    amb::Settings settings;
    // Started from the menu, the current folder is wherever the desktop
    // happens to be: the local files go to the user's data folder instead.
    if (parser.isSet(QStringLiteral("user-workdir")))
        settings.workDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    std::unique_ptr<amb::WebcastServer> demoServer;
    if (parser.isSet(QStringLiteral("demo"))) {
        demoServer =
            std::make_unique<amb::WebcastServer>(QString::fromLatin1(amb::kDemoTeamCode),
                                                 QString::fromLatin1(amb::kProgramVersion), clock);
        demoServer->setPace(std::max(0.01, parser.value(QStringLiteral("demo-pace")).toDouble()));
        if (parser.isSet(QStringLiteral("game"))
            && !demoServer->loadRecording(parser.value(QStringLiteral("game")))) {
            std::fprintf(stderr, "ambrevion: the recording cannot be replayed: %s\n",
                         qPrintable(demoServer->errorString()));
            return 2;
        }
        const QString base = demoServer->start();
        if (base.isEmpty()) {
            std::fprintf(stderr, "ambrevion: the demo server could not start: %s\n",
                         qPrintable(demoServer->errorString()));
            return 2;
        }
        settings.serverBaseUrl = base;
        settings.defaultTeamCode = demoServer->teamCode();
        settings.teamCodeFromCommandLine = true;
        // The demo keeps its local files apart from a real game's.
        settings.workDir = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                           + QStringLiteral("/ambrevion-demo");
    }
    if (parser.isSet(QStringLiteral("server")))
        settings.serverBaseUrl = parser.value(QStringLiteral("server"));
    if (parser.isSet(QStringLiteral("team"))) {
        settings.defaultTeamCode = parser.value(QStringLiteral("team"));
        settings.teamCodeFromCommandLine = true;
    }
    if (parser.isSet(QStringLiteral("workdir")))
        settings.workDir = parser.value(QStringLiteral("workdir"));
    if (parser.isSet(QStringLiteral("browser")))
        settings.browserPath = parser.value(QStringLiteral("browser"));
    settings.notifications = parser.isSet(QStringLiteral("notify"))
                             || QSettings().value(QStringLiteral("notifications"), false).toBool();
    settings.reconnect = parser.isSet(QStringLiteral("reconnect"))
                         || QSettings().value(QStringLiteral("reconnect"), false).toBool();
    QDir().mkpath(settings.workDir);

    amb::installFontSubstitutes();
    amb::WidgetDialogs dialogs;
    amb::Viewer viewer(settings, dialogs, clock);
    amb::MainWindow window(viewer.state(), viewer, [&viewer](QWidget *parent) -> QWidget * {
        auto *court = new amb::CourtWidget(viewer.state(), viewer.courtView(), parent);
        court->setPaintsBall(false); // the window shows imgBall as its own control
        return court;
    });
    dialogs.setParentWidget(&window);
    viewer.setTextWidth(amb::measuringTextWidth(viewer.state()));

    // The window's place and zoom: per user, or in the folder given by --workdir.
    const std::unique_ptr<QSettings> windowSettings = amb::openWindowSettings(
        parser.isSet(QStringLiteral("workdir")) ? settings.workDir : QString());
    amb::restoreWindowPlacement(window, *windowSettings);

    // Notifications and recording follow every good poll's feed.
    amb::DesktopNotifier notifier;
    amb::GameNotifications notifications(notifier);
    notifications.setEnabled(settings.notifications);
    amb::HttpTransfer recorderTransfer(clock); // the viewer's polls never wait for it
    amb::GameRecorder recorder(viewer.state(), clock);
    recorder.setFullLogSource(&recorderTransfer, [&] {
        return amb::teamResourceUrl(settings.serverBaseUrl, viewer.state().teamCode().trimmed(),
                                    QStringLiteral(".dat"));
    });
    QObject::connect(&viewer, &amb::Viewer::liveFeedRead, &app, [&](const QString &body) {
        notifications.liveFeedRead(body);
        recorder.liveFeedRead(body);
    });
    QObject::connect(&recorder, &amb::GameRecorder::warning, &app, [](const QString &text) {
        std::fprintf(stderr, "ambrevion: %s\n", qPrintable(text));
    });
    if (parser.isSet(QStringLiteral("record")))
        recorder.start(parser.value(QStringLiteral("record")));
    // Ctrl+R: start a recording in the work folder, or end the one running.
    auto *recordKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), &window);
    QObject::connect(recordKey, &QShortcut::activated, &window, [&] {
        recorder.toggle(QDir(settings.workDir).filePath(QStringLiteral("recordings")));
    });

    const QString dumpPath = parser.value(QStringLiteral("dump-state"));
    QObject::connect(&viewer, &amb::Viewer::quitRequested, &app, [&] {
        amb::saveWindowPlacement(window, *windowSettings);
        recorder.finish();
        if (!dumpPath.isEmpty())
            amb::writeStateDump(viewer.state(), dumpPath);
        if (demoServer)
            demoServer->stop();
        QCoreApplication::exit(0);
    });
    QObject::connect(&viewer, &amb::Viewer::printRequested, &window,
                     [&] { amb::pressPrintButton(viewer.state(), &window); });
    QObject::connect(&viewer, &amb::Viewer::showWindowRequested, &window, [&window] {
        if (!window.isVisible())
            window.show();
    });
    amb::onTerminationSignals(&app, [&viewer] { viewer.closeWindow(); });
    if (parser.isSet(QStringLiteral("exit-after"))) {
        const double seconds = parser.value(QStringLiteral("exit-after")).toDouble();
        QTimer::singleShot(int(seconds * 1000), &viewer, [&viewer] { viewer.closeWindow(); });
    }

    window.show();
    viewer.launch(viewer.start());
    return app.exec();
}
