#include "feed/http_transfer.h"

#include "base/version.h"

#include <QDateTime>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <algorithm>
#include <coroutine>
#include <optional>

#include <zlib.h>

namespace amb {

namespace {

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// Errors where no complete, usable HTTP response arrived. Qt also reports
// HTTP error statuses (404, 500 ...) as content or server errors; those are
// answers with a body. Any error on a status below 400 ("Decompression
// failed" on a 200, say) means the body is not what the server meant.
bool isTransportFailure(QNetworkReply::NetworkError error, int status)
{
    if (error == QNetworkReply::NoError)
        return false;
    const bool statusError =
        (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError
            && error <= QNetworkReply::UnknownServerError);
    return !statusError || status < 400;
}

enum class Decoded { Ok, TooLarge, Broken };

// Inflates a gzip body (one or more members) into `out`, never past `limit`
// bytes, so a small bomb cannot take more memory than a plain body.
Decoded gunzip(const QByteArray &in, qint64 limit, QByteArray &out)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return Decoded::Broken;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    out.clear();
    std::vector<char> chunk(64 * 1024);
    Decoded outcome = Decoded::Broken;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(chunk.data());
        z.avail_out = uInt(chunk.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break; // corrupt, or the input ended inside a member
        const qsizetype produced = qsizetype(chunk.size() - z.avail_out);
        if (out.size() + produced > limit) {
            outcome = Decoded::TooLarge;
            break;
        }
        out.append(chunk.data(), produced);
        if (rc == Z_STREAM_END) {
            if (z.avail_in == 0) {
                outcome = Decoded::Ok;
                break;
            }
            if (inflateReset(&z) != Z_OK) // another member follows
                break;
        }
    }
    inflateEnd(&z);
    if (outcome != Decoded::Ok)
        out.clear();
    return outcome;
}

// Remembered answers: their bodies together, and how many URLs (a viewer
// uses about a dozen).
constexpr qint64 kRememberBytes = 32 * 1024 * 1024;
constexpr qsizetype kRememberUrls = 64;

// A validator longer than this is not sent back: every poll would carry it.
constexpr qsizetype kMaxValidatorBytes = 256;

// An HTTP date in the form servers send (RFC 1123, GMT); invalid otherwise.
QDateTime httpDate(const QByteArray &text)
{
    QDateTime at = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()),
                                           QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    at.setTimeZone(QTimeZone::utc());
    return at;
}

// The Last-Modified to ask with, or none. A date after the answer's own Date
// (or, without one, after now) is a server's mistake: asked with it, a server
// that compares dates would answer 304 to every later poll, however the
// resource changes.
QByteArray usableLastModified(const QByteArray &lastModified, const QDateTime &modifiedAt,
                              const QByteArray &date)
{
    if (lastModified.isEmpty() || lastModified.size() > kMaxValidatorBytes || !modifiedAt.isValid())
        return {};
    const QDateTime answeredAt = httpDate(date);
    const QDateTime latest = answeredAt.isValid() ? answeredAt : QDateTime::currentDateTimeUtc();
    return modifiedAt <= latest ? lastModified : QByteArray();
}

QString statusText(int status, const QString &reason)
{
    QString text = QStringLiteral("HTTP ") + QString::number(status);
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    return text;
}

} // namespace

// One transfer: its reply, what arrived, why it ended, and the coroutine
// waiting for it.
struct HttpTransfer::Run {
    QNetworkReply *reply = nullptr;
    Limits limits;
    QByteArray body;
    Abort abort = Abort::None;
    bool finished = false;
    std::coroutine_handle<> waiting;
    std::unique_ptr<Alarm> idle;
    std::unique_ptr<Alarm> headers;
    std::unique_ptr<Alarm> total;
    std::optional<Remembered> asked; // the answer a conditional request refers to
    // Filled when the reply finishes, while it still exists.
    int status = 0;
    QString reason;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    QByteArray contentEncoding;
    QByteArray etag;
    QByteArray lastModified;
    QDateTime modifiedAt;  // Last-Modified as Qt read it
    QByteArray date;       // the answer's Date
    QString decodeFailure; // the body could not be decoded
};

