// Program entry: the viewer window, the built-in demo server, and the
// play-by-play, box-score and game-story exports on the command line.
#include "app/box_score_command.h"
#include "app/game_story_command.h"
#include "app/play_by_play_command.h"
#include "app/viewer.h"
#include "app/viewer_app.h"
#include "base/clock.h"
#include "base/termination_signals.h"
#include "court/court_view.h"
#include "demo/webcast_server.h"
#include "format/game_log.h"
#include "model/control_spec.h"
#include "model/settings.h"
#include "playback/transport.h"
#include "ui/court_widget.h"
#include "ui/followed_games_view.h"
#include "ui/fonts.h"
#include "ui/painted_control.h"
#include "ui/printing.h"
#include "ui/story_panel.h"
#include "ui/text_measure.h"
#include "ui/webcast_window.h"
#include "ui/widget_dialogs.h"
#include "ui/window_settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSet>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

bool wantsConsoleOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--play-by-play" || a == "--box-score" || a == "--game-story" || a == "--help"
            || a == "-h" || a == "--version" || a == "-v")
            return true;
    }
    return false;
}

// A picture written on the command line needs fonts, hence a GUI
// application, but no screen.
bool drawsPicture(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--chart")
            return true;
    }
    return false;
}

void addOptions(QCommandLineParser &parser)
{
    const amb::Settings defaults;
    parser.setApplicationDescription(
        QStringLiteral(
            "Follow a basketball game scored live.\n\n"
            "Without --server and --team the viewer asks %1 for the team code %2; "
            "--demo serves the demo game from the program itself.\n\n"
            "Keys in the window: Space play or pause, Left and Right the previous and next "
            "event, Home go to the top, End go to live, + and - one second more or less "
            "between events, Ctrl+Tab and Ctrl+Shift+Tab the next and previous tab, Ctrl+R "
            "start or stop recording, Ctrl+G the game flow, shot chart and key moments.\n\n"
            "Exit status: 0 done; 1 --play-by-play or --box-score wrote what it could but "
            "not all of it (a listing cut short, no player statistics), or --chart could not "
            "write its picture; 2 a bad option, or an input that cannot be read or is no game "
            "log or live feed.")
            .arg(defaults.serverBaseUrl, defaults.defaultTeamCode));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("server"), QStringLiteral("Base URL of the webcast server."),
         QStringLiteral("URL")},
        {QStringLiteral("team"),
         QStringLiteral("Team code of the game to follow; given several times, every game named "
                        "is followed at once."),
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
         QStringLiteral("With --play-by-play and --game-story: the live feed naming the teams. "
                        "With --box-score: the live feed holding the stat tables."),
         QStringLiteral("FEED")},
        {QStringLiteral("box-score"),
         QStringLiteral("Write the box score of the stat tables of --feed (LOG: the full game "
                        "log, file or URL) to standard output."),
         QStringLiteral("LOG")},
        {QStringLiteral("game-story"),
         QStringLiteral("Write the story of LOG (file or URL) to standard output: lead changes, "
                        "ties, largest leads, runs and the key moments."),
         QStringLiteral("LOG")},
        {QStringLiteral("format"),
         QStringLiteral("With --box-score: text (default) or csv. With --game-story: text "
                        "(default) or json."),
         QStringLiteral("FORMAT"), QStringLiteral("text")},
        {QStringLiteral("chart"),
         QStringLiteral("With --game-story: write the picture \"flow\" (the score margin over "
                        "the game) or \"shots\" (the shot chart) to --output instead."),
         QStringLiteral("CHART")},
        {QStringLiteral("output"),
         QStringLiteral("With --chart: the picture to write, FILE.png or FILE.svg."),
         QStringLiteral("FILE")},
    });
}

