#include "app/game_recorder.h"

#include "base/atomic_file.h"
#include "base/task_errors.h"
#include "format/feed_format.h"
#include "format/recording.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace amb {

namespace {
using FileBatch = QList<QPair<QString, QByteArray>>;

// The bytes to store for a text the viewer decoded. A text that 8-bit bytes
// give back the same way (nothing from 0x80 to 0x9F, nothing past 0xFF) is
// stored as those bytes; any other is stored as UTF-8, which the reader takes
// as UTF-8 again. Either way a replay reads the very text that was shown.
QByteArray storedBytes(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x80 && u < 0xA0) || u > 0xFF)
            return text.toUtf8();
    }
    return text.toLatin1();
}

// The failed write of `path` on a disk that is full (the space fault switch).
Status noSpaceFor(const QString &path)
{
    return fail(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(ENOSPC))));
}
} // namespace

// Writes batches of files in the order given, on its own thread. After a
// failure it writes nothing more.
class RecordingWriter : public QObject
{
public:
    std::atomic<qint64> spaceLeft{-1}; // fault switch; -1: the real disk only
    std::atomic<int> filesLeft{-1};    // fault switch; -1: no stop

    // Runs on the writer's thread. Fails with the reason of the write that
    // failed; a writer stopped before that says nothing more.
    Status write(const FileBatch &batch)
    {
        for (const auto &[path, bytes] : batch) {
            if (m_failed)
                return {};
            if (filesLeft == 0) {
                m_failed = true; // dead, as a killed process: no word of it
                return {};
            }
            const qint64 space = spaceLeft;
            const Status written = space >= 0 && bytes.size() > space
                                       ? noSpaceFor(path)
                                       : writeFileAtomically(path, bytes);
            if (!written) {
                m_failed = true;
                return written;
            }
            if (space >= 0)
                spaceLeft = space - bytes.size();
            if (filesLeft > 0)
                --filesLeft;
        }
        return {};
    }

    // Counts batches handed over and done, so finish() can wait for them.
    void handedOver()
    {
        QMutexLocker lock(&m_mutex);
        ++m_pending;
    }
    void batchDone()
    {
        QMutexLocker lock(&m_mutex);
        --m_pending;
        m_idle.wakeAll();
    }
    void waitIdle()
    {
        QMutexLocker lock(&m_mutex);
        while (m_pending > 0)
            m_idle.wait(&m_mutex);
    }

private:
    bool m_failed = false;
    QMutex m_mutex;
    QWaitCondition m_idle;
    int m_pending = 0;
};

GameRecorder::GameRecorder(const Game &game, WindowState &state, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_game(game)
    , m_state(state)
    , m_clock(clock)
{
}

GameRecorder::~GameRecorder()
{
    finish();
    // The writers still reach this recorder with their reports: they end first.
    waitForEndedRecordings();
}

void GameRecorder::waitForEndedRecordings()
{
    for (QThread *thread : std::as_const(m_ending))
        thread->wait();
}

bool GameRecorder::start(const QString &folder)
{
    finish();
    // The last writes of a recording before end before this one writes, so
    // one into the same folder never mixes with them.
    waitForEndedRecordings();
    if (!QDir().mkpath(QDir(folder).filePath(QLatin1String(kRecordingFeedsFolder)))) {
        const QString text =
            QStringLiteral("Recording not started: cannot make the folder %1").arg(folder);
        m_state.setStatus(text);
        emit warning(text);
        return false;
    }
    m_folder = QDir(folder).absolutePath();
    m_recording = true;
    m_lastBody.clear();
    m_index.clear();
    m_stored = 0;
    m_events = 0;
    m_fullLogWritten = false;
    m_finalSeen = false;
    m_thread = new QThread(this);
    m_writer = new RecordingWriter;
    m_writer->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    m_thread->start();
    return true;
}

bool GameRecorder::toggle(const QString &parent)
{
    if (m_recording) {
        finish();
        // Said once the last writes are done; the window goes on meanwhile.
        connect(
            this, &GameRecorder::writesEnded, this,
            [this, folder = m_folder] {
                m_state.setStatus(QStringLiteral("Recording saved in %1").arg(folder));
            },
            Qt::SingleShotConnection);
        return false;
    }
    // A name to find the recording by; it takes no part in any timing.
    const QString name =
        m_clock.wallTime().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!start(QDir(parent).filePath(name)))
        return false;
    m_state.setStatus(QStringLiteral("Recording to %1").arg(m_folder));
    return true;
}

QByteArray GameRecorder::gameLog() const
{
    const GameTable &log = m_game.eventLog();
    QString text = m_game.sides().marker + u"\r\n";
    for (int r = 0; r < log.rowCount(); ++r)
        text += log.rowAsLine(r) + u"\r\n";
    return storedBytes(text + QLatin1String(kEventsEndMarker) + u"\r\n");
}