namespace {
// Suspends until HttpTransfer::wake() resumes the run's coroutine. It holds
// a plain pointer: g++ 12 may destroy a co_await operand twice, which a
// shared_ptr would not survive.
template<typename Run>
struct RunFinished {
    Run *run;
    bool await_ready() const noexcept { return run->finished; }
    void await_suspend(std::coroutine_handle<> handle) { run->waiting = handle; }
    void await_resume() const noexcept {}
};
} // namespace

HttpTransfer::HttpTransfer(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

QNetworkAccessManager *HttpTransfer::manager()
{
    // Made with the first request: a transfer that never fetches (the
    // recorder's of a game not recorded) costs no network objects.
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setAutoDeleteReplies(false);
    }
    return m_manager;
}

HttpTransfer::~HttpTransfer()
{
    // A run in progress, or finished with its caller not yet resumed, means
    // Qt may still be inside a reply's signal: ours, or a slot someone else
    // connected to the reply.
    const bool nearReplyCode = *m_inReplySignal > 0 || !m_unwoken.empty();
    m_run.reset();
    // Every caller still waiting resumes now: a transfer in progress ends
    // closed, one that has finished hands over its result.
    for (const std::shared_ptr<Run> &run : std::exchange(m_unwoken, {})) {
        if (!run->finished) {
            run->reply->disconnect(this);
            run->abort = Abort::Closed;
            run->reply->abort();
            run->finished = true;
        }
        run->idle.reset();
        run->headers.reset();
        run->total.reset();
        if (const auto handle = std::exchange(run->waiting, nullptr))
            handle.resume();
    }
    // Then the network objects, the replies among them, go later from the
    // event loop.
    if (nearReplyCode && m_manager) {
        m_manager->setParent(nullptr);
        m_manager->deleteLater();
    }
}

bool HttpTransfer::stillExecuting() const
{
    return m_run && !m_run->finished;
}

void HttpTransfer::cancel()
{
    abortCurrent(Abort::Cancelled);
}

void HttpTransfer::execute(const QString &command)
{
    if (command.trimmed().compare(u"CLOSE", Qt::CaseInsensitive) != 0)
        return;
    abortCurrent(Abort::Closed);
    // Drops the kept-alive connections; the next transfer connects afresh.
    if (m_manager)
        m_manager->clearConnectionCache();
}

void HttpTransfer::forget(const QUrl &url)
{
    std::erase_if(m_remembered, [&](const auto &e) { return e.first == url; });
}

void HttpTransfer::rememberAnswer(const QUrl &url, const QByteArray &etag,
                                  const QByteArray &lastModified, const QByteArray &body)
{
    if (body.isEmpty() || (etag.isEmpty() && lastModified.isEmpty())
        || etag.size() > kMaxValidatorBytes || lastModified.size() > kMaxValidatorBytes)
        return;
    TransferResult result;
    result.status = 200;
    result.info = statusText(200, QStringLiteral("OK"));
    result.body = body;
    result.succeeded = true;
    result.etag = etag;
    result.lastModified = lastModified;
    Run run;
    run.etag = etag;
    run.lastModified = lastModified;
    // No answer's Date to weigh it against: a date after now is not sent.
    run.modifiedAt = httpDate(lastModified);
    remember(url, run, result);
}

void HttpTransfer::abortCurrent(Abort reason)
{
    if (!stillExecuting())
        return;
    m_run->abort = reason;
    m_run->reply->abort(); // emits finished; the waiting caller resumes from the event loop
}

void HttpTransfer::armIdle(const std::shared_ptr<Run> &run)
{
    run->idle = m_clock.schedule(run->limits.idle, timeOut(run));
}

