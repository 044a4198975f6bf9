#include "feed/http_transfer.h"

#include "base/version.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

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

HttpTransfer::HttpTransfer(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_idleTimer(new QTimer(this))
    , m_totalTimer(new QTimer(this))
{
    m_manager->setAutoDeleteReplies(false);
    m_idleTimer->setSingleShot(true);
    m_totalTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { abortCurrent(Abort::TimedOut); });
    connect(m_totalTimer, &QTimer::timeout, this, [this] { abortCurrent(Abort::TimedOut); });
}

HttpTransfer::~HttpTransfer()
{
    // A transfer still running is dropped without resuming its caller: the
    // caller would otherwise go on with an object that is being destroyed.
    if (m_reply) {
        m_reply->disconnect();
        m_reply->abort();
        delete m_reply.data();
    }
}

void HttpTransfer::setLimits(const Limits &limits)
{
    m_limits = limits;
}

bool HttpTransfer::stillExecuting() const
{
    return m_reply && !m_reply->isFinished();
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
    m_abort = reason;
    m_reply->abort(); // emits finished; the awaiting transfer ends
}

QCoro::Task<QString> HttpTransfer::getText(QUrl url)
{
    const QByteArray body = co_await getBytes(std::move(url));
    co_return QString::fromLatin1(body);
}

QCoro::Task<QByteArray> HttpTransfer::getBytes(QUrl url)
{
    // One transfer at a time: a newer call supersedes the running one.
    abortCurrent(Abort::Cancelled);

    const quint64 generation = ++m_generation;
    m_abort = Abort::None;
    m_body.clear();
    m_succeeded = false;
    m_status = 0;
    if (!isWebScheme(url)) {
        m_responseInfo = QStringLiteral("Unsupported URL");
        emit transferFinished(false);
        co_return QByteArray();
    }
    m_responseInfo = QStringLiteral("Transfer in progress");

    QNetworkRequest request(url);
    // Qt follows http/https redirects up to the maximum and never from https
    // down to http; the handler below refuses any other scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_limits.maxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArray(QByteArray("Ambrevion/") + kProgramVersion));
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;

    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (m_reply != reply)
            return;
        m_idleTimer->start(m_limits.idle);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maxBodyBytes)
            abortCurrent(Abort::TooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (m_reply != reply)
            return;
        m_body += reply->readAll();
        if (m_body.size() > m_limits.maxBodyBytes)
            abortCurrent(Abort::TooLarge);
        else
            m_idleTimer->start(m_limits.idle);
    });
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &target) {
        if (m_reply != reply)
            return;
        if (!isWebScheme(target)) {
            abortCurrent(Abort::RedirectRefused);
            return;
        }
        m_idleTimer->start(m_limits.idle);
    });

    m_idleTimer->start(m_limits.idle);
    m_totalTimer->start(m_limits.total);
    emit transferStarted(url);

    if (!reply->isFinished())
        co_await reply;

    if (generation != m_generation) { // superseded by a newer call
        reply->deleteLater();
        co_return QByteArray();
    }
    m_idleTimer->stop();
    m_totalTimer->stop();
    if (reply->isOpen())
        m_body += reply->readAll();
    m_reply = nullptr;
    reply->deleteLater();

    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    QByteArray result;
    if (m_abort == Abort::None && m_status > 0 && !isTransportFailure(error)) {
        m_responseInfo = statusText(
            m_status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        m_succeeded = m_status >= 200 && m_status < 300;
        if (m_succeeded && m_body.isEmpty())
            m_responseInfo += QStringLiteral(" (empty body)");
        result = std::move(m_body);
    } else {
        describeFailure(reply);
    }
    m_body.clear();
    emit transferFinished(m_succeeded);
    co_return result;
}

void HttpTransfer::describeFailure(QNetworkReply *reply)
{
    switch (m_abort) {
    case Abort::Cancelled:
        m_responseInfo = QStringLiteral("Cancelled");
        return;
    case Abort::Closed:
        m_responseInfo = QStringLiteral("Connection closed");
        return;
    case Abort::TimedOut:
        m_responseInfo = QStringLiteral("Timed out");
        return;
    case Abort::TooLarge:
        m_responseInfo = QStringLiteral("Response too large");
        return;
    case Abort::RedirectRefused:
        m_responseInfo = QStringLiteral("Redirect refused (not an HTTP address)");
        return;
    case Abort::None:
        break;
    }
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        m_responseInfo = QStringLiteral("Connection refused");
        break;
    case QNetworkReply::RemoteHostClosedError:
        m_responseInfo = m_status > 0
            ? QStringLiteral("Connection closed before the whole body arrived (HTTP %1)").arg(m_status)
            : QStringLiteral("Connection closed by the server");
        break;
    case QNetworkReply::HostNotFoundError:
        m_responseInfo = QStringLiteral("Host not found");
        break;
    case QNetworkReply::TimeoutError:
        m_responseInfo = QStringLiteral("Timed out");
        break;
    case QNetworkReply::TooManyRedirectsError:
        m_responseInfo = QStringLiteral("Too many redirects");
        break;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError: // the request itself was http(s): a redirect
        m_responseInfo = QStringLiteral("Redirect refused (not an HTTP address)");
        break;
    default:
        m_responseInfo = reply->errorString();
        break;
    }
}

} // namespace amb
