#include "feed/http_transfer.h"

#include "base/version.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <coroutine>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace amb {

namespace {

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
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
QByteArray usableLastModified(const QByteArray &lastModified, const QByteArray &date)
{
    if (lastModified.isEmpty() || lastModified.size() > kMaxValidatorBytes)
        return {};
    const QDateTime modifiedAt = httpDate(lastModified);
    if (!modifiedAt.isValid())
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

// One transfer: its curl request, what arrived, why it ended, and the
// coroutine waiting for it.
struct HttpTransfer::Run {
    CURL *easy = nullptr;
    curl_slist *requestHeaders = nullptr;
    char curlError[CURL_ERROR_SIZE] = {};
    QUrl url; // what is asked now: the first URL, or where it was redirected
    int redirects = 0;
    Clock *clock = nullptr; // the transfer's
    Limits limits;
    QByteArray body;
    Abort abort = Abort::None;
    bool finished = false;
    std::coroutine_handle<> waiting;
    // The bounds as moments on the transfer's clock; one alarm stands for
    // the earliest of them.
    Millis idleAt{0};
    std::optional<Millis> headAt; // until the head of the answer is in
    Millis totalAt{0};
    std::unique_ptr<Alarm> alarm;
    Millis alarmAt{0};
    std::optional<Remembered> asked; // the answer a conditional request refers to
    // The head of the answer, read line by line; a new status line (after a
    // 1xx) starts it again.
    qint64 headBytes = 0;
    bool headDone = false;
    int status = 0;
    QString reason;
    std::optional<qint64> contentLength;
    QByteArray location;
    QByteArray contentEncoding;
    QByteArray etag;
    QByteArray lastModified;
    QByteArray date; // the answer's Date
    CURLcode code = CURLE_OK;
    QString decodeFailure; // the body could not be decoded

    ~Run()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(requestHeaders);
    }
    // Bytes came: the idle bound counts from now (the alarm looks again
    // when it goes off).
    void armIdle() { idleAt = clock->now() + limits.idle; }
    void clearHead()
    {
        headDone = false;
        status = 0;
        reason.clear();
        contentLength.reset();
        location.clear();
        contentEncoding.clear();
        etag.clear();
        lastModified.clear();
        date.clear();
    }
};

// curl's multi interface on this thread's event loop: a socket notifier per
// socket curl watches and one timer for curl's own deadlines. Every transfer
// of the thread uses the one instance, so the connections kept alive between
// requests serve them all: twenty games polling one server take turns on one
// connection, and curl's look at its idle connections (a system call each)
// is made once a second for all of them, not once per request of each.
struct HttpTransfer::Curl : std::enable_shared_from_this<HttpTransfer::Curl> {
    CURLM *multi = nullptr;
    QTimer timer;
    // A socket's notifiers live as long as the socket. Between requests
    // curl stops watching a kept connection; its read notifier stays on, so
    // the next request on it registers nothing with the event loop (each
    // registration and removal wakes the loop through its eventfd). Readable
    // while curl does not watch it, it is closing or misbehaving: the
    // notifier goes off until curl watches the socket again.
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
        bool curlWatches = false;
    };
    std::unordered_map<curl_socket_t, Watch> watches;
    // Requests that ended while the event loop called in: their callers
    // resume once curl's part is over, in the same call, rather than
    // through an event posted to the loop (which writes to its eventfd).
    bool collectsWakes = false;
    std::vector<std::pair<QPointer<HttpTransfer>, std::shared_ptr<Run>>> dueWakes;
    // Every socket curl has open, busy or kept alive.
    std::unordered_set<curl_socket_t> open;

    // The one of this thread, made when a transfer first asks.
    static std::shared_ptr<Curl> ofThisThread()
    {
        thread_local std::weak_ptr<Curl> shared;
        std::shared_ptr<Curl> curl = shared.lock();
        if (!curl) {
            curl = std::make_shared<Curl>();
            shared = curl;
        }
        return curl;
    }

