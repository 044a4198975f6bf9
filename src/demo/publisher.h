#pragma once
// Publishes a recorded webcast into a folder for any static web server: the
// version, users and support files and the pictures at once, then the live
// feed and the full game log of each publication at its moment. Every file
// is replaced whole (written beside it, synced, renamed over it), so a web
// server never sends half a file.
#include "base/clock.h"
#include "base/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

namespace amb {

class WebcastServer;

// Writes `bytes` to `path` through a temporary file in the same folder:
// written, flushed, its size checked, synced, given the modification time
// `modified`, then renamed over `path`. On failure nothing at `path`
// changes.
Status publishFileAtomically(const QString &path, const QByteArray &bytes,
                             const QDateTime &modified);

class Publisher : public QObject
{
    Q_OBJECT
public:
    // Publishes what `server` serves (its recording, team code and fixed
    // files) into `folder`, the recording's moments divided by `pace`, on
    // `clock`. The server and the clock must outlive the publisher.
    Publisher(const WebcastServer &server, QString folder, Clock &clock, double pace,
              QObject *parent = nullptr);
    ~Publisher() override;

    // Writes the fixed files and whatever is due at once, and schedules the
    // rest. Fails when a file cannot be written.
    Status start();
    // Publications written so far.
    int published() const { return m_next; }

signals:
    void publicationWritten(int index, double seconds);
    void finished();                     // the last publication is out
    void failed(const QString &message); // a file could not be written; publishing stops

private:
    Status write(const QString &relativePath, const QByteArray &bytes);
    // Writes the newest due publication and schedules the next; a failed
    // write is also told by failed().
    Status publishDue();

    const WebcastServer &m_server;
    QString m_folder;
    Clock &m_clock;
    double m_pace;
    Millis m_start{0};
    int m_next = 0;
    QHash<QString, QByteArray> m_written; // what each file holds now
    QHash<QString, QDateTime> m_modified; // and its modification time
    std::unique_ptr<Alarm> m_alarm;
};

} // namespace amb
