/*
 * Answers HTTP requests for one replayed game, served under a main team code and under extra codes
 * shifted in time. The HttpServer calls handle(), which notes the path, looks it up with
 * resourceFor() and turns the result into a 200, 304 or 404. Fixed files lie ready in m_static,
 * which rebuildStaticResources() must refill when the codes, the teams or the file texts change.
 * Feeds and logs come from the recording at the replay time and are kept in one slot for each code
 * and kind. The replay time runs from the first successful start(), multiplied by the pace, unless
 * it is pinned.
 */
#include "demo/webcast_server.h"

#include "demo/http_server.h"
#include "demo/pictures.h"
#include "format/server_paths.h"

#include <QCryptographicHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

// The demo game lives in a resource of this static library; the linker keeps
// it only when someone names it.
static void initDemoGameResource()
{
    Q_INIT_RESOURCE(demo_games);
}

namespace amb {

namespace {

const QByteArray kHtmlType = QByteArrayLiteral("text/html; charset=ISO-8859-1");

QDateTime parseHttpDate(const QByteArray &text)
{
    // The C locale reads the English day and month names whatever the user's language. Other date
    // forms give an invalid value, which fileAnswer() takes as changed.
    QDateTime when = QLocale::c().toDateTime(QString::fromLatin1(text).trimmed(),
                                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    // The quoted GMT is only matched as text and the result is in local time; this keeps the clock
    // reading and makes it UTC.
    if (when.isValid())
        when.setTimeSpec(Qt::UTC);
    return when;
}

QByteArray entityTag(const QByteArray &body)
{
    // The quotes belong to the tag. It depends on the bytes alone, so equal bodies keep their tag
    // across rebuilds and restarts.
    return '"' + QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex().left(20) + '"';
}

// The tag comes with its quotes. In the list "a1", W/"b2" the tag "b2" matches, as the weak mark
// is dropped before comparing. Splitting at commas is enough because entityTag() puts only hex
// digits between the quotes.
bool tagListMatches(const QByteArray &list, const QByteArray &tag)
{
    for (QByteArray candidate : list.split(',')) {
        candidate = candidate.trimmed();
        if (candidate.startsWith("W/"))
            candidate.remove(0, 2);
        if (candidate == "*" || candidate == tag)
            return true;
    }
    return false;
}

const QByteArray kSupportPage = QByteArrayLiteral(
    "<!DOCTYPE html>\r\n<html><head><title>Ambrevion support</title></head>\r\n<body>\r\n"
    "<h1>Ambrevion support</h1>\r\n"
    "<p>You are running the newest version of the Ambrevion webcast viewer.</p>\r\n"
    "<p>This page is served by the built-in webcast server.</p>\r\n</body></html>\r\n");

QByteArray versionFileFor(const QString &version)
{
    return version.toLatin1()
           + "\r\nA newer version of Ambrevion is available.  Press [Updates]\r\n"
           + "A new edition of Ambrevion is available.  Press [Updates]\r\n";
}

} // namespace

WebcastServer::WebcastServer(const QString &teamCode, const QString &programVersion, Clock &clock,
                             QObject *parent)
    : QObject(parent)
    , m_http(new HttpServer(
          clock, [this](const HttpRequest &r) { return handle(r); }, this))
    , m_teamCode(teamCode)
    , m_clock(clock)
    , m_versionFile(versionFileFor(programVersion))
{
    initDemoGameResource();
    QDateTime now = QDateTime::currentDateTimeUtc();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    m_startedAt = now;
    if (const Status loaded = m_recording.load(Recording::demoFolder()); !loaded)
        qWarning("The demo game cannot be read: %s", qPrintable(loaded.error()));
    rebuildStaticResources();
}

WebcastServer::~WebcastServer() = default;

Status WebcastServer::loadRecording(const QString &folder)
{
    // Read into a local first: a failure returns with the current game untouched.
    Recording recording;
    if (Status loaded = recording.load(folder); !loaded)
        return loaded;
    m_recording = std::move(recording);
    // The new game may publish at the same moments: nothing shown carries over.
    forgetShownResources();
    rebuildStaticResources();
    return {};
}

void WebcastServer::setTeamCode(const QString &code)
{
    m_teamCode = code;
    // The new main code may have been an extra one; left there, the generated users file would
    // list it twice.
    m_extraCodes.removeIf([&code](const ExtraCode &extra) { return extra.code == code; });
    rebuildStaticResources();
}

bool WebcastServer::addTeamCode(const QString &code, double offsetSeconds)
{
    if (!isSafeTeamCode(code) || code == m_teamCode || !std::isfinite(offsetSeconds)
        || std::abs(offsetSeconds) > kLongestOffset)
        return false;
    for (ExtraCode &extra : m_extraCodes) {
        if (extra.code == code) {
            // The fixed files do not depend on the offset, so no rebuild is needed;
            // publishedResource() notices the change by the publication time.
            extra.offset = offsetSeconds;
            return true;
        }
    }
    m_extraCodes.append(ExtraCode{code, offsetSeconds, {}, {}});
    rebuildStaticResources();
    return true;
}

QStringList WebcastServer::teamCodes() const
{
    QStringList codes{m_teamCode};
    for (const ExtraCode &extra : m_extraCodes)
        codes.append(extra.code);
    return codes;
}

Result<QString> WebcastServer::start(quint16 port)
{
    if (const Status listening = m_http->listen(port); !listening)
        return fail(listening.error());
    m_port = m_http->port();
    // Only the first start sets the origin: after stop(), another start() goes on with the same
    // replay, the pause included.
    if (!m_firstStart)
        m_firstStart = m_clock.now();
    return baseUrl();
}

void WebcastServer::stop()
{
    m_http->close();
}

bool WebcastServer::isListening() const
{
    return m_http->isListening();
}

QString WebcastServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

QUrl WebcastServer::url(const QString &path) const
{
    return QUrl(baseUrl() + path);
}

void WebcastServer::setPace(double pace)
{
    if (pace > 0)
        m_pace = std::clamp(pace, kSlowestPace, kFastestPace);
}

double WebcastServer::replayTime() const
{
    if (m_pinnedTime)
        return *m_pinnedTime;
    // The pace applies to the whole time since the first start: after 60 s, a change from 1 to 10
    // moves the replay from 60 to 600.
    return m_firstStart ? double((m_clock.now() - *m_firstStart).count()) / 1000.0 * m_pace : 0.0;
}

void WebcastServer::setReplayTime(double seconds)
{
    m_pinnedTime = seconds;
}

void WebcastServer::releaseReplayTime()
{
    // The clock ran on while the time was pinned, so the replay jumps to where it would have been.
    m_pinnedTime.reset();
}

int WebcastServer::currentPublication() const
{
    return m_recording.publicationAt(replayTime());
}

QHash<QString, QByteArray> WebcastServer::fixedFiles() const
{
    QHash<QString, QByteArray> files;
    for (auto r = m_static.cbegin(); r != m_static.cend(); ++r)
        files.insert(r.key(), r->body);
    return files;
}

QString WebcastServer::liveFeedPath(const QString &code)
{
    // The namespace is needed: without it the name finds this method, which would call itself
    // without end.
    return amb::liveFeedPath(code);
}

QString WebcastServer::gameLogPath(const QString &code)
{
    return amb::gameLogPath(code);
}

void WebcastServer::setVersionFile(const QByteArray &text)
{
    m_versionFile = text;
    rebuildStaticResources();
}

void WebcastServer::setVersion(const QString &version)
{
    setVersionFile(versionFileFor(version));
}

void WebcastServer::setUsersFile(const QByteArray &text)
{
    m_usersFile = text;
    // From now on the given text is served, even an empty one, and changes of the team codes no
    // longer alter the users file.
    m_customUsersFile = true;
    rebuildStaticResources();
}

int WebcastServer::acceptedConnections() const
{
    return m_http->acceptedConnections();
}

int WebcastServer::openConnections() const
{
    return m_http->openConnections();
}

void WebcastServer::rebuildStaticResources()
{
    m_static.clear();
    const auto add = [this](const QString &path, QByteArray body, const QByteArray &type) {
        // Taken before the body is moved away in the next line.
        const QByteArray tag = entityTag(body);
        m_static.insert(path, Resource{std::move(body), type, m_startedAt, tag});
    };
    add(QString::fromLatin1(kVersionPath), m_versionFile, kTextType);
    // Every code the game is served under, each with its own advertisements.
    const QStringList codes = teamCodes();
    QByteArray users;
    for (const QString &code : codes)
        users += code.toLatin1() + ":1:2\r\n";
    add(QString::fromLatin1(kUsersPath), m_customUsersFile ? m_usersFile : users, kTextType);
    add(QString::fromLatin1(kSupportPagePath), kSupportPage, kHtmlType);

    using namespace pictures;
    const QString home = m_recording.homeTeam();
    const QString visitor = m_recording.visitorTeam();
    const QColor homeColour = teamColour(home);
    const QColor visitorColour = teamColour(visitor);
    // Encoded once and added under each code. Ads and logo are the home team's; the visitors have
    // only a photo.
    const struct {
        const char *suffix;
        QByteArray bmp;
    } teamPictures[] = {
        {kHomePhotoSuffix, toBmp(teamPhoto(home, homeColour))},
        {kVisitorPhotoSuffix, toBmp(teamPhoto(visitor, visitorColour))},
        {kOwnFirstAdSuffix, toBmp(teamBanner(home, homeColour, 0))},
        {kOwnSecondAdSuffix, toBmp(teamBanner(home, homeColour, 1))},
        {kOwnLogoSuffix, toBmp(teamLogo(home, homeColour))},
    };
    for (const QString &code : codes) {
        for (const auto &[suffix, bmp] : teamPictures)
            add(teamFilePath(code, suffix), bmp, kBmpType);
    }
    add(sharedPicturePath(kFirstAdName), toBmp(sponsorBanner(0)), kBmpType);
    add(sharedPicturePath(kSecondAdName), toBmp(sponsorBanner(1)), kBmpType);
    add(sharedPicturePath(kLogoName), toBmp(serverLogo()), kBmpType);
}

std::optional<WebcastServer::Resource> WebcastServer::resourceFor(const QString &path) const
{
    const auto found = m_static.constFind(path);
    if (found != m_static.cend())
        return *found;
    if (path == liveFeedPath(m_teamCode))
        return publishedResource(true, 0, m_feedShown);
    if (path == gameLogPath(m_teamCode))
        return publishedResource(false, 0, m_logShown);
    // A non-const reference in a const method: publishedResource() stores what it built in the
    // entry's own slot.
    for (ExtraCode &extra : m_extraCodes) {
        if (path == liveFeedPath(extra.code))
            return publishedResource(true, extra.offset, extra.feedShown);
        if (path == gameLogPath(extra.code))
            return publishedResource(false, extra.offset, extra.logShown);
    }
    return std::nullopt;
}

std::optional<WebcastServer::Resource> WebcastServer::publishedResource(bool feed, double offset,
                                                                        Published &shown) const
{
    // With the replay at 100 s and an offset of 50, this code shows what is out at second 150 of
    // the recording.
    const int at = m_recording.publicationAt(replayTime() + offset);
    if (at < 0)
        return std::nullopt; // nothing published yet
    // Its date counts from m_startedAt: a publication at 600 s with offset 120 and pace 2 is dated
    // 240 s after it, and one earlier than the offset is dated before it.
    const Publication &publication = m_recording.publications().at(at);
    // When this code's game came to the publication: `offset` before the main
    // code's. Both lie within a week of the start, so the milliseconds fit.
    const QDateTime published =
        m_startedAt.addMSecs(qint64((publication.seconds - offset) / m_pace * 1000.0));
    // Body and tag are built once for a publication and then reused. The time is compared too,
    // since a new pace or offset can move it while the publication stays the same.
    if (shown.publication != at || shown.resource.lastModified != published) {
        QByteArray body = feed ? publication.liveFeed : m_recording.fullLog(at);
        const QByteArray tag = entityTag(body);
        shown = {at, Resource{std::move(body), kTextType, published, tag}};
    }
    return shown.resource;
}

void WebcastServer::forgetShownResources()
{
    m_feedShown = {};
    m_logShown = {};
    for (ExtraCode &extra : m_extraCodes) {
        extra.feedShown = {};
        extra.logShown = {};
    }
}

const QByteArray WebcastServer::kTextType = QByteArrayLiteral("text/plain; charset=ISO-8859-1");
const QByteArray WebcastServer::kBmpType = QByteArrayLiteral("image/bmp");

HttpResponse WebcastServer::htmlPage(int status, const QString &path)
{
    HttpResponse response;
    response.status = status;
    response.addHeader("Content-Type", kHtmlType);
    const QByteArray title = QByteArray::number(status) + ' ' + HttpResponse::reasonPhrase(status);
    // The path comes from the client and is escaped, so that a "<" in it shows as text; characters
    // outside Latin-1 become "?".
    const QByteArray detail = status == 404
                                  ? "The requested URL /" + path.toHtmlEscaped().toLatin1()
                                        + " was not found on this server."
                                  : QByteArrayLiteral("The server could not answer the request.");
    response.body = "<!DOCTYPE html>\r\n<html><head><title>" + title
                    + "</title></head>\r\n<body><h1>" + title + "</h1>\r\n<p>" + detail
                    + "</p>\r\n</body></html>\r\n";
    return response;
}

HttpResponse WebcastServer::fileAnswer(const HttpRequest &request, const Resource &resource,
                                       bool mayBeNotModified)
{
    HttpResponse response;
    const QByteArray tag = resource.tag.isEmpty() ? entityTag(resource.body) : resource.tag;
    // The validators are added before the branch so that a 304 carries them as well as a 200.
    response.addHeader("ETag", tag);
    response.addHeader("Last-Modified", httpDate(resource.lastModified));
    // no-cache allows a stored copy but has it checked with the server before each use, which is
    // what brings the conditional requests.
    response.addHeader("Cache-Control", "no-cache");
    bool unchanged = false;
    if (mayBeNotModified) {
        // If-None-Match, when sent, decides alone; a date is read only without it.
        const QByteArray noneMatch = request.header("if-none-match");
        const QByteArray sinceText = request.header("if-modified-since");
        if (!noneMatch.isEmpty()) {
            unchanged = tagListMatches(noneMatch, tag);
        } else if (!sinceText.isEmpty()) {
            const QDateTime since = parseHttpDate(sinceText);
            // HTTP dates have whole seconds; the publication time has more.
            unchanged = since.isValid()
                        && resource.lastModified.toSecsSinceEpoch() <= since.toSecsSinceEpoch();
        }
    }
    if (unchanged) {
        // The validators, and no body. The server writes a Content-Length
        // for every answer of a kept-alive connection; with the body of the
        // 200 here (shared, not copied, and not sent) it is that answer's
        // length, which a 304 may carry, and not a false 0.
        response.status = 304;
        response.body = resource.body;
        return response;
    }
    response.addHeader("Content-Type", resource.contentType);
    response.body = resource.body;
    return response;
}

HttpResponse WebcastServer::answer(const HttpRequest &request,
                                   const std::optional<Resource> &resource)
{
    // A feed or log asked for before its first publication also ends here as a 404.
    return resource ? fileAnswer(request, *resource) : htmlPage(404, request.path);
}

HttpResponse WebcastServer::handle(const HttpRequest &request)
{
    const QString &path = request.path;
    if (m_requested.size() >= 10000) // a long demo run keeps only the recent paths
        m_requested.remove(0, 5000);
    m_requested.append(path);
    // Computed before the signal, so a slot that changes the server's state affects only later
    // answers.
    const HttpResponse response = answer(request, resourceFor(path));
    emit requestServed(path, response.status);
    return response;
}

} // namespace amb
