/*
 * Runs several followed games side by side, each bundled with its own viewer, recorder and
 * notifications, while one of them is on show. A good poll in a viewer feeds that game's recorder
 * and notifications, and changes to its game or code refresh a cached glance, which is announced
 * when it differs. The game on show is kept as an index into the list, so code that reorders or
 * shortens the list must adjust that index too. The shown code goes to the settings file and the
 * whole list to a file of its own. Closing finishes the recorders and waits for their pending
 * writes before the optional dump and the finished signal.
 */
#include "app/viewer_app.h"

#include "base/atomic_file.h"
#include "base/number_rule.h"
#include "feed/server_resources.h"
#include "feed/settings_file.h"
#include "format/server_paths.h"
#include "model/state_dump.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace amb {

namespace {

// The games besides the first show no box: their messages stay in their own
// status line, read when the game is shown.
class QuietDialogs : public Dialogs
{
public:
    QCoro::Task<> messageBox(QString, QString, MessageIcon, std::stop_token) override { co_return; }
    // The answer is an empty text, given without waiting for anybody.
    QCoro::Task<QString> inputBox(QString, QString, QString, std::stop_token) override
    {
        co_return QString();
    }
};

// A text that gives no number, as a score not yet filled in may, counts as 0.
int scoreOf(const QString &text)
{
    return int(numberInt16(text).value_or(0));
}

} // namespace

// Builds the summary of one game from its viewer's current state. It leaves `shown` alone, because
// only the list knows which game is on show; glances() fills that in.
GameGlance glanceAt(const Viewer &viewer)
{
    const Game &game = viewer.game();
    GameGlance glance;
    glance.code = viewer.state().teamCode().trimmed();
    const FeedUpdates &updates = game.feedUpdates();
    // The live score, whatever the replay shows: the newest feed's board.
    const FeedMoment *latest = game.latestFeedMoment();
    // Without a feed moment the score, period and clock come from the board on show. The team
    // names are read from that board in either case.
    const Scoreboard &board = latest ? latest->board : game.board();
    // One good poll is enough to count as seen. Until then the names, scores, period and clock
    // keep their defaults.
    const bool seen = latest || updates.lastGood;
    if (seen) {
        glance.first = game.board().teams[0].name;
        glance.second = game.board().teams[1].name;
        glance.firstScore = scoreOf(board.teams[0].score);
        glance.secondScore = scoreOf(board.teams[1].score);
        glance.period = board.period;
        glance.clock = board.clock;
    }
    // The order decides: a finished game stays "final" even when later polls fail. A failure reads
    // "not found" before any good feed and "failing" after one. Without a failure, an event log of
    // at most one row still means "not started".
    if (game.isOver())
        glance.status = QStringLiteral("final");
    else if (!seen && !updates.lastFailure.isEmpty())
        glance.status = QStringLiteral("not found");
    else if (!updates.lastFailure.isEmpty())
        glance.status = QStringLiteral("failing");
    else if (!seen || game.eventLog().rowCount() <= 1)
        glance.status = QStringLiteral("not started");
    else
        glance.status = QStringLiteral("live");
    glance.health = updates.lastFailure;
    return glance;
}