void GameRecorder::liveFeedRead(const QString &body, const LiveFeed &feed)
{
    if (!m_recording || body == m_lastBody)
        return;
    m_lastBody = body;

    // Events the feed names, no more than the event log holds, so game.dat
    // always has every event the index names.
    int events = feed.eventsNamed().value_or(0);
    const int held = m_game.eventLog().rowCount() - 1;
    if (held < m_events) {
        // The event log started over: another game. Its events would not
        // fit the index written so far, so this recording ends here.
        finish();
        const QString text = QStringLiteral("Recording ended: another game is followed");
        m_state.setStatus(text);
        emit warning(text);
        return;
    }
    events = std::clamp(events, 0, std::max(held, 0));
    m_events = std::max(m_events, events);

    // The recording starts with its first feed, so a replay has it at once.
    if (m_stored == 0)
        m_started = m_clock.now();
    const double seconds = std::round(double((m_clock.now() - m_started).count()) / 100.0) / 10.0;
    const QString feedFile = recordingFeedName(m_stored);
    m_index += recordingIndexLine(seconds, feedFile, events);
    ++m_stored;

    const QDir dir(m_folder);
    hand({{dir.filePath(feedFile), storedBytes(body)},
          {dir.filePath(QLatin1String(kRecordingGameName)), gameLog()},
          {dir.filePath(QLatin1String(kRecordingIndexName)), m_index}});
    m_fullLogWritten = false;

    // The final score: the server's full log is the game.dat to keep.
    const std::optional<ScoreboardSnapshot> board = feed.scoreboard();
    const bool final = board && isFinalScore(*board);
    if (final && !m_finalSeen && m_transfer && m_fullLogUrl) {
        m_finalSeen = true;
        // Nobody awaits the fetch: an exception that ends it is told, not lost.
        const auto report = [recorder = QPointer<GameRecorder>(this)](const QString &why) {
            if (recorder)
                emit recorder->warning(
                    QStringLiteral("Recording: the full game log was not fetched: %1").arg(why));
        };
        startReported(fetchFullLog(events, m_scope.token()), report);
    }
}

void GameRecorder::hand(FileBatch batch)
{
    RecordingWriter *writer = m_writer;
    writer->handedOver();
    // The recorder waits for its writer before it goes, so `this` is whole
    // while a batch runs; a report still queued goes with the recorder.
    QMetaObject::invokeMethod(
        writer,
        [this, writer, batch] {
            const Status written = writer->write(batch);
            if (!written)
                QMetaObject::invokeMethod(
                    this, [this, why = written.error()] { writeFailed(why); },
                    Qt::QueuedConnection);
            writer->batchDone();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> GameRecorder::fetchFullLog(int events, std::stop_token stop)
{
    const QUrl url = m_fullLogUrl();
    const TransferResult result = co_await m_transfer->get(url, stop);
    if (stop.stop_requested() || !m_recording)
        co_return;
    if (!result.succeeded || isHtmlPage(result.body))
        co_return; // game.dat stays the event log
    // It must hold every event the index names, and end as a log ends.
    const LogExtent extent = logExtent(result.body);
    if (!extent.ended || extent.events < events)
        co_return;
    hand({{QDir(m_folder).filePath(QLatin1String(kRecordingGameName)), result.body}});
    m_fullLogWritten = true;
}

void GameRecorder::writeFailed(const QString &why)
{
    if (!m_recording)
        return;
    m_recording = false;
    const QString text = QStringLiteral("Recording stopped: %1").arg(why);
    m_state.setStatus(text);
    emit warning(text);
}

void GameRecorder::waitForWrites()
{
    if (m_writer)
        m_writer->waitIdle();
}

void GameRecorder::finish()
{
    if (!m_thread)
        return;
    m_scope.stop(); // a fetch of the full log ends unwritten
    // game.dat once more from the event log as it ends, unless the server's
    // full log is there or the log no longer holds what the index names.
    const bool logWhole = m_game.eventLog().rowCount() - 1 >= m_events;
    if (m_recording && m_stored > 0 && !m_fullLogWritten && logWhole)
        hand({{QDir(m_folder).filePath(QLatin1String(kRecordingGameName)), gameLog()}});
    // The thread ends after the batches handed so far: its quit is queued
    // behind them. The window's thread does not wait for the disk.
    QThread *thread = std::exchange(m_thread, nullptr);
    RecordingWriter *writer = std::exchange(m_writer, nullptr);
    m_recording = false;
    m_ending.append(thread);
    connect(
        thread, &QThread::finished, this,
        [this, thread] {
            thread->wait();
            m_ending.removeOne(thread);
            delete thread; // the writer went with its thread's end
            if (m_ending.isEmpty())
                emit writesEnded();
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        writer, [thread] { thread->quit(); }, Qt::QueuedConnection);
}

void GameRecorder::setFullLogSource(Transfer *transfer, std::function<QUrl()> url)
{
    m_transfer = transfer;
    m_fullLogUrl = std::move(url);
}

void GameRecorder::setSpaceLeft(qint64 bytes)
{
    if (m_writer)
        m_writer->spaceLeft = bytes;
}

void GameRecorder::setStopAfterFiles(int files)
{
    if (m_writer)
        m_writer->filesLeft = files;
}

} // namespace amb
