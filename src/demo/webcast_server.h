#pragma once
// The built-in webcast server: replays a recorded webcast on 127.0.0.1 the
// way the scorer's web server publishes a game. Tests break single resources
// through a subclass that answers some paths otherwise (answer()).
#include "base/clock.h"
#include "base/result.h"
#include "format/recording.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

namespace amb {

class HttpServer;
struct HttpRequest;
struct HttpResponse;

class WebcastServer : public QObject
{
    Q_OBJECT
public:
    // Serves the demo game under `teamCode`; the version file names
    // `programVersion` as the newest version. The replay follows `clock`,
    // which must outlive the server; the clock also times stalled and
    // dripping answers.
    WebcastServer(const QString &teamCode, const QString &programVersion, Clock &clock,
                  QObject *parent = nullptr);
    ~WebcastServer() override;

    // Replaces the recording (a folder with game.dat, index.tsv, feeds/).
    // When it cannot be read, the old one stays.
    Status loadRecording(const QString &folder);
    const Recording &recording() const { return m_recording; }

    // The main code shows the replay time itself. Setting it to one of the
    // added codes takes that code over (it leaves the added ones).
    void setTeamCode(const QString &code);
    QString teamCode() const { return m_teamCode; }

    // Serves the same game under `code` as well, `offsetSeconds` further on
    // (earlier when negative): at any moment the code shows what the main
    // code shows at replay time + offset, the final publication past the end.
    // Adding a code again replaces its offset. Refused (false): a code that
    // is not 1 to 64 of A-Z a-z 0-9 _ -, the main code, or an offset that is
    // no number within kLongestOffset either way.
    static constexpr double kLongestOffset = 7 * 24 * 3600; // as long as a recording
    bool addTeamCode(const QString &code, double offsetSeconds);
    // The main code, then the added ones in the order added.
    QStringList teamCodes() const;

    // Listens on 127.0.0.1 (port 0: a free port). Gives the base URL
    // "http://127.0.0.1:PORT/", or why it cannot listen.
    // Starting again after stop() keeps the replay clock running.
    Result<QString> start(quint16 port = 0);
    // Stops listening and drops every connection; port() stays known.
    void stop();
    bool isListening() const;
    quint16 port() const { return m_port; }
    QString baseUrl() const;
    QUrl url(const QString &path) const; // base URL + path

    // Replay time: seconds of the recording on show, the clock's time since
    // the first start() times the pace, unless a test pins it.
    // Beyond these bounds the replay's millisecond arithmetic overflows; a
    // pace outside them is kept within.
    static constexpr double kSlowestPace = 0.01;
    static constexpr double kFastestPace = 10000;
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

    // What clients did, for tests (the most recent 5000 to 10000 paths).
    int acceptedConnections() const;
    int openConnections() const;
    QStringList requestedPaths() const { return m_requested; }
    int requestCount(const QString &path) const { return int(m_requested.count(path)); }

    // A file the server holds at the moment of the replay.
    struct Resource {
        QByteArray body;
        QByteArray contentType;
        QDateTime lastModified;
        QByteArray tag; // its ETag; empty: made from the body when asked
    };
    static const QByteArray kTextType;
    static const QByteArray kBmpType;

    // The file's answer: its body and validators, or 304 when the request's
    // validator still matches it (unless `mayBeNotModified` is false).
    static HttpResponse fileAnswer(const HttpRequest &request, const Resource &resource,
                                   bool mayBeNotModified = true);
    // An error page, as a web server sends one ("404 Not Found").
    static HttpResponse htmlPage(int status, const QString &path);

signals:
    void requestServed(const QString &path, int status);

protected:
    Clock &clock() const { return m_clock; }
    // The answer to a request; `resource` is the file at its path, if any.
    // Serves the file or a 404 page.
    virtual HttpResponse answer(const HttpRequest &request,
                                const std::optional<Resource> &resource);

private:
    // The feed and the full log of the publication last asked for, tagged:
    // the polls between two publications build and hash nothing.
    struct Published {
        int publication = -1;
        Resource resource;
    };
    // A code added to the main one, with its own shown feed and log.
    struct ExtraCode {
        QString code;
        double offset = 0;
        Published feedShown;
        Published logShown;
    };

    HttpResponse handle(const HttpRequest &request);
    std::optional<Resource> resourceFor(const QString &path) const;
    // The feed or the log at replay time + offset, through `shown`.
    std::optional<Resource> publishedResource(bool feed, double offset, Published &shown) const;
    void forgetShownResources();
    void rebuildStaticResources();

    HttpServer *m_http = nullptr;
    Recording m_recording;
    QString m_teamCode;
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
    mutable Published m_feedShown;
    mutable Published m_logShown;
    mutable QList<ExtraCode> m_extraCodes; // in the order added
    QStringList m_requested;
};

} // namespace amb