    Curl()
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Curl::onSocket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Curl::onTimer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { actFromLoop(CURL_SOCKET_TIMEOUT, 0); });
    }
    ~Curl()
    {
        curl_multi_cleanup(multi); // closes the kept connections
        for (auto &[socket, watch] : watches)
            release(watch);
    }
    Curl(const Curl &) = delete;
    Curl &operator=(const Curl &) = delete;

    // A notifier may be the one whose signal is running: it goes later.
    static void release(Watch &watch)
    {
        for (auto *notifier : {&watch.read, &watch.write}) {
            if (*notifier) {
                (*notifier)->setEnabled(false);
                notifier->release()->deleteLater();
            }
        }
    }

    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        auto *curl = static_cast<Curl *>(self);
        if (what == CURL_POLL_REMOVE) {
            if (const auto found = curl->watches.find(socket); found != curl->watches.end()) {
                found->second.curlWatches = false;
                if (found->second.write)
                    found->second.write->setEnabled(false);
            }
            return 0;
        }
        Watch &watch = curl->watches[socket];
        watch.curlWatches = true;
        const auto want = [&](std::unique_ptr<QSocketNotifier> &notifier,
                              QSocketNotifier::Type type, bool wanted, int event) {
            if (wanted && !notifier) {
                notifier = std::make_unique<QSocketNotifier>(socket, type);
                QObject::connect(notifier.get(), &QSocketNotifier::activated,
                                 [curl, socket, event] { curl->onActivated(socket, event); });
            }
            if (notifier)
                notifier->setEnabled(wanted);
        };
        want(watch.read, QSocketNotifier::Read, what & CURL_POLL_IN, CURL_CSELECT_IN);
        want(watch.write, QSocketNotifier::Write, what & CURL_POLL_OUT, CURL_CSELECT_OUT);
        return 0;
    }

    static int onTimer(CURLM *, long ms, void *self)
    {
        auto *curl = static_cast<Curl *>(self);
        if (ms < 0)
            curl->timer.stop();
        else
            curl->timer.start(int(std::min<long>(ms, std::numeric_limits<int>::max())));
        return 0;
    }

    void onActivated(curl_socket_t socket, int events)
    {
        const auto found = watches.find(socket);
        if (found != watches.end() && !found->second.curlWatches) {
            // A kept connection with something to read: curl sees it closed
            // when it next looks; until then nobody listens.
            if (found->second.read)
                found->second.read->setEnabled(false);
            return;
        }
        actFromLoop(socket, events);
    }

    // From a notifier or the timer: the requests that end are handed back
    // after curl's work, their callers resumed last. A caller may drop the
    // last transfer of the thread, and with it this instance: it is kept
    // until the call is over.
    void actFromLoop(curl_socket_t socket, int events)
    {
        const std::shared_ptr<Curl> keep = shared_from_this();
        collectsWakes = true;
        act(socket, events);
        collectsWakes = false;
        for (auto &[transfer, run] : std::exchange(dueWakes, {})) {
            if (transfer) // one gone meanwhile resumed its callers as it went
                transfer->wake(run);
        }
    }

    void act(curl_socket_t socket, int events)
    {
        int running = 0;
        curl_multi_socket_action(multi, socket, events, &running);
        collect();
    }

    // Hands on the requests curl has done with, each to its transfer;
    // outside curl's own calls, so they may be removed and new ones added.
    // A transfer takes its requests out before it goes.
    void collect()
    {
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL *easy = message->easy_handle;
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, easy);
            void *owner = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
            if (owner)
                static_cast<HttpTransfer *>(owner)->requestEnded(easy, code);
        }
    }

    // The kept-alive connections end: the server sees them close now, and
    // curl, finding them closed, connects afresh for the next request.
    // Connections busy with a request are left to it.
    void endIdleConnections()
    {
        for (const curl_socket_t socket : open) {
            const auto found = watches.find(socket);
            if (found == watches.end() || !found->second.curlWatches)
                ::shutdown(socket, SHUT_RDWR);
        }
    }

    // Set on each request: curl opens and closes its sockets through these.
    static curl_socket_t openSocket(void *self, curlsocktype, curl_sockaddr *address)
    {
        const int fd =
            ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd < 0)
            return CURL_SOCKET_BAD;
        static_cast<Curl *>(self)->open.insert(fd);
        return fd;
    }
    static int closeSocket(void *self, curl_socket_t socket)
    {
        auto *curl = static_cast<Curl *>(self);
        curl->open.erase(socket);
        // Its notifiers go before the descriptor does: the loop must not
        // watch a closed one, or a new socket given the same number.
        if (const auto found = curl->watches.find(socket); found != curl->watches.end()) {
            release(found->second);
            curl->watches.erase(found);
        }
        return ::close(socket);
    }

    // Sends the request at once, not at the next turn of the event loop
    // (curl would ask for its timer to start it).
    void start(CURL *easy)
    {
        curl_multi_add_handle(multi, easy);
        act(CURL_SOCKET_TIMEOUT, 0);
    }
    void stop(CURL *easy) { curl_multi_remove_handle(multi, easy); }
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

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

