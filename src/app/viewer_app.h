#pragma once
// The composition root of the viewing program: one viewer per followed game
// (each with its own Game, poller, playback, feed health and local files),
// what follows their polls besides the window (a recorder with a transfer of
// its own, the notifications), the record key and the closing steps. One
// game is on show; the window shows that viewer's state. main() parses the
// command line and builds one; tests build one the same way.
#include "app/desktop_notifier.h"
#include "app/dialogs.h"
#include "app/game_recorder.h"
#include "app/viewer.h"
#include "base/clock.h"
#include "base/result.h"
#include "feed/http_transfer.h"
#include "model/settings.h"

#include <QJsonArray>
#include <QObject>
#include <memory>
#include <vector>

namespace amb {

// One followed game at a glance: the scores strip, the games list and the
// state dump show it.
struct GameGlance {
    QString code;
    QString first, second; // the teams of lines 1 and 2 of the live feed
    int firstScore = 0;
    int secondScore = 0;
    QString period;
    QString clock;
    // "live", "final", "not started", "not found" or "failing".
    QString status;
    bool shown = false;
    QString health; // why the last poll failed; empty while the polls succeed
    bool operator==(const GameGlance &) const = default;
};

// What a viewer's game looks like now: its newest live feed's board (the
// live score, whatever playback shows), its status and its health.
GameGlance glanceAt(const Viewer &viewer);

// The followed games' codes kept in the work folder, one per line.
inline constexpr char kFollowedGamesFileName[] = "followed-games.txt";
QStringList readFollowedGames(const QString &workDir);
Status writeFollowedGames(const QString &workDir, const QStringList &codes);
// The remembered games besides the first game of `settings` (the code its
// settings file names, else its default code), and the first game's place
// in the remembered list (0 when not listed).
QStringList rememberedGamesBesidesFirst(const Settings &settings, int *firstPlace);

class ViewerApp : public QObject
{
    Q_OBJECT
public:
    // At most this many games are followed at once.
    static constexpr int kMostGames = 20;
    // The polls of the followed games are spread over this interval.
    static constexpr Millis kPollSpread{10'000};
    // The height of the strip of the other games under the window, shown
    // while several games are followed.
    static constexpr int kScoresStripTwips = 345;

    // `sink` shows the notifications: the desktop's service when none is given.
    ViewerApp(Settings settings, Dialogs &dialogs, Clock &clock, NotificationSink *sink = nullptr,
              QObject *parent = nullptr);
    ~ViewerApp() override;

    // The viewer of the game on show.
    Viewer &viewer();
    GameRecorder &recorder();
    GameNotifications &notifications();

    // The followed games in list order.
    int gameCount() const { return int(m_games.size()); }
    Viewer &gameViewer(int index);
    int shownGame() const { return m_shown; }
    QStringList codes() const;
    QList<GameGlance> glances() const;

    // Starts following the game of `code` beside the others: its own
    // connection run (once, with its first download), then its polls. Not
    // for an empty or malformed code, one already followed, or past
    // kMostGames.
    Status follow(const QString &code);
    // Stops following a game; the last one stays. When it was on show, the
    // one after it (or before) is shown.
    void unfollow(int index);
    // Moves a game within the list.
    void moveGame(int from, int to);
    // The window shows the game at `index` from now on, with no new download.
    void showGame(int index);
    // Starts every followed game: the game on show at once, the others
    // spread over the poll interval so their polls do not bunch.
    void start();

    // Timers tick on their own (default), or the test calls the ticks.
    void setRealTimers(bool on);
    // Keeps the list of followed games in the first game's work folder.
    void setRemembersGames(bool on) { m_remember = on; }

    // The record key: starts a recording of the game on show under
    // WORKDIR/recordings, or ends the one running. Returns whether it records now.
    bool toggleRecording();
    // Records into `folder`: the one game followed into it, several games
    // each into a subfolder named by its team code (later games too).
    bool record(const QString &folder);
    // The window state goes to this file as JSON when the program ends.
    void setStateDumpPath(const QString &path) { m_dumpPath = path; }

signals:
    // The viewer's closing steps have run, the recording is finished and the
    // state written: the program ends now.
    void finished();
    // Something the program should say on its error output.
    void warning(const QString &text);
    // Another game is on show (the window binds its viewer).
    void shownChanged(int index);
    // A game was added, removed or moved, or a game's glance changed.
    void gamesChanged();

private:
    struct Followed;
    Followed &add(Settings settings, Dialogs &dialogs);
    void startGame(Followed &game);
    // The code of the game on show goes to the settings file of the first
    // game's folder, as the one-game program keeps it.
    void saveShownCode();
    void saveFollowed();
    // Every viewer keeps room for the strip while several games are followed.
    void fitStrip();
    // The closing steps: every recording ends, its last writes are awaited
    // without blocking, then the state is written.
    void closing();
    void closedWhenWritten();
    void closed();
    QJsonArray gamesDump() const;

    Settings m_settings; // the first game's
    Clock &m_clock;
    NotificationSink *m_sink = nullptr;
    std::unique_ptr<DesktopNotifier> m_desktop; // when no sink was given
    std::vector<std::unique_ptr<Followed>> m_games;
    int m_shown = 0;
    bool m_realTimers = true;
    bool m_remember = false;
    bool m_started = false;
    bool m_closing = false;
    int m_pendingWrites = 0; // recordings whose last writes the closing awaits
    QString m_recordFolder;  // several games record into its subfolders
    QString m_dumpPath;
};

} // namespace amb
