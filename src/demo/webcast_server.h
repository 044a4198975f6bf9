#pragma once
// The built-in webcast server: replays a recorded webcast on 127.0.0.1 the
// way the scorer's web server publishes a game, with fault switches so tests
// can break single resources.
#include "base/clock.h"
#include "demo/recording.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

namespace amb {

class HttpServer;
class HugeHeadServer;
struct HttpRequest;
struct HttpResponse;

class WebcastServer : public QObject
{
    Q_OBJECT
public:
    enum class Fault {
        None,         // serve normally (clears a fault)
        Missing,      // 404 with an HTML page
        EmptyBody,    // 200 with no body
        Stall,        // the normal answer after a delay (default 1 s)
        Drip,         // the normal answer, its body one byte per interval (default 1 s)
        CutShort,     // half the body, then the connection closes
        ServerError,  // 500 with an HTML page
        NotAPicture,  // 200 with a body that is no picture
        HugePicture,  // 200 with a BMP header claiming 30000 x 30000 pixels and no pixels
        Gzipped,      // the normal answer, gzip-encoded (Content-Encoding: gzip)
        GzipBomb,     // 200, gzip-encoded: about 64 KB that expand to 64 MiB
        BadGzip,      // 200, Content-Encoding: gzip, a body that is no gzip stream
        ChunkedFlood, // 200, chunked, no Content-Length: 4 GiB of filler
        HugeHeaders,  // a redirect to a side port whose answer head grows to 64 MiB and never ends
        Garbage,      // 200 with 4 KiB of binary bytes
        NoLineBreak,  // 200 with 4 MiB of text without a line break
        Rewrite,      // the normal answer, its body passed through a function (setRewrite)
        NotModified,  // the normal answer, but 304 to every conditional request (a stale cache)
    };

    // Serves the demo game under `teamCode`; the version file names
    // `programVersion` as the newest version. The replay follows `clock`,
    // which must outlive the server; the clock also times stalled and
    // dripping answers.
    WebcastServer(const QString &teamCode, const QString &programVersion, Clock &clock,
                  QObject *parent = nullptr);
    ~WebcastServer() override;

    // Replaces the recording (a folder with game.dat, index.tsv, feeds/).
    // False, with errorString(), when it cannot be read; the old one stays.
    bool loadRecording(const QString &folder);
    const Recording &recording() const { return m_recording; }
    QString errorString() const { return m_error; }

    void setTeamCode(const QString &code);
    QString teamCode() const { return m_teamCode; }

    // Listens on 127.0.0.1 (port 0: a free port). Returns the base URL
    // "http://127.0.0.1:PORT/", or an empty text when it cannot listen.
    // Starting again after stop() keeps the replay clock running.
    QString start(quint16 port = 0);
    // Stops listening and drops every connection; port() stays known.
    void stop();
    bool isListening() const;
    quint16 port() const { return m_port; }
    QString baseUrl() const;
    QUrl url(const QString &path) const; // base URL + path

    // Replay time: seconds of the recording on show, the clock's time since
    // the first start() times the pace, unless a test pins it.
    void setPace(double pace);
    double pace() const { return m_pace; }
    double replayTime() const;
    void setReplayTime(double seconds); // pins the moment
    void releaseReplayTime();           // follows the clock again
    // The publication on show; -1 before the first.
    int currentPublication() const;

    // The files that do not change during a game (version, users, support
    // page, pictures), by path relative to the base URL.
    QHash<QString, QByteArray> fixedFiles() const;

    // Resource paths of a team code (relative to the base URL).
    static QString liveFeedPath(const QString &code);
    static QString gameLogPath(const QString &code);

    // Version file: the whole text, or three lines for a version.
    void setVersionFile(const QByteArray &text);
    void setVersion(const QString &version);
    void setUsersFile(const QByteArray &text);

    // Breaks every path that matches the pattern (an exact path such as
    // "webcast/users.txt" or a wildcard such as "webcast/*.bmp"). The newest
    // matching switch wins. duration: stall length or drip interval.
    void setFault(const QString &pathPattern, Fault fault,
                  std::chrono::milliseconds duration = std::chrono::seconds(1));
    void clearFaults();
    // Serves the matching paths with their normal body passed through
    // `rewrite` (a changed marker, LF line ends, another encoding ...).
    void setRewrite(const QString &pathPattern,
                    std::function<QByteArray(const QByteArray &)> rewrite);

    // What clients did, for tests (the most recent 5000 to 10000 paths).
    int acceptedConnections() const;
    int openConnections() const;
    QStringList requestedPaths() const { return m_requested; }
    int requestCount(const QString &path) const { return int(m_requested.count(path)); }

signals:
    void requestServed(const QString &path, int status);

private:
    struct Resource {
        QByteArray body;
        QByteArray contentType;
        QDateTime lastModified;
    };
    struct FaultRule {
        QString pattern;
        QRegularExpression matcher;
        Fault fault;
        std::chrono::milliseconds duration;
        std::function<QByteArray(const QByteArray &)> rewrite;
    };

    HttpResponse handle(const HttpRequest &request);
    std::optional<Resource> resourceFor(const QString &path) const;
    const FaultRule *faultFor(const QString &path) const;
    void rebuildStaticResources();

    HttpServer *m_http = nullptr;
    HugeHeadServer *m_hugeHead = nullptr; // started on first use
    Recording m_recording;
    QString m_teamCode;
    QString m_error;
    quint16 m_port = 0;
    double m_pace = 1.0;
    Clock &m_clock;
    std::optional<Millis> m_firstStart;
    QDateTime m_startedAt;
    std::optional<double> m_pinnedTime;
    QByteArray m_versionFile;
    QByteArray m_usersFile;
    bool m_customUsersFile = false;
    QHash<QString, Resource> m_static;
    QList<FaultRule> m_faults;
    QStringList m_requested;
};

} // namespace amb