HttpTransfer::HttpTransfer(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

// curl hands over the head one line at a time, CRLF included. Called from
// inside curl: it only records; returning less than the line stops the
// request, which then ends through Curl::collect().
size_t HttpTransfer::onHeadLine(char *data, size_t size, size_t count, void *userData)
{
    auto *run = static_cast<Run *>(userData);
    const size_t bytes = size * count;
    run->headBytes += qint64(bytes);
    if (run->headBytes > run->limits.maxHeadBytes) {
        run->abort = Abort::TooLarge;
        return 0;
    }
    run->armIdle();
    QByteArray line(data, qsizetype(bytes));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) { // a status line: a new head begins
        run->clearHead();
        const qsizetype codeAt = line.indexOf(' ');
        const qsizetype reasonAt = codeAt < 0 ? -1 : line.indexOf(' ', codeAt + 1);
        run->status = codeAt < 0
                          ? 0
                          : line.mid(codeAt + 1, reasonAt < 0 ? -1 : reasonAt - codeAt - 1).toInt();
        if (reasonAt > 0)
            run->reason = QString::fromLatin1(line.mid(reasonAt + 1).trimmed());
        return bytes;
    }
    if (line.isEmpty()) { // the end of a head; a 1xx is followed by another
        if (run->status < 200)
            return bytes;
        run->headDone = true;
        // The head of a redirect is not the answer: the bound on the head
        // starts again with the redirected request.
        if (!isRedirect(run->status) || run->location.isEmpty())
            run->headAt.reset();
        if (run->contentLength && *run->contentLength > run->limits.maxBodyBytes) {
            run->abort = Abort::TooLarge;
            return 0;
        }
        return bytes;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return bytes;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "etag") {
        run->etag = value;
    } else if (name == "last-modified") {
        run->lastModified = value; // read as a date only if the answer is kept
    } else if (name == "date") {
        run->date = value;
    } else if (name == "content-encoding") {
        run->contentEncoding = value.toLower();
    } else if (name == "location") {
        run->location = value;
    } else if (name == "content-length") {
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        if (ok && length >= 0)
            run->contentLength = length;
    }
    return bytes;
}

size_t HttpTransfer::onBody(char *data, size_t size, size_t count, void *userData)
{
    auto *run = static_cast<Run *>(userData);
    const size_t bytes = size * count;
    if (run->body.size() + qint64(bytes) > run->limits.maxBodyBytes) {
        run->abort = Abort::TooLarge;
        return 0;
    }
    run->body.append(data, qsizetype(bytes));
    run->armIdle();
    return bytes;
}

HttpTransfer::Curl &HttpTransfer::curl()
{
    // Taken with the first request: a transfer that never fetches (the
    // recorder's of a game not recorded) holds no network objects.
    if (!m_curl)
        m_curl = Curl::ofThisThread();
    return *m_curl;
}

void HttpTransfer::requestEnded(void *easy, int curlCode)
{
    const auto found = std::find_if(m_unwoken.begin(), m_unwoken.end(),
                                    [&](const auto &r) { return r->easy == easy; });
    if (found != m_unwoken.end())
        requestDone(std::shared_ptr<Run>(*found), curlCode);
}

HttpTransfer::~HttpTransfer()
{
    m_destroying = true;
    m_run.reset();
    // Every caller still waiting resumes now: a transfer in progress ends
    // closed, one that has finished hands over its result.
    for (const std::shared_ptr<Run> &run : std::exchange(m_unwoken, {})) {
        if (!run->finished) {
            run->abort = Abort::Closed;
            if (m_curl)
                m_curl->stop(run->easy);
            run->finished = true;
        }
        run->alarm.reset();
        if (const auto handle = std::exchange(run->waiting, nullptr))
            handle.resume();
    }
    if (m_spareEasy)
        curl_easy_cleanup(static_cast<CURL *>(m_spareEasy));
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
    // The kept-alive connections end; the next transfer connects afresh.
    if (m_curl)
        m_curl->endIdleConnections();
    m_curl.reset();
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
    remember(url, run, result);
}

