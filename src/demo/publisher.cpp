#include "demo/publisher.h"

#include "base/atomic_file.h"
#include "demo/webcast_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

namespace amb {

Status publishFileAtomically(const QString &path, const QByteArray &bytes,
                             const QDateTime &modified)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("%1: cannot create the folder")
                        .arg(QDir::toNativeSeparators(target.absolutePath())));
    return writeFileAtomically(path, bytes, modified);
}

Publisher::Publisher(const WebcastServer &server, QString folder, Clock &clock, double pace,
                     QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_folder(std::move(folder))
    , m_clock(clock)
    , m_pace(pace > 0 ? pace : 1.0)
{
}

Publisher::~Publisher() = default;

Status Publisher::write(const QString &relativePath, const QByteArray &bytes)
{
    // An unchanged file is left alone: its validators stay, so conditional
    // polls keep being answered 304.
    const auto held = m_written.constFind(relativePath);
    if (held != m_written.cend() && *held == bytes)
        return {};
    // Modification times in whole seconds, each newer than the last, so
    // that no two versions of a file share time and size.
    QDateTime when = QDateTime::currentDateTimeUtc();
    when.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    const QDateTime last = m_modified.value(relativePath);
    if (last.isValid() && when <= last)
        when = last.addSecs(1);
    Status written = publishFileAtomically(QDir(m_folder).filePath(relativePath), bytes, when);
    if (!written)
        return written;
    m_written.insert(relativePath, bytes);
    m_modified.insert(relativePath, when);
    return {};
}

Status Publisher::start()
{
    m_start = m_clock.now();
    m_next = 0;
    const QHash<QString, QByteArray> fixed = m_server.fixedFiles();
    for (auto file = fixed.cbegin(); file != fixed.cend(); ++file) {
        if (Status written = write(file.key(), file.value()); !written)
            return written;
    }
    return publishDue();
}

Status Publisher::publishDue()
{
    const Recording &recording = m_server.recording();
    const QList<Publication> &publications = recording.publications();
    const double elapsed = double((m_clock.now() - m_start).count()) / 1000.0 * m_pace;
    const QString code = m_server.teamCode();
    // Only the newest due publication is written: a web server shows one
    // moment, and a late publisher catches up at once.
    int due = recording.publicationAt(elapsed);
    if (due >= m_next) {
        // The log first: a viewer that finds a new feed can fetch its log.
        Status written = write(WebcastServer::gameLogPath(code), recording.fullLog(due));
        if (written)
            written = write(WebcastServer::liveFeedPath(code), recording.liveFeed(due));
        if (!written) {
            emit failed(written.error());
            return written;
        }
        m_next = due + 1;
        emit publicationWritten(due, publications.at(due).seconds);
    }
    if (m_next >= publications.size()) {
        emit finished();
        return {};
    }
    const double wait = (publications.at(m_next).seconds - elapsed) / m_pace * 1000.0;
    // A failure on the alarm is told by failed() alone: nobody waits for it.
    m_alarm = m_clock.schedule(Millis(qMax<qint64>(0, qint64(std::ceil(wait)))),
                               [this] { static_cast<void>(publishDue()); });
    return {};
}

} // namespace amb