// Gives the codes in file order, without repeats and at most kMostGames of them. A file that
// cannot be opened gives an empty list.
QStringList readFollowedGames(const QString &workDir)
{
    QFile file(QDir(workDir).filePath(QString::fromLatin1(kFollowedGamesFileName)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList codes;
    // A hand-edited file is taken as far as it names codes.
    for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
        // Trimming also removes the carriage return left by files with Windows line ends.
        const QString code = QString::fromLatin1(line).trimmed();
        if (isSafeTeamCode(code) && !codes.contains(code) && codes.size() < ViewerApp::kMostGames)
            codes << code;
    }
    return codes;
}

// Writes one code per line in the Latin-1 that readFollowedGames() expects, so the codes A and B
// become "A\nB\n".
Status writeFollowedGames(const QString &workDir, const QStringList &codes)
{
    return writeFileAtomically(QDir(workDir).filePath(QString::fromLatin1(kFollowedGamesFileName)),
                               (codes.join(u'\n') + u'\n').toLatin1());
}

// Splits the saved list into the first game, which the app is built with, and the rest. With B, A,
// C in the list and A as the saved code, it returns B, C and sets `firstPlace` to 1, the place to
// which A can be moved back. A first code missing from the list gives place 0. `firstPlace` must
// not be null.
QStringList rememberedGamesBesidesFirst(const Settings &settings, int *firstPlace)
{
    QStringList codes = readFollowedGames(settings.workDir);
    // The settings file holds the code last on show; the default code counts only when that file
    // gives none.
    const std::optional<QString> saved =
        readSettingsFile(QDir(settings.workDir).filePath(QString::fromLatin1(kSettingsFileName)));
    const QString first = saved ? saved->trimmed() : settings.defaultTeamCode.trimmed();
    *firstPlace = std::max(0, int(codes.indexOf(first)));
    codes.removeAll(first);
    return codes;
}

// All that belongs to one followed game. It lives on the heap and stays at one address while the
// list is reordered, which the lambdas holding a reference to it rely on.
struct ViewerApp::Followed {
    Followed(NotificationSink &sink, Clock &clock)
        : notifications(sink)
        , recorderTransfer(clock)
    {
    }
    ~Followed() { recorder.reset(); } // before the viewer whose state it reads

    // Declared before the viewer so that it is destroyed after it: the viewer keeps a reference to
    // its dialogs.
    std::unique_ptr<QuietDialogs> quiet; // the games besides the first
    std::unique_ptr<Viewer> viewer;
    GameNotifications notifications;
    HttpTransfer recorderTransfer; // the viewer's polls never wait for it
    std::unique_ptr<GameRecorder> recorder;
    std::unique_ptr<Alarm> startAlarm; // a start spread over the poll interval
    GameGlance glance;                 // as last told
};

namespace {
// A sink passed in stays the caller's; otherwise a desktop notifier is made and `desktop` owns it.
NotificationSink &sinkOr(NotificationSink *sink, std::unique_ptr<DesktopNotifier> &desktop)
{
    if (sink)
        return *sink;
    desktop = std::make_unique<DesktopNotifier>();
    return *desktop;
}
} // namespace

ViewerApp::ViewerApp(Settings settings, Dialogs &dialogs, Clock &clock, NotificationSink *sink,
                     QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
{
    // Must be set before add(), which hands the sink to the game's notifications.
    m_sink = &sinkOr(sink, m_desktop);
    add(std::move(settings), dialogs);
}

// Defined here because deleting the entries of m_games needs the complete Followed type.
ViewerApp::~ViewerApp() = default;

// There is always a game to return: the constructor adds the first, and unfollow() refuses to
// remove the last.
Viewer &ViewerApp::viewer()
{
    return *m_games[size_t(m_shown)]->viewer;
}

GameRecorder &ViewerApp::recorder()
{
    return *m_games[size_t(m_shown)]->recorder;
}

GameNotifications &ViewerApp::notifications()
{
    return m_games[size_t(m_shown)]->notifications;
}

// The index is not checked; it must lie in 0..gameCount()-1.
Viewer &ViewerApp::gameViewer(int index)
{
    return *m_games[size_t(index)]->viewer;
}

// Builds one game, wires its signals to the app and appends it to the list, without starting it.
// `dialogs` must outlive the new viewer.
ViewerApp::Followed &ViewerApp::add(Settings settings, Dialogs &dialogs)
{
    auto game = std::make_unique<Followed>(*m_sink, m_clock);
    Followed &g = *game;
    g.viewer = std::make_unique<Viewer>(std::move(settings), dialogs, m_clock);
    Viewer *viewer = g.viewer.get();
    viewer->setRealTimers(m_realTimers);
    g.notifications.setEnabled(viewer->settings().notifications);
    // The list is still without this game here, so only the very first one begins on show.
    viewer->setShown(m_games.empty());
    g.recorder = std::make_unique<GameRecorder>(viewer->game(), viewer->state(), m_clock);
    // The address is put together when the recorder asks for it, so it follows a team code changed
    // in the meantime.
    g.recorder->setFullLogSource(&g.recorderTransfer, [viewer] {
        return teamResourceUrl(viewer->settings().serverBaseUrl,
                               viewer->state().teamCode().trimmed(), kGameLogSuffix);
    });
    // Notifications and recording follow every good poll's feed.
    connect(viewer, &Viewer::liveFeedRead, this, [&g](const QString &body, const LiveFeed &feed) {
        g.notifications.liveFeedRead(feed);
        g.recorder->liveFeedRead(body, feed);
    });
    connect(g.recorder.get(), &GameRecorder::warning, this, &ViewerApp::warning);
    connect(viewer, &Viewer::quitRequested, this, &ViewerApp::closing);
    // The glance changes with the game's board, feed health and code.
    const auto glanceMayChange = [this, &g] {
        // Many changes leave the glance as it was; comparing first keeps gamesChanged() from being
        // emitted for them.
        const GameGlance now = glanceAt(*g.viewer);
        if (now == g.glance)
            return;
        g.glance = now;
        emit gamesChanged();
    };
    connect(&viewer->game(), &Game::changed, this, [glanceMayChange](const GameChange &change) {
        // The seconds counted towards the next poll are not in the glance.
        if (change.parts != GameParts(GamePart::Countdown))
            glanceMayChange();
    });
    connect(&viewer->state(), &WindowState::controlChanged, this, [glanceMayChange](ControlId id) {
        if (id == ctl::txtCode)
            glanceMayChange();
    });
    g.glance = glanceAt(*viewer);
    m_games.push_back(std::move(game));
    return g;
}

// The codes stand in list order, so a position here is also the game's index.
QStringList ViewerApp::codes() const
{
    QStringList out;
    for (const auto &g : m_games)
        out << g->viewer->state().teamCode().trimmed();
    return out;
}

QList<GameGlance> ViewerApp::glances() const
{
    QList<GameGlance> out;
    for (size_t i = 0; i < m_games.size(); ++i) {
        GameGlance glance = m_games[i]->glance;
        glance.shown = int(i) == m_shown;
        out << glance;
    }
    return out;
}

// Checks everything before it changes anything, so a refused code leaves no folder and no game
// behind. The code becomes a folder name below, which is why isSafeTeamCode() comes first.
Status ViewerApp::follow(const QString &rawCode)
{
    const QString code = rawCode.trimmed();
    if (!isSafeTeamCode(code))
        return fail(QStringLiteral("\"%1\" is no team code").arg(code.left(64)));
    if (codes().contains(code))
        return fail(QStringLiteral("%1 is followed already").arg(code));
    if (gameCount() >= kMostGames)
        return fail(QStringLiteral("At most %1 games are followed").arg(kMostGames));
    Settings settings = m_settings;
    settings.defaultTeamCode = code;
    settings.teamCodeFromCommandLine = true;
    // Each game keeps its local files (the feed's copy, pictures) apart.
    settings.workDir = QDir(m_settings.workDir).filePath(QStringLiteral("games/") + code);
    QDir().mkpath(settings.workDir);
    // The viewer takes its dialogs by reference in its constructor, so they are made first and
    // handed to the game afterwards; moving the pointer does not move the object.
    auto quiet = std::make_unique<QuietDialogs>();
    Followed &g = add(std::move(settings), *quiet);
    g.quiet = std::move(quiet);
    // A folder set by record() covers games followed later too, each in a subfolder named by its
    // code.
    if (!m_recordFolder.isEmpty())
        g.recorder->start(QDir(m_recordFolder).filePath(code));
    // Before start() has run the game just waits in the list, and start() takes it along.
    if (m_started)
        startGame(g);
    saveFollowed();
    fitStrip();
    emit gamesChanged();
    return {};
}

// Removes a game, except the last one left. Another game is shown first, so m_shown never points
// at the one being removed.
void ViewerApp::unfollow(int index)
{
    if (index < 0 || index >= gameCount() || gameCount() == 1)
        return;
    if (index == m_shown)
        showGame(index + 1 < gameCount() ? index + 1 : index - 1);
    std::unique_ptr<Followed> gone = std::move(m_games[size_t(index)]);
    m_games.erase(m_games.begin() + index);
    // Later games move down by one. If game 0 of three was on show, showGame(1) ran above, and
    // that same game is now at 0.
    if (m_shown > index)
        --m_shown;
    gone->recorder->finish();
    gone->startAlarm.reset();
    // From here on, signals of the leaving viewer, its game and its state no longer reach the app.
    // The recorder stays connected, so its warnings still come through.
    disconnect(gone->viewer.get(), nullptr, this, nullptr);
    disconnect(&gone->viewer->game(), nullptr, this, nullptr);
    disconnect(&gone->viewer->state(), nullptr, this, nullptr);
    saveFollowed();
    fitStrip();
    emit gamesChanged();
    // Its routines may be on the stack that called here: it goes on the
    // next turn of the event loop, its work stopped now.
    gone->viewer->end();
    // The empty lambda is the last owner of the game, which is destroyed along with it. A
    // shared_ptr is used because it keeps the lambda copyable.
    QTimer::singleShot(0, this, [gone = std::shared_ptr<Followed>(std::move(gone))] {});
}

// `to` is the place the game has after the move. The same game stays on show, so only its index is
// corrected: with A, B, C, D and B on show at 1, moving 0 to 2 gives B, C, A, D and m_shown 0,
// while moving 3 to 1 gives A, D, B, C and m_shown 2.
void ViewerApp::moveGame(int from, int to)
{
    if (from < 0 || from >= gameCount() || to < 0 || to >= gameCount() || from == to)
        return;
    std::unique_ptr<Followed> moved = std::move(m_games[size_t(from)]);
    m_games.erase(m_games.begin() + from);
    m_games.insert(m_games.begin() + to, std::move(moved));
    if (m_shown == from)
        m_shown = to;
    else if (from < m_shown && to >= m_shown)
        --m_shown;
    else if (from > m_shown && to <= m_shown)
        ++m_shown;
    saveFollowed();
    emit gamesChanged();
}

void ViewerApp::showGame(int index)
{
    if (index < 0 || index >= gameCount() || index == m_shown)
        return;
    // viewer() follows m_shown, so this call reaches the old game and the one after the assignment
    // reaches the new game.
    viewer().setShown(false);
    m_shown = index;
    viewer().setShown(true);
    saveShownCode();
    emit shownChanged(index);
    emit gamesChanged();
}

void ViewerApp::start()
{
    // From now on follow() starts a new game by itself.
    m_started = true;
    const int count = gameCount();
    for (int i = 0; i < count; ++i) {
        Followed &g = *m_games[size_t(i)];
        // The one on show first, the others spread over the poll interval.
        const int place = (i - m_shown + count) % count;
        if (place == 0) {
            startGame(g);
            continue;
        }
        // With four games and game 1 on show, games 2, 3 and 0 start after one, two and three
        // quarters of kPollSpread. Multiplying before dividing keeps the whole-number division
        // from losing more than the final fraction.
        g.startAlarm = m_clock.schedule(Millis(kPollSpread.count() * place / count),
                                        [this, &g] { startGame(g); });
    }
}

void ViewerApp::startGame(Followed &game)
{
    game.viewer->launch(game.viewer->start());
}

void ViewerApp::setRealTimers(bool on)
{
    // Kept for games added later, which take it over in add().
    m_realTimers = on;
    for (const auto &g : m_games)
        g->viewer->setRealTimers(on);
}

// Acts on the game on show only, with the recordings folder under the app's own work folder rather
// than the game's.
bool ViewerApp::toggleRecording()
{
    return recorder().toggle(QDir(m_settings.workDir).filePath(QStringLiteral("recordings")));
}

// A single game records straight into `folder`, and games followed later are then not recorded.
// With several, each gets a subfolder named by its code, and the result is true only if every
// recorder started.
bool ViewerApp::record(const QString &folder)
{
    if (gameCount() == 1)
        return recorder().start(folder);
    m_recordFolder = folder;
    bool all = true;
    // start() stands before `&& all`, so one failed start does not keep the remaining recorders
    // from being started.
    for (const auto &g : m_games)
        all = g->recorder->start(QDir(folder).filePath(g->viewer->state().teamCode().trimmed()))
              && all;
    return all;
}

void ViewerApp::saveShownCode()
{
    const QString path = QDir(m_settings.workDir).filePath(QString::fromLatin1(kSettingsFileName));
    const Status saved = writeSettingsFile(path, viewer().state().teamCode());
    if (!saved)
        emit warning(QStringLiteral("the team code was not saved: ") + saved.error());
}

// Depends on the number of games, so it has to run after each game added or removed. The strip is
// there, and notifications name their game, only from two games on.
void ViewerApp::fitStrip()
{
    const int twips = gameCount() > 1 ? kScoresStripTwips : 0;
    for (const auto &g : m_games) {
        g->viewer->setBottomStrip(twips);
        g->notifications.setNamesGame(gameCount() > 1);
    }
}

void ViewerApp::saveFollowed()
{
    if (!m_remember)
        return;
    const Status saved = writeFollowedGames(m_settings.workDir, codes());
    if (!saved)
        emit warning(QStringLiteral("the followed games were not saved: ") + saved.error());
}

// Runs when a viewer asks to quit. Closing the other viewers can bring their own requests back
// here, so the flag is set before the loop and later calls return at once.
void ViewerApp::closing()
{
    if (m_closing)
        return;
    m_closing = true;
    // The other games end too; the shown game's code is the one kept.
    for (size_t i = 0; i < m_games.size(); ++i) {
        if (int(i) != m_shown)
            m_games[i]->viewer->closeWindow();
    }
    // The first game's closing wrote its own code there (it may not be the
    // one on show, nor first in the list any more).
    saveShownCode();
    // Counts the recorders that still write. With none, closed() runs directly; otherwise the last
    // writesEnded() leads to it, each recorder being counted once through its single-shot
    // connection.
    int pending = 0;
    for (const auto &g : m_games) {
        g->recorder->finish();
        if (g->recorder->writesPending()) {
            ++pending;
            connect(g->recorder.get(), &GameRecorder::writesEnded, this,
                    &ViewerApp::closedWhenWritten, Qt::SingleShotConnection);
        }
    }
    m_pendingWrites = pending;
    if (pending == 0)
        closed();
}

void ViewerApp::closedWhenWritten()
{
    if (--m_pendingWrites == 0)
        closed();
}

// Lists the games in list order from their cached glances; the health text is left out.
QJsonArray ViewerApp::gamesDump() const
{
    QJsonArray games;
    for (const GameGlance &g : glances()) {
        games.append(QJsonObject{{QStringLiteral("code"), g.code},
                                 {QStringLiteral("first"), g.first},
                                 {QStringLiteral("second"), g.second},
                                 {QStringLiteral("firstScore"), g.firstScore},
                                 {QStringLiteral("secondScore"), g.secondScore},
                                 {QStringLiteral("period"), g.period},
                                 {QStringLiteral("clock"), g.clock},
                                 {QStringLiteral("status"), g.status},
                                 {QStringLiteral("shown"), g.shown}});
    }
    return games;
}

void ViewerApp::closed()
{
    // A dump that cannot be written is not reported: whoever asked for it
    // finds no new file.
    if (!m_dumpPath.isEmpty()) {
        // The shown game's state forms the top level of the dump, and the summaries of all games
        // go in beside it.
        QJsonObject dump = dumpState(viewer().state());
        dump.insert(QStringLiteral("games"), gamesDump());
        static_cast<void>(writeStateDump(dump, m_dumpPath));
    }
    emit finished();
}

} // namespace amb
