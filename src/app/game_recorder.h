#pragma once
// Recording the game followed into a folder the built-in server can replay:
// feeds/NNNN.txt for every good poll whose feed changed, index.tsv (seconds
// since the first feed stored, TAB, feed file, TAB, events named by the
// feed's marker) and game.dat, the event log as the window holds it. Every
// file is replaced atomically and in an order that keeps the folder a valid
// recording up to its last complete poll: the feed, then game.dat, then the
// index that names them. The writing runs on a thread of its own, so the
// window never waits for the disk; a failed write stops the recording only.
// When a stored feed shows the final score, game.dat is fetched once more as
// the server's full game log.
#include "base/clock.h"
#include "base/task_scope.h"
#include "feed/transfer.h"
#include "format/live_feed.h"
#include "model/game.h"
#include "model/window_state.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QThread;

namespace amb {

class RecordingWriter;

class GameRecorder : public QObject
{
    Q_OBJECT
public:
    // Records `game`; its status shows in `state`. All three must outlive the
    // recorder.
    GameRecorder(const Game &game, WindowState &state, Clock &clock, QObject *parent = nullptr);
    ~GameRecorder() override; // finish()es a recording in progress

    // Starts recording into `folder` (made when missing; a recording already
    // there is replaced as the new one is written). False, with a warning,
    // when the folder cannot be made.
    bool start(const QString &folder);
    // Ends the recording: game.dat is written once more from the event log as
    // it stands, after the writes still pending. Returns at once; the writes
    // go on on the writer's thread and writesEnded() tells when they are done.
    void finish();
    // A finished recording still has writes under way.
    bool writesPending() const { return !m_ending.isEmpty(); }
    bool isRecording() const { return m_recording; }
    // The window's record key: ends the recording running ("Recording saved
    // in DIR"), or starts one in a new folder under `parent` named after the
    // date and time ("Recording to DIR"). Returns whether it records now.
    bool toggle(const QString &parent);
    QString folder() const { return m_folder; }
    int storedFeeds() const { return m_stored; }

    // A good poll: the feed as the server sent it, and read. Stored when it
    // differs from the last one stored. An event log shorter than the index
    // needs (another game is followed) ends the recording with a warning.
    void liveFeedRead(const QString &body, const LiveFeed &feed);

    // Where the full game log comes from at the end of the game: a transfer
    // of the recorder's own (so the viewer's polls never wait for it) and
    // the log's URL. Without one, game.dat is always the event log.
    void setFullLogSource(Transfer *transfer, std::function<QUrl()> url);
    // The server's full log has been written as game.dat since the last feed.
    bool hasFullLog() const { return m_fullLogWritten; }

    // Blocks until every write handed to the running writer is done (tests).
    void waitForWrites();

    // Fault switches for tests: the disk holds only `bytes` more (writes
    // past that fail as on a full disk); or the writer stops dead after
    // `files` more files, as a killed process would.
    void setSpaceLeft(qint64 bytes);
    void setStopAfterFiles(int files);

signals:
    // The recording stopped on a failed write; the viewing goes on.
    void warning(const QString &text);
    // The writes of every finished recording are done.
    void writesEnded();

private:
    void writeFailed(const QString &why);
    // Blocks until the writers of finished recordings have ended.
    void waitForEndedRecordings();
    QByteArray gameLog() const;
    void hand(QList<QPair<QString, QByteArray>> batch);
    QCoro::Task<> fetchFullLog(int events, std::stop_token stop);

    const Game &m_game;
    WindowState &m_state;
    Clock &m_clock;
    QString m_folder;
    bool m_recording = false;
    Millis m_started{0};
    QString m_lastBody;
    QByteArray m_index;
    int m_stored = 0;
    int m_events = 0; // the most events a line of the index names
    QThread *m_thread = nullptr;
    QList<QThread *> m_ending;           // writers of finished recordings, still writing
    RecordingWriter *m_writer = nullptr; // lives on m_thread
    Transfer *m_transfer = nullptr;
    std::function<QUrl()> m_fullLogUrl;
    bool m_fullLogWritten = false;
    bool m_finalSeen = false;
    TaskScope m_scope; // last: ends a fetch of the full log when the recorder goes
};

} // namespace amb