void HttpTransfer::remember(const QUrl &url, const Run &run, const TransferResult &result)
{
    const auto entry = std::find_if(m_remembered.begin(), m_remembered.end(),
                                    [&](const auto &e) { return e.first == url; });
    if (result.notModified) { // still good: now the most recently used
        if (entry != m_remembered.end())
            std::rotate(entry, entry + 1, m_remembered.end());
        return;
    }
    if (entry != m_remembered.end())
        m_remembered.erase(entry);
    // A new answer replaces the old one; only a good one with validators is kept.
    const QByteArray etag = run.etag.size() <= kMaxValidatorBytes ? run.etag : QByteArray();
    const QByteArray lastModified = usableLastModified(run.lastModified, run.modifiedAt, run.date);
    const bool keep = result.succeeded && !result.body.isEmpty()
                      && (!etag.isEmpty() || !lastModified.isEmpty())
                      && result.body.size() <= kRememberBytes;
    if (!keep)
        return;
    qint64 held = result.body.size();
    for (const auto &e : m_remembered)
        held += e.second.result.body.size();
    auto first = m_remembered.begin();
    while ((held > kRememberBytes || m_remembered.end() - first >= kRememberUrls)
           && first != m_remembered.end())
        held -= (first++)->second.result.body.size();
    m_remembered.erase(m_remembered.begin(), first);
    m_remembered.emplace_back(url, Remembered{etag, lastModified, result});
}

std::function<void()> HttpTransfer::timeOut(const std::shared_ptr<Run> &run)
{
    // The run owns its alarms: they hold it weakly.
    return [this, weak = std::weak_ptr<Run>(run)] {
        if (const auto run = weak.lock(); run && m_run == run)
            abortCurrent(Abort::TimedOut);
    };
}

void HttpTransfer::wake(const std::shared_ptr<Run> &run)
{
    std::erase(m_unwoken, run);
    if (const auto handle = std::exchange(run->waiting, nullptr))
        handle.resume();
}

TransferResult HttpTransfer::resultOf(const Run &run)
{
    TransferResult r;
    r.status = run.status;
    switch (run.abort) {
    case Abort::Cancelled:
        r.info = QStringLiteral("Cancelled");
        r.stopped = true;
        return r;
    case Abort::Closed:
        r.info = QStringLiteral("Connection closed");
        r.stopped = true;
        return r;
    case Abort::TimedOut:
        r.info = QStringLiteral("Timed out");
        return r;
    case Abort::TooLarge:
        r.info = QStringLiteral("Response too large");
        return r;
    case Abort::RedirectRefused:
        r.info = QStringLiteral("Redirect refused (not an HTTP address)");
        return r;
    case Abort::None:
        break;
    }
    if (!run.decodeFailure.isEmpty()) {
        r.info = run.decodeFailure;
        return r;
    }
    if (run.status == 304 && run.asked && !isTransportFailure(run.error, run.status)) {
        r = run.asked->result;
        r.notModified = true;
        return r;
    }
    if (run.status > 0 && !isTransportFailure(run.error, run.status)) {
        r.info = statusText(run.status, run.reason);
        r.succeeded = run.status >= 200 && run.status < 300;
        r.etag = run.etag;
        r.lastModified = run.lastModified;
        if (r.succeeded && run.body.isEmpty())
            r.info += QStringLiteral(" (empty body)");
        r.body = run.body;
        return r;
    }
    switch (run.error) {
    case QNetworkReply::ConnectionRefusedError:
        r.info = QStringLiteral("Connection refused");
        break;
    case QNetworkReply::RemoteHostClosedError:
        r.info = run.status > 0
                     ? QStringLiteral("Connection closed before the whole body arrived (HTTP %1)")
                           .arg(run.status)
                     : QStringLiteral("Connection closed by the server");
        break;
    case QNetworkReply::HostNotFoundError:
        r.info = QStringLiteral("Host not found");
        break;
    case QNetworkReply::TimeoutError:
        r.info = QStringLiteral("Timed out");
        break;
    case QNetworkReply::TooManyRedirectsError:
        r.info = QStringLiteral("Too many redirects");
        break;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError: // the request itself was http(s): a redirect
        r.info = QStringLiteral("Redirect refused (not an HTTP address)");
        break;
    default:
        r.info = run.errorString;
        break;
    }
    return r;
}