void HttpTransfer::abortCurrent(Abort reason)
{
    if (!stillExecuting())
        return;
    m_run->abort = reason;
    requestDone(m_run, CURLE_ABORTED_BY_CALLBACK); // the caller resumes from the event loop
}

void HttpTransfer::armBounds(Run &run)
{
    Millis earliest = std::min(run.idleAt, run.totalAt);
    if (run.headAt)
        earliest = std::min(earliest, *run.headAt);
    if (run.alarm && run.alarmAt <= earliest)
        return;
    run.alarmAt = earliest;
    run.alarm = m_clock.schedule(std::max(Millis(0), earliest - m_clock.now()), timeOut(run));
}

void HttpTransfer::requestDone(const std::shared_ptr<Run> &run, int curlCode)
{
    if (run->finished)
        return;
    if (m_curl)
        m_curl->stop(run->easy); // a no-op once curl has let it go
    run->code = CURLcode(curlCode);
    if (run->abort == Abort::None && run->code == CURLE_OK && isRedirect(run->status)
        && !run->location.isEmpty() && followRedirect(run))
        return;
    finish(run);
}

// Asks the redirect's target on the same run, or says why not. True when
// the run goes on.
bool HttpTransfer::followRedirect(const std::shared_ptr<Run> &run)
{
    const QUrl target = run->url.resolved(QUrl::fromEncoded(run->location));
    // Only http and https, and never from https down to http.
    const bool downgrade =
        run->url.scheme().toLower() == u"https" && target.scheme().toLower() != u"https";
    if (!isWebScheme(target) || downgrade) {
        run->abort = Abort::RedirectRefused;
        return false;
    }
    if (run->redirects >= run->limits.maxRedirects) {
        run->abort = Abort::TooManyRedirects;
        return false;
    }
    ++run->redirects;
    run->url = target;
    run->body.clear();
    run->headBytes = 0;
    run->clearHead();
    curl_easy_setopt(run->easy, CURLOPT_URL, target.toEncoded().constData());
    run->armIdle();
    run->headAt = m_clock.now() + run->limits.headers;
    armBounds(*run);
    curl().start(run->easy);
    return true;
}

void HttpTransfer::finish(const std::shared_ptr<Run> &run)
{
    run->finished = true;
    if (!m_spareEasy && !m_destroying) // curl is done with it
        m_spareEasy = std::exchange(run->easy, nullptr);
    run->alarm.reset();
    // Ended while fetch() was starting it (an answer already there): fetch()
    // sees it finished and goes on, with nothing to wake.
    if (run.get() == m_starting)
        return;
    // The caller resumes from the event loop, never from inside curl or an
    // abort: at the end of the loop's call into curl when it ended there,
    // else through an event.
    if (m_curl && m_curl->collectsWakes) {
        m_curl->dueWakes.emplace_back(this, run);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, run] { wake(run); }, Qt::QueuedConnection);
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
    const QByteArray lastModified = usableLastModified(run.lastModified, run.date);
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

std::function<void()> HttpTransfer::timeOut(Run &run)
{
    // The run owns its alarm, so the run is there whenever it goes off.
    return [this, at = &run] {
        if (m_run.get() != at)
            return;
        at->alarm.reset();
        const Millis now = m_clock.now();
        if (now >= at->idleAt || now >= at->totalAt || (at->headAt && now >= *at->headAt))
            abortCurrent(Abort::TimedOut);
        else
            armBounds(*at); // bytes came since it was set: the next bound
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
    case Abort::TooManyRedirects:
        r.info = QStringLiteral("Too many redirects");
        return r;
    case Abort::None:
        break;
    }
    if (!run.decodeFailure.isEmpty()) {
        r.info = run.decodeFailure;
        return r;
    }
    const bool answered = run.code == CURLE_OK && run.headDone;
    if (answered && run.status == 304 && run.asked) {
        r = run.asked->result;
        r.notModified = true;
        return r;
    }
    if (answered) {
        r.info = statusText(run.status, run.reason);
        r.succeeded = run.status >= 200 && run.status < 300;
        r.etag = run.etag;
        r.lastModified = run.lastModified;
        if (r.succeeded && run.body.isEmpty())
            r.info += QStringLiteral(" (empty body)");
        r.body = run.body;
        return r;
    }
    // curl refuses a head past its own bounds (a line over 100 KiB, or
    // 300 KiB in all) before our bound sees it.
    if (!run.headDone
        && (run.code == CURLE_OUT_OF_MEMORY || QByteArray(run.curlError).contains("header"))) {
        r.info = QStringLiteral("Response too large");
        return r;
    }
    switch (run.code) {
    case CURLE_COULDNT_CONNECT:
        r.info = QStringLiteral("Connection refused");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        r.info = QStringLiteral("Host not found");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        r.info = QStringLiteral("Timed out");
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        r.info = run.status > 0
                     ? QStringLiteral("Connection closed before the whole body arrived (HTTP %1)")
                           .arg(run.status)
                     : QStringLiteral("Connection closed by the server");
        break;
    default:
        r.info = QString::fromUtf8(run.curlError[0] ? run.curlError : curl_easy_strerror(run.code))
                     .trimmed();
        break;
    }
    return r;
}