int runConsoleCommand(const QCommandLineParser &parser)
{
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    if (parser.isSet(QStringLiteral("game-story"))) {
        amb::GameStoryRequest request;
        request.log = parser.value(QStringLiteral("game-story"));
        request.feed = parser.value(QStringLiteral("feed"));
        const QString formatName = parser.value(QStringLiteral("format"));
        const std::optional<amb::StoryFormat> format = amb::storyFormat(formatName);
        if (!format) {
            std::fprintf(stderr, "ambrevion: unknown --format \"%s\" (text or json)\n",
                         qPrintable(formatName));
            return 2;
        }
        request.format = *format;
        if (parser.isSet(QStringLiteral("chart"))) {
            const QString chartName = parser.value(QStringLiteral("chart"));
            const std::optional<amb::StoryChart> chart = amb::storyChart(chartName);
            if (!chart) {
                std::fprintf(stderr, "ambrevion: unknown --chart \"%s\" (flow or shots)\n",
                             qPrintable(chartName));
                return 2;
            }
            request.chart = *chart;
            request.output = parser.value(QStringLiteral("output"));
        }
        amb::startGameStoryCommand(*QCoreApplication::instance(), request, out, err);
        return QCoreApplication::exec();
    }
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

// The value of a numeric option within [low, high]; a clear line and no value
// when it is no such number.
std::optional<double> numberOption(const QCommandLineParser &parser, const QString &name,
                                   double low, double high)
{
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (ok && value >= low && value <= high)
        return value;
    std::fprintf(stderr, "ambrevion: invalid --%s (a number from %g to %g): %s\n", qPrintable(name),
                 low, high, qPrintable(parser.value(name)));
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("ambrevion"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(amb::kProgramVersion));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ambrevion.org"));

    if (wantsConsoleOnly(argc, argv)) {
        std::unique_ptr<QCoreApplication> app;
        if (drawsPicture(argc, argv)) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        QCommandLineParser parser;
        addOptions(parser);
        parser.process(*app);
        return runConsoleCommand(parser);
    }

    // The window's changes are small: the ball's two boxes in a flight, a
    // clock's text. Through X shared memory, Qt waits for a round trip to
    // the X server before it paints again where it has just flushed, that
    // is in every frame of a flight; sent as plain images the boxes need no
    // wait. Qt reads the switch after the application has started (unset
    // right after, the waits come back), so it stays set: a Qt program
    // started from the viewer inherits it, harmlessly.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);

    // A bad number is refused before anything starts; a week bounds the limit.
    std::optional<double> exitAfter;
    if (parser.isSet(QStringLiteral("exit-after"))) {
        exitAfter = numberOption(parser, QStringLiteral("exit-after"), 0, 7 * 24 * 3600);
        if (!exitAfter)
            return 2;
    }
    const std::optional<double> demoPace =
        numberOption(parser, QStringLiteral("demo-pace"), amb::WebcastServer::kSlowestPace,
                     amb::WebcastServer::kFastestPace);
    if (!demoPace)
        return 2;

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
        demoServer->setPace(*demoPace);
        if (parser.isSet(QStringLiteral("game"))) {
            const amb::Status loaded =
                demoServer->loadRecording(parser.value(QStringLiteral("game")));
            if (!loaded) {
                std::fprintf(stderr, "ambrevion: the recording cannot be replayed: %s\n",
                             qPrintable(loaded.error()));
                return 2;
            }
        }
        // The same game twice more, as if two more games were under way:
        // one in its 2nd period, one in its 4th.
        demoServer->addTeamCode(QString::fromLatin1(amb::kDemoSecondCode), 300);
        demoServer->addTeamCode(QString::fromLatin1(amb::kDemoThirdCode), 920);
        const amb::Result<QString> base = demoServer->start();
        if (!base) {
            std::fprintf(stderr, "ambrevion: the demo server could not start: %s\n",
                         qPrintable(base.error()));
            return 2;
        }
        settings.serverBaseUrl = base.value();
        settings.defaultTeamCode = demoServer->teamCode();
        settings.teamCodeFromCommandLine = true;
        // The demo keeps its local files apart from a real game's, in a
        // folder of the user's own: /tmp is shared by every user.
        settings.workDir = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                           + QStringLiteral("/ambrevion-demo-") + QString::number(getuid());
    }
    if (parser.isSet(QStringLiteral("server")))
        settings.serverBaseUrl = parser.value(QStringLiteral("server"));
    if (parser.isSet(QStringLiteral("team"))) {
        settings.defaultTeamCode = parser.values(QStringLiteral("team")).constFirst();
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
    amb::ViewerApp program(settings, dialogs, clock);
    program.setRemembersGames(true);
    // The games followed beside the first: the other --team codes, or the
    // demo's others, or the list kept from the last run.
    {
        QStringList others;
        int firstPlace = 0;
        if (parser.isSet(QStringLiteral("team")))
            others = parser.values(QStringLiteral("team")).mid(1);
        else if (demoServer)
            others = demoServer->teamCodes().mid(1);
        else
            others = amb::rememberedGamesBesidesFirst(settings, &firstPlace);
        for (const QString &code : others) {
            const amb::Status followed = program.follow(code);
            if (!followed)
                std::fprintf(stderr, "ambrevion: %s\n", qPrintable(followed.error()));
        }
        program.moveGame(0, std::min(firstPlace, program.gameCount() - 1));
    }
    amb::Viewer &first = program.viewer();
    amb::CourtWidget *courtWidget = nullptr;
    amb::MainWindow window(
        first.state(), first, [&first, &courtWidget](QWidget *parent) -> QWidget * {
            // It draws the ball too: the window moves no widget in a flight.
            courtWidget = new amb::CourtWidget(first.state(), first.courtView(), parent);
            return courtWidget;
        });
    dialogs.setParentWidget(&window);
    // The window's place and zoom: per user, or in the folder given by --workdir.
    const std::unique_ptr<QSettings> windowSettings = amb::openWindowSettings(
        parser.isSet(QStringLiteral("workdir")) ? settings.workDir : QString());
    amb::restoreWindowPlacement(window, *windowSettings);

    // The other scores on every tab, in a strip under the window while
    // several games are followed, and the list of followed games on the
    // Games/Settings tab above its status line. Alt+Left/Right and
    // Ctrl+1..9 switch the game on show.
    auto *scores = new amb::ScoresStrip(program, &window);
    const auto fitScores = [&window, scores](bool wanted) {
        window.setBottomWidget(scores, wanted ? amb::ViewerApp::kScoresStripTwips : 0);
    };
    QObject::connect(scores, &amb::ScoresStrip::wantedChanged, &window, fitScores);
    fitScores(program.gameCount() > 1);

    QObject::connect(&program, &amb::ViewerApp::warning, &app, [](const QString &text) {
        std::fprintf(stderr, "ambrevion: %s\n", qPrintable(text));
    });
    if (parser.isSet(QStringLiteral("record")))
        program.record(parser.value(QStringLiteral("record")));
    // Ctrl+R: start a recording in the work folder, or end the one running.
    auto *recordKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), &window);
    QObject::connect(recordKey, &QShortcut::activated, &window,
                     [&program] { program.toggleRecording(); });

    program.setStateDumpPath(parser.value(QStringLiteral("dump-state")));
    QObject::connect(&program, &amb::ViewerApp::finished, &app, [&] {
        // The size kept is the window's without the strip, which the next
        // run adds when it follows several games again.
        window.setBottomWidget(scores, 0);
        amb::saveWindowPlacement(window, *windowSettings);
        if (demoServer)
            demoServer->stop();
        QCoreApplication::exit(0);
    });
    // The story of the game in a window of its own: "Game Flow" at the
    // right end of the tab strip (where the hidden BoxScore tab lies), or
    // Ctrl+G. A game first shown after it has started is offered a catch-up
    // there instead: one click goes to the live end and lists the key
    // moments so far, instead of replaying from the top.
    auto *story = new amb::StoryPanel(
        first.game(), [&program](int row) { program.viewer().showEventRow(row); }, &window);
    story->setWindowFlag(Qt::Window);
    story->setWindowTitle(QStringLiteral("Game Flow - Ambrevion"));
    story->resize(960, 440);
    const auto showStory = [story] {
        story->show();
        story->raise();
        story->activateWindow();
    };
    auto *storyKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+G")), &window);
    QObject::connect(storyKey, &QShortcut::activated, &window, showStory);
    // A player's name clicked in a panel shows that player's shots.
    for (int k = 1; k <= 10; ++k) {
        auto *name =
            qobject_cast<amb::PaintedControl *>(window.controlWidget(amb::ctl::lblName(k)));
        if (!name)
            continue;
        name->setCursor(Qt::PointingHandCursor);
        QObject::connect(
            name, &amb::PaintedControl::clicked, story, [&program, story, showStory, k] {
                const amb::Viewer &viewer = program.viewer();
                const QString player = viewer.game().board().players[size_t(k - 1)].name.trimmed();
                if (player.isEmpty() || player == u"Name")
                    return;
                // Before the log names the player: the team of the panel's header.
                const amb::Sides &sides = viewer.game().sides();
                const bool home = amb::panelTeam(sides.headers[k <= 5 ? 0 : 1]) == u'H';
                const bool firstTeam = home == amb::sideMarkerIsHome(sides.marker);
                story->showShotsOf(player, firstTeam ? 0 : 1);
                showStory();
            });
    }
    if (QWidget *strip = window.controlWidget(amb::ctl::Picture4)) {
        auto *offer = new amb::CatchUpOffer(first.game(), &window);
        QObject::connect(&program, &amb::ViewerApp::shownChanged, offer,
                         [&program, offer] { offer->setGame(program.viewer().game()); });
        auto *storyTab = new amb::StoryTabButton(QStringLiteral("Game Flow"), strip,
                                                 amb::controlSpec(amb::ctl::Picture4).width,
                                                 QRect(14070, 15, 1155, 270));
        const auto showOffer = [storyTab](bool offered) {
            storyTab->setText(offered ? QStringLiteral("Catch up") : QStringLiteral("Game Flow"));
            storyTab->setToolTip(offered ? QStringLiteral("Go to the live end and show the key "
                                                          "moments so far")
                                         : QStringLiteral("Game flow, shot chart and key "
                                                          "moments (Ctrl+G)"));
        };
        showOffer(offer->offered());
        QObject::connect(offer, &amb::CatchUpOffer::offeredChanged, storyTab, showOffer);
        QObject::connect(storyTab, &QPushButton::clicked, &window,
                         [&program, offer, story, showStory] {
                             if (offer->offered()) {
                                 offer->take();
                                 program.viewer().clickPlay(amb::Transport::GoToLive);
                             }
                             showStory();
                             story->keyMoments()->setFocus();
                         });
    }

    // Every followed game's viewer gets the window's font metrics and asks
    // the window for printing and showing while it is the one on show.
    QSet<amb::Viewer *> wired;
    const auto wireViewers = [&] {
        for (int i = 0; i < program.gameCount(); ++i) {
            amb::Viewer *viewer = &program.gameViewer(i);
            if (wired.contains(viewer))
                continue;
            wired.insert(viewer);
            viewer->setTextWidth(amb::measuringTextWidth(viewer->state()));
            QObject::connect(viewer, &amb::Viewer::printRequested, &window, [&, viewer] {
                if (viewer == &program.viewer())
                    amb::pressPrintButton(viewer->state(), viewer->game(), &window);
            });
            QObject::connect(viewer, &amb::Viewer::showWindowRequested, &window, [&, viewer] {
                if (viewer == &program.viewer() && !window.isVisible())
                    window.show();
            });
            QObject::connect(viewer, &QObject::destroyed, &window,
                             [&wired, viewer] { wired.remove(viewer); });
        }
    };
    wireViewers();
    QObject::connect(&program, &amb::ViewerApp::gamesChanged, &window, wireViewers);
    // Another game on show: the window, the court and the story show its
    // viewer at once, from what that viewer already holds.
    QObject::connect(&program, &amb::ViewerApp::shownChanged, &window, [&] {
        amb::Viewer &viewer = program.viewer();
        window.setSource(viewer.state(), viewer);
        if (courtWidget)
            courtWidget->setSource(viewer.state(), viewer.courtView());
        story->setGame(viewer.game());
    });
    // The list of followed games in a window of its own, opened from the
    // Games/Settings tab (right of its status line) or with Ctrl+F.
    auto *gamesPanel = new amb::FollowedGamesPanel(program, &window);
    gamesPanel->setWindowFlag(Qt::Tool);
    gamesPanel->setWindowTitle(QStringLiteral("Followed Games - Ambrevion"));
    gamesPanel->resize(520, 320);
    const auto showGames = [gamesPanel] {
        gamesPanel->show();
        gamesPanel->raise();
        gamesPanel->activateWindow();
        gamesPanel->codeBox()->setFocus();
    };
    QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), &window),
                     &QShortcut::activated, &window, showGames);
    if (QWidget *options = window.controlWidget(amb::ctl::pctOptions_3)) {
        const amb::ControlSpec &status = amb::controlSpec(amb::ctl::lblStatus);
        auto *games = new amb::PanelBottomButton(
            QStringLiteral("Games..."), options, amb::controlSpec(amb::ctl::pctOptions_3).width,
            status.left + status.width + 45, 1275, status.height, status.height - 30);
        games->setToolTip(QStringLiteral("Follow several games at once (Ctrl+F)"));
        QObject::connect(games, &QPushButton::clicked, &window, showGames);
    }
    const auto showBy = [&program](int by) {
        const int count = program.gameCount();
        program.showGame((program.shownGame() + by + count) % count);
    };
    QObject::connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), &window),
                     &QShortcut::activated, &window, [showBy] { showBy(1); });
    QObject::connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), &window),
                     &QShortcut::activated, &window, [showBy] { showBy(-1); });
    for (int k = 1; k <= 9; ++k) {
        QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + k)), &window),
                         &QShortcut::activated, &window,
                         [&program, k] { program.showGame(k - 1); });
    }

    amb::onTerminationSignals(&app, [&program] { program.viewer().closeWindow(); });
    if (exitAfter)
        first.closeAfter(amb::Millis(qint64(*exitAfter * 1000)));

    window.show();
    program.start();
    return app.exec();
}
