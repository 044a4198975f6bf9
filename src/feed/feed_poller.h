#pragma once
// The tick of the poll timer: counts seconds up to the update rate, then
// fetches the live feed, keeps the local copy "ambrevion.dat", reads it once
// and takes it into the game. The tick returns what the poll found; the
// caller tells the feed health, fits the columns and redraws the court.
#include "base/clock.h"
#include "base/result.h"
#include "base/task_scope.h"
#include "feed/live_feed_reader.h"
#include "feed/transfer.h"
#include "model/game.h"
#include "model/window_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

namespace amb {

inline constexpr char kLiveFeedCopyName[] = "ambrevion.dat";
// The local copy of the live feed in `workDir`.
QString liveFeedCopyPath(const QString &workDir);
// The full game log as last downloaded, kept so a restart asks for it
// conditionally.
inline constexpr char kGameLogCopyName[] = "ambrevion-log.dat";

// What one poll found.
struct PollResult {
    // The live feed came and was read, or why not in the feed health's words.
    Status outcome;
    // The feed as read (good polls): the server's body, its parts.
    std::shared_ptr<const LiveFeed> feed;
    QString body;          // the body as the server sent it, decoded
    QString responseInfo;  // the transfer's response text
    FeedReadResult read;   // what taking it into the game found
    bool courtDue = false; // the first poll and every tenth redraw the court
    // False when the poll brought what was taken last (a 304, or the same
    // bytes) and the game has not moved since: nothing was written or taken,
    // and nothing on the window but the feed health has to change.
    bool changed = true;
};

class FeedPoller : public QObject
{
    Q_OBJECT
public:
    FeedPoller(Game &game, WindowState &state, Transfer &transfer, Clock &clock,
               QString serverBaseUrl, QString workDir, QObject *parent = nullptr);

    // One tick of Timer1, counting `seconds` towards the update rate: none
    // when no poll ran (not due yet, stopped). A tick that falls due while
    // the previous one is still running is dropped.
    QCoro::Task<std::optional<PollResult>> tick(int seconds = 1);
    bool isBusy() const { return m_busy; }
    // Ends a poll in progress at once, quietly; the next tick may poll again.
    void stop()
    {
        m_scope.stop();
        m_busy = false;
    }
    int pollCount() const { return m_polls; }
    const QString &copyPath() const { return m_copyPath; }
    // The event log waits for the full game log to repair it.
    bool healPending() const { return m_healPending; }
    // The full game log is fetched again at most this often.
    static constexpr Millis kHealInterval{60'000};

signals:
    void polled();

private:
    QCoro::Task<std::optional<PollResult>> poll(std::stop_token stop);
    // `staleFeed` valid: the live feed has answered 304 for long; when the
    // full log is ahead of it, its remembered answer is forgotten.
    QCoro::Task<> heal(QString feedName, std::stop_token stop, QUrl staleFeed = {});
    const QUrl &feedUrl(const QString &feedName);
    void showFailure(const QString &text);
    void clearFailure();

    Game &m_game;
    WindowState &m_state;
    Transfer &m_transfer;
    Clock &m_clock;
    QString m_base;
    QString m_workDir;
    QString m_copyPath;
    QUrl m_feedUrl; // the live feed's address, for the code it was built for
    QString m_feedUrlName;
    bool m_busy = false;
    int m_polls = 0;
    bool m_healPending = false;
    std::optional<Millis> m_lastLogFetch;
    std::optional<Millis> m_unchangedSince; // the live feed has answered 304 since
    QString m_failureShown;                 // the error this poller put into the status line
    QString m_statusBefore;                 // what the status line said before it
    // The copy as last written and taken into the game, and the feed read
    // from it; a poll bringing the same bytes again skips both while the
    // game has not moved since (a reset, a step, a connection run move it).
    QByteArray m_takenBytes;
    std::shared_ptr<const LiveFeed> m_takenFeed;
    QString m_takenBody; // its text as the game has it, without the copy's CR LF
    bool m_gameMoved = true;
    TaskScope m_scope; // ends a poll in progress when the poller goes
};

} // namespace amb