bool HttpTransfer::prepare(Run &run)
{
    // The handle of the last transfer serves again: its buffers are there.
    if (m_spareEasy) {
        run.easy = static_cast<CURL *>(std::exchange(m_spareEasy, nullptr));
        curl_easy_reset(run.easy);
    } else {
        run.easy = curl_easy_init();
    }
    if (!run.easy)
        return false;
    CURL *easy = run.easy;
    curl_easy_setopt(easy, CURLOPT_URL, run.url.toEncoded().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // No proxy from the environment: the feed's address is the one asked.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // Redirects are followed here, within the transfer's bounds.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, run.curlError);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeadLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &run);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &run);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Curl::openSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &curl());
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Curl::closeSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &curl());
    const QByteArray agent = QByteArray("User-Agent: Ambrevion/") + kProgramVersion;
    run.requestHeaders = curl_slist_append(run.requestHeaders, agent.constData());
    // Asked for by hand, gzip is not decoded by curl: we decode within the
    // body limit.
    run.requestHeaders = curl_slist_append(run.requestHeaders, "Accept-Encoding: gzip");
    if (run.asked) {
        // A server weighs If-None-Match over If-Modified-Since: one of them
        // is enough, and every idle poll is a few bytes smaller.
        const QByteArray condition =
            !run.asked->etag.isEmpty()
                ? QByteArray("If-None-Match: ") + run.asked->etag
                : QByteArray("If-Modified-Since: ") + run.asked->lastModified;
        run.requestHeaders = curl_slist_append(run.requestHeaders, condition.constData());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, run.requestHeaders);
    return run.requestHeaders != nullptr;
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

    if (m_destroying) { // a caller the destructor resumed: nothing new starts
        TransferResult r;
        r.info = QStringLiteral("Connection closed");
        r.stopped = true;
        co_return r;
    }

    const auto closedBeforeAnswer = [](const Run &r) {
        return r.abort == Abort::None && r.status == 0 && r.body.isEmpty()
               && (r.code == CURLE_GOT_NOTHING || r.code == CURLE_RECV_ERROR
                   || r.code == CURLE_SEND_ERROR);
    };
    std::shared_ptr<Run> run;
    // A kept-alive connection the server closed just as the request went
    // out gives no answer at all: the GET, which changes nothing on the
    // server, is asked once more on a new connection.
    for (int attempt = 0;; ++attempt) {
        run = std::make_shared<Run>();
        run->clock = &m_clock;
        run->limits = limits;
        run->url = url;
        const auto remembered = std::find_if(m_remembered.cbegin(), m_remembered.cend(),
                                             [&](const auto &e) { return e.first == url; });
        if (remembered != m_remembered.cend())
            run->asked = remembered->second;
        if (!prepare(*run)) {
            TransferResult r;
            r.info = QStringLiteral("Out of memory");
            emit transferFinished(r);
            co_return r;
        }
        m_run = run;
        m_unwoken.push_back(run);
        run->armIdle();
        run->headAt = m_clock.now() + limits.headers;
        run->totalAt = m_clock.now() + limits.total;
        armBounds(*run);
        m_starting = run.get();
        curl().start(run->easy);
        m_starting = nullptr;
        if (run->finished)
            std::erase(m_unwoken, run);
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
        if (attempt > 0 || !closedBeforeAnswer(*run) || stop.stop_requested() || m_run != run
            || m_destroying)
            break;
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
    if (m_run == run) {
        m_run.reset();
        // Only a complete answer changes what is remembered.
        if (run->abort == Abort::None && run->decodeFailure.isEmpty() && run->code == CURLE_OK
            && run->headDone)
            remember(url, *run, result);
        emit transferFinished(result);
    }
    co_return result;
}

} // namespace amb
