#include "demo/webcast_server.h"

#include "demo/http_server.h"
#include "demo/huge_head_server.h"
#include "demo/pictures.h"

#include <QCryptographicHash>
#include <QLocale>

#include <algorithm>

#include <zlib.h>

// The demo game lives in a resource of this static library; the linker keeps
// it only when someone names it.
static void initDemoGameResource()
{
    Q_INIT_RESOURCE(demo_games);
}

namespace amb {

namespace {

const QByteArray kTextType = QByteArrayLiteral("text/plain; charset=ISO-8859-1");
const QByteArray kHtmlType = QByteArrayLiteral("text/html; charset=ISO-8859-1");
const QByteArray kBmpType = QByteArrayLiteral("image/bmp");

QByteArray httpDate(const QDateTime &when)
{
    return QLocale::c()
        .toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

QDateTime parseHttpDate(const QByteArray &text)
{
    QDateTime when = QLocale::c().toDateTime(QString::fromLatin1(text).trimmed(),
                                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (when.isValid())
        when.setTimeSpec(Qt::UTC);
    return when;
}

QByteArray entityTag(const QByteArray &body)
{
    return '"' + QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex().left(20) + '"';
}

QByteArray gzipped(const QByteArray &bytes)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// 64 gzip members of 1 MiB of zeros each, one after the other (a valid
// gzip stream): about 64 KB.
const QByteArray &gzipBomb()
{
    static const QByteArray bomb = gzipped(QByteArray(1024 * 1024, '\0')).repeated(64);
    return bomb;
}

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

HttpResponse htmlPage(int status, const QString &path)
{
    HttpResponse response;
    response.status = status;
    response.addHeader("Content-Type", kHtmlType);
    const QByteArray title = QByteArray::number(status) + ' ' + HttpResponse::reasonPhrase(status);
    const QByteArray detail = status == 404
                                  ? "The requested URL /" + path.toHtmlEscaped().toLatin1()
                                        + " was not found on this server."
                                  : QByteArrayLiteral("The server could not answer the request.");
    response.body = "<!DOCTYPE html>\r\n<html><head><title>" + title
                    + "</title></head>\r\n<body><h1>" + title + "</h1>\r\n<p>" + detail
                    + "</p>\r\n</body></html>\r\n";
    return response;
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
    if (!m_recording.load(Recording::demoFolder(), &m_error))
        qWarning("The demo game cannot be read: %s", qPrintable(m_error));
    rebuildStaticResources();
}

WebcastServer::~WebcastServer() = default;

bool WebcastServer::loadRecording(const QString &folder)
{
    Recording recording;
    if (!recording.load(folder, &m_error))
        return false;
    m_recording = std::move(recording);
    m_error.clear();
    rebuildStaticResources();
    return true;
}

void WebcastServer::setTeamCode(const QString &code)
{
    m_teamCode = code;
    rebuildStaticResources();
}

QString WebcastServer::start(quint16 port)
{
    if (!m_http->listen(port)) {
        m_error = m_http->errorString();
        return QString();
    }
    m_port = m_http->port();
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
    // Kept where the replay's millisecond arithmetic cannot overflow.
    if (pace > 0)
        m_pace = std::clamp(pace, 0.01, 10000.0);
}

double WebcastServer::replayTime() const
{
    if (m_pinnedTime)
        return *m_pinnedTime;
    return m_firstStart ? double((m_clock.now() - *m_firstStart).count()) / 1000.0 * m_pace : 0.0;
}

void WebcastServer::setReplayTime(double seconds)
{
    m_pinnedTime = seconds;
}

void WebcastServer::releaseReplayTime()
{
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
    return QStringLiteral("webcast/") + code + QStringLiteral(".txt");
}

QString WebcastServer::gameLogPath(const QString &code)
{
    return QStringLiteral("webcast/") + code + QStringLiteral(".dat");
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
    m_customUsersFile = true;
    rebuildStaticResources();
}

void WebcastServer::setFault(const QString &pathPattern, Fault fault,
                             std::chrono::milliseconds duration)
{
    m_faults.removeIf([&](const FaultRule &rule) { return rule.pattern == pathPattern; });
    if (fault == Fault::None)
        return;
    // "*" stands for any run of characters within one path segment.
    m_faults.append(
        FaultRule{pathPattern,
                  QRegularExpression(QRegularExpression::wildcardToRegularExpression(pathPattern)),
                  fault,
                  duration,
                  {}});
}

void WebcastServer::setRewrite(const QString &pathPattern,
                               std::function<QByteArray(const QByteArray &)> rewrite)
{
    setFault(pathPattern, Fault::Rewrite);
    m_faults.last().rewrite = std::move(rewrite);
}

void WebcastServer::clearFaults()
{
    m_faults.clear();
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
        m_static.insert(path, Resource{std::move(body), type, m_startedAt});
    };
    add(QStringLiteral("versions/zuzevodure.txt"), m_versionFile, kTextType);
    add(QStringLiteral("webcast/users.txt"),
        m_customUsersFile ? m_usersFile : m_teamCode.toLatin1() + ":1:2\r\n", kTextType);
    add(QStringLiteral("support/vorevadadi91.html"), kSupportPage, kHtmlType);

    using namespace pictures;
    const QString home = m_recording.homeTeam();
    const QString visitor = m_recording.visitorTeam();
    const QColor homeColour = teamColour(home);
    const QColor visitorColour = teamColour(visitor);
    const QString team = QStringLiteral("webcast/") + m_teamCode;
    add(team + QStringLiteral("_home.bmp"), toBmp(teamPhoto(home, homeColour)), kBmpType);
    add(team + QStringLiteral("_visitor.bmp"), toBmp(teamPhoto(visitor, visitorColour)), kBmpType);
    add(team + QStringLiteral("_ad1.bmp"), toBmp(teamBanner(home, homeColour, 0)), kBmpType);
    add(team + QStringLiteral("_ad2.bmp"), toBmp(teamBanner(home, homeColour, 1)), kBmpType);
    add(team + QStringLiteral("_logo.bmp"), toBmp(teamLogo(home, homeColour)), kBmpType);
    add(QStringLiteral("webcast/ad1.bmp"), toBmp(sponsorBanner(0)), kBmpType);
    add(QStringLiteral("webcast/ad2.bmp"), toBmp(sponsorBanner(1)), kBmpType);
    add(QStringLiteral("webcast/logo.bmp"), toBmp(serverLogo()), kBmpType);
}

std::optional<WebcastServer::Resource> WebcastServer::resourceFor(const QString &path) const
{
    const auto found = m_static.constFind(path);
    if (found != m_static.cend())
        return *found;
    const bool feed = path == liveFeedPath(m_teamCode);
    if (!feed && path != gameLogPath(m_teamCode))
        return std::nullopt;
    const int at = currentPublication();
    if (at < 0)
        return std::nullopt; // nothing published yet
    const Publication &publication = m_recording.publications().at(at);
    const QDateTime published = m_startedAt.addMSecs(qint64(publication.seconds / m_pace * 1000.0));
    return Resource{feed ? publication.liveFeed : m_recording.fullLog(at), kTextType, published};
}

const WebcastServer::FaultRule *WebcastServer::faultFor(const QString &path) const
{
    for (auto rule = m_faults.crbegin(); rule != m_faults.crend(); ++rule) {
        if (rule->pattern == path || rule->matcher.match(path).hasMatch())
            return &*rule;
    }
    return nullptr;
}

HttpResponse WebcastServer::handle(const HttpRequest &request)
{
    const QString &path = request.path;
    if (m_requested.size() >= 10000) // a long demo run keeps only the recent paths
        m_requested.remove(0, 5000);
    m_requested.append(path);
    const FaultRule *rule = faultFor(path);
    const std::optional<Resource> resource = resourceFor(path);
    const QByteArray type = resource ? resource->contentType : kTextType;

    HttpResponse response;
    const Fault fault = rule ? rule->fault : Fault::None;
    switch (fault) {
    case Fault::Missing:
        response = htmlPage(404, path);
        break;
    case Fault::ServerError:
        response = htmlPage(500, path);
        break;
    case Fault::EmptyBody:
        response.addHeader("Content-Type", type);
        break;
    case Fault::NotAPicture:
        response.addHeader("Content-Type", kBmpType);
        response.body = QByteArrayLiteral("This is not a picture.\r\n");
        break;
    case Fault::HugePicture:
        response.addHeader("Content-Type", kBmpType);
        response.body = pictures::bmpHeaderOnly(30000, 30000);
        break;
    case Fault::GzipBomb:
        response.addHeader("Content-Type", type);
        response.addHeader("Content-Encoding", "gzip");
        response.body = gzipBomb();
        break;
    case Fault::BadGzip:
        response.addHeader("Content-Type", type);
        response.addHeader("Content-Encoding", "gzip");
        response.body = QByteArrayLiteral("\x1f\x8b This is no gzip stream.\r\n");
        break;
    case Fault::ChunkedFlood:
        response.addHeader("Content-Type", type);
        response.floodBytes = qint64(4) * 1024 * 1024 * 1024;
        break;
    case Fault::HugeHeaders:
        if (!m_hugeHead)
            m_hugeHead = new HugeHeadServer(this);
        if (!m_hugeHead->listen()) {
            response = htmlPage(500, path);
            break;
        }
        response.status = 307;
        response.addHeader("Location", "http://127.0.0.1:" + QByteArray::number(m_hugeHead->port())
                                           + '/' + QUrl::toPercentEncoding(path, "/"));
        break;
    case Fault::Garbage: {
        response.addHeader("Content-Type", type);
        // A fixed pseudo-random run: every byte value, NULs and CRs included.
        QByteArray bytes(4096, Qt::Uninitialized);
        quint32 x = 2463534242u;
        for (char &b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = char(x & 0xFF);
        }
        response.body = bytes;
        break;
    }
    case Fault::NoLineBreak:
        response.addHeader("Content-Type", type);
        response.body = QByteArray(4 * 1024 * 1024, 'x');
        break;
    case Fault::Gzipped:
    case Fault::None:
    case Fault::NotModified:
    case Fault::Rewrite:
    case Fault::Stall:
    case Fault::Drip:
    case Fault::CutShort:
        if (!resource) {
            response = htmlPage(404, path);
            break;
        }
        // A rewritten answer is another text: it gets its own validator.
        const QByteArray body = fault == Fault::Rewrite && rule->rewrite
                                    ? rule->rewrite(resource->body)
                                    : resource->body;
        const QByteArray tag = entityTag(body);
        response.addHeader("Content-Type", resource->contentType);
        response.addHeader("ETag", tag);
        response.addHeader("Last-Modified", httpDate(resource->lastModified));
        response.addHeader("Cache-Control", "no-cache");
        response.body = body;
        if (fault == Fault::Gzipped) {
            response.addHeader("Content-Encoding", "gzip");
            response.body = gzipped(resource->body);
        }
        if (fault != Fault::None && fault != Fault::Gzipped && fault != Fault::NotModified)
            break; // a broken answer is never a 304
        const QByteArray noneMatch = request.header("if-none-match");
        const QDateTime since = parseHttpDate(request.header("if-modified-since"));
        const bool unchanged = fault == Fault::NotModified ? !noneMatch.isEmpty() || since.isValid()
                               : !noneMatch.isEmpty()
                                   ? tagListMatches(noneMatch, tag)
                                   : since.isValid() && resource->lastModified <= since;
        if (unchanged) {
            response.status = 304;
            response.body.clear();
        }
        break;
    }
    if (fault == Fault::Stall)
        response.stall = rule->duration;
    else if (fault == Fault::Drip)
        response.dripInterval = rule->duration;
    else if (fault == Fault::CutShort)
        response.cutShort = true;
    emit requestServed(path, response.status);
    return response;
}

} // namespace amb