QCoro::Task<TransferResult> HttpTransfer::get(QUrl url, std::stop_token stop)
{
    m_picturesSince.reset();
    return fetch(std::move(url), stop, m_limits);
}

QCoro::Task<TransferResult> HttpTransfer::getPicture(QUrl url, std::stop_token stop)
{
    const Millis now = m_clock.now();
    if (!m_picturesSince)
        m_picturesSince = now;
    const Millis left = m_pictureBudget - (now - *m_picturesSince);
    Limits limits = m_pictureLimits;
    limits.total = std::min(limits.total, left);
    return fetch(std::move(url), stop, limits);
}

QCoro::Task<TransferResult> HttpTransfer::fetch(QUrl url, std::stop_token stop, Limits limits)
{
    // One transfer at a time: a newer call supersedes the running one.
    abortCurrent(Abort::Cancelled);
    if (!isWebScheme(url)) {
        TransferResult r;
        r.info = QStringLiteral("Unsupported URL");
        emit transferFinished(r);
        co_return r;
    }
    if (stop.stop_requested()) {
        TransferResult r;
        r.info = QStringLiteral("Cancelled");
        r.stopped = true;
        co_return r;
    }
    if (limits.total <= Millis(0)) { // no time left for it: no request
        TransferResult r;
        r.info = QStringLiteral("Timed out");
        emit transferFinished(r);
        co_return r;
    }

    QNetworkRequest request(url);
    // Qt follows http/https redirects up to the maximum and never from https
    // down to http; the handler below refuses any other scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArray(QByteArray("Ambrevion/") + kProgramVersion));
    // Asking for gzip ourselves keeps Qt from decoding: we decode within
    // the body limit.
    request.setRawHeader("Accept-Encoding", "gzip");

    const auto closedBeforeAnswer = [](const Run &r) {
        return r.abort == Abort::None && r.status == 0 && r.body.isEmpty()
               && r.error == QNetworkReply::RemoteHostClosedError;
    };
    std::shared_ptr<Run> run;
    // A kept-alive connection the server closed just as the request went
    // out gives no answer at all: the GET, which changes nothing on the
    // server, is asked once more on a new connection.
    for (int attempt = 0;; ++attempt) {
        run = std::make_shared<Run>();
        run->limits = limits;
        const auto remembered = std::find_if(m_remembered.cbegin(), m_remembered.cend(),
                                             [&](const auto &e) { return e.first == url; });
        if (remembered != m_remembered.cend()) {
            run->asked = remembered->second;
            // A server weighs If-None-Match over If-Modified-Since: one of them
            // is enough, and every idle poll is a few bytes smaller.
            if (!run->asked->etag.isEmpty())
                request.setRawHeader("If-None-Match", run->asked->etag);
            else
                request.setRawHeader("If-Modified-Since", run->asked->lastModified);
        }
        m_run = run;
        m_unwoken.push_back(run);
        QNetworkReply *reply = manager()->get(request);
        reply->setReadBufferSize(limits.readBufferBytes);
        run->reply = reply;

        // Qt calls these from inside the reply's code: they only record and
        // abort; the waiting caller is resumed from the event loop.
        // The count is shared: a handler that destroys the transfer still
        // counts down safely.
        struct InSignal {
            std::shared_ptr<int> depth;
            explicit InSignal(std::shared_ptr<int> d)
                : depth(std::move(d))
            {
                ++*depth;
            }
            ~InSignal() { --*depth; }
        };
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, run] {
            const InSignal in(m_inReplySignal);
            // The head of a redirect is not the answer: the bound on the head
            // starts again with the redirected request.
            const int status =
                run->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 300 || status >= 400 || !run->reply->hasRawHeader("Location"))
                run->headers.reset();
            armIdle(run);
            const QVariant length = run->reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > run->limits.maxBodyBytes)
                abortCurrent(Abort::TooLarge);
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, run] {
            const InSignal in(m_inReplySignal);
            run->body += run->reply->readAll();
            if (run->body.size() > run->limits.maxBodyBytes)
                abortCurrent(Abort::TooLarge);
            else
                armIdle(run);
        });
        connect(reply, &QNetworkReply::redirected, this, [this, run](const QUrl &target) {
            const InSignal in(m_inReplySignal);
            if (!isWebScheme(target)) {
                abortCurrent(Abort::RedirectRefused);
                return;
            }
            armIdle(run);
            run->headers = m_clock.schedule(run->limits.headers, timeOut(run));
        });
        connect(reply, &QNetworkReply::finished, this, [this, run] {
            const InSignal in(m_inReplySignal);
            QNetworkReply *r = run->reply;
            if (r->isOpen() && run->abort == Abort::None)
                run->body += r->readAll();
            if (run->body.size() > run->limits.maxBodyBytes && run->abort == Abort::None)
                run->abort = Abort::TooLarge;
            run->status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            run->reason = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            run->error = r->error();
            run->errorString = r->errorString();
            // Qt can finish a reply without an error when the server closes
            // the connection between two reads of a body it cut short: a body
            // shorter than its Content-Length is a closed connection, not an
            // answer. (Bodies arrive undecoded: the gzip step is ours. A 304
            // may name the length of the copy it stands for.)
            const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
            const bool bodyExpected = run->status != 304 && run->status != 204;
            if (run->error == QNetworkReply::NoError && run->abort == Abort::None && bodyExpected
                && length.isValid() && run->body.size() < length.toLongLong())
                run->error = QNetworkReply::RemoteHostClosedError;
            run->contentEncoding = r->rawHeader("Content-Encoding").trimmed().toLower();
            run->etag = r->rawHeader("ETag");
            run->lastModified = r->rawHeader("Last-Modified");
            run->modifiedAt = r->header(QNetworkRequest::LastModifiedHeader).toDateTime();
            run->date = r->rawHeader("Date");
            run->finished = true;
            run->idle.reset();
            run->headers.reset();
            run->total.reset();
            // The caller resumes from the event loop, after Qt has left the
            // reply's code.
            QMetaObject::invokeMethod(
                this, [this, run] { wake(run); }, Qt::QueuedConnection);
        });

        armIdle(run);
        run->headers = m_clock.schedule(limits.headers, timeOut(run));
        run->total = m_clock.schedule(limits.total, timeOut(run));
        emit transferStarted(url);

        {
            std::stop_callback onStop(stop, [this, run] {
                if (m_run == run)
                    abortCurrent(Abort::Cancelled);
                // The caller stops now, not at the next turn of the event loop:
                // whoever stopped it may be about to go away.
                run->finished = true;
                wake(run);
            });
            co_await RunFinished<Run>{run.get()};
        }
        if (attempt > 0 || !closedBeforeAnswer(*run) || stop.stop_requested() || m_run != run)
            break;
        run->reply->deleteLater();
    }

    if (run->abort == Abort::None && !run->body.isEmpty() && !run->contentEncoding.isEmpty()
        && run->contentEncoding != "identity") {
        if (run->contentEncoding == "gzip" || run->contentEncoding == "x-gzip") {
            QByteArray decoded;
            const Decoded outcome = gunzip(run->body, run->limits.maxBodyBytes, decoded);
            if (outcome == Decoded::TooLarge)
                run->abort = Abort::TooLarge;
            else if (outcome == Decoded::Broken)
                run->decodeFailure = QStringLiteral("Response could not be decoded (gzip)");
            run->body = std::move(decoded);
        } else {
            run->decodeFailure = QStringLiteral("Response in an unknown encoding (%1)")
                                     .arg(QString::fromLatin1(run->contentEncoding.left(40)));
            run->body.clear();
        }
    }
    const TransferResult result = resultOf(*run);
    run->reply->deleteLater();
    if (m_run == run) {
        m_run.reset();
        // Only a complete answer changes what is remembered.
        if (run->abort == Abort::None && run->decodeFailure.isEmpty() && run->status > 0
            && !isTransportFailure(run->error, run->status))
            remember(url, *run, result);
        emit transferFinished(result);
    }
    co_return result;
}

} // namespace amb
