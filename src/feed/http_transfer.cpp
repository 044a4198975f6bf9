#include "feed/http_transfer.h"

#include "base/version.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <coroutine>
#include <optional>

namespace amb {

namespace {

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// Errors where no complete HTTP response arrived. Qt also reports HTTP error
// statuses (404, 500 ...) as errors; those are answers with a body.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
           || error == QNetworkReply::ProtocolUnknownError
           || error == QNetworkReply::ProtocolFailure;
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
    QByteArray body;
    Abort abort = Abort::None;
    bool finished = false;
    std::coroutine_handle<> waiting;
    std::unique_ptr<Alarm> idle;
    std::unique_ptr<Alarm> total;
    // Filled when the reply finishes, while it still exists.
    int status = 0;
    QString reason;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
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
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setAutoDeleteReplies(false);
}

HttpTransfer::~HttpTransfer()
{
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
        run->total.reset();
        if (const auto handle = std::exchange(run->waiting, nullptr))
            handle.resume();
    }
    // Destroyed from inside one of its reply's signals (its caller went away
    // there): Qt is still in the reply's code, so the network objects, the
    // replies among them, go later from the event loop.
    if (m_inReplySignal > 0) {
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
    m_manager->clearConnectionCache();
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
    run->idle = m_clock.schedule(m_limits.idle, timeOut(run));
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
    if (run.status > 0 && !isTransportFailure(run.error)) {
        r.info = statusText(run.status, run.reason);
        r.succeeded = run.status >= 200 && run.status < 300;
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

    QNetworkRequest request(url);
    // Qt follows http/https redirects up to the maximum and never from https
    // down to http; the handler below refuses any other scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_limits.maxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArray(QByteArray("Ambrevion/") + kProgramVersion));

    auto run = std::make_shared<Run>();
    m_run = run;
    m_unwoken.push_back(run);
    QNetworkReply *reply = m_manager->get(request);
    run->reply = reply;

    // Qt calls these from inside the reply's code: they only record and
    // abort; the waiting caller is resumed from the event loop.
    struct InSignal {
        int &depth;
        explicit InSignal(int &d)
            : depth(d)
        {
            ++depth;
        }
        ~InSignal() { --depth; }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, run] {
        const InSignal in(m_inReplySignal);
        armIdle(run);
        const QVariant length = run->reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maxBodyBytes)
            abortCurrent(Abort::TooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, run] {
        const InSignal in(m_inReplySignal);
        run->body += run->reply->readAll();
        if (run->body.size() > m_limits.maxBodyBytes)
            abortCurrent(Abort::TooLarge);
        else
            armIdle(run);
    });
    connect(reply, &QNetworkReply::redirected, this, [this, run](const QUrl &target) {
        const InSignal in(m_inReplySignal);
        if (!isWebScheme(target))
            abortCurrent(Abort::RedirectRefused);
        else
            armIdle(run);
    });
    connect(reply, &QNetworkReply::finished, this, [this, run] {
        const InSignal in(m_inReplySignal);
        QNetworkReply *r = run->reply;
        if (r->isOpen() && run->abort == Abort::None)
            run->body += r->readAll();
        run->status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        run->reason = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        run->error = r->error();
        run->errorString = r->errorString();
        run->finished = true;
        run->idle.reset();
        run->total.reset();
        QMetaObject::invokeMethod(
            this, [this, run] { wake(run); }, Qt::QueuedConnection);
    });

    armIdle(run);
    run->total = m_clock.schedule(m_limits.total, timeOut(run));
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

    const TransferResult result = resultOf(*run);
    run->reply->deleteLater();
    if (m_run == run) {
        m_run.reset();
        emit transferFinished(result);
    }
    co_return result;
}

} // namespace amb
