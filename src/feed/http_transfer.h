#pragma once
// The one HTTP client of the program: every server resource is fetched through
// an HttpTransfer, awaited as a coroutine, one transfer at a time.
#include "feed/transfer.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace amb {

class HttpTransfer : public QObject, public Transfer
{
    Q_OBJECT
public:
    // Bounds of one transfer. A transfer that breaks one of them fails.
    struct Limits {
        std::chrono::milliseconds idle{15000}; // no byte for this long
        std::chrono::milliseconds total{60000}; // the whole transfer
        qint64 maxBodyBytes = 16 * 1024 * 1024;
        int maxRedirects = 5;
    };

    explicit HttpTransfer(QObject *parent = nullptr);
    ~HttpTransfer() override;

    void setLimits(const Limits &limits);
    Limits limits() const { return m_limits; }

    // GET the URL. The body of any complete HTTP response comes back, error
    // statuses included (a server's error page is an ordinary body); a
    // failed transfer (no connection, time-out, body too large, cut short,
    // cancelled) gives an empty result. Never throws. A call while another
    // transfer runs cancels that one first; its caller gets an empty result.
    QCoro::Task<QByteArray> getBytes(QUrl url) override;
    // The same, the body decoded as 8-bit text (Latin-1).
    QCoro::Task<QString> getText(QUrl url) override;

    // True while a transfer is in progress.
    bool stillExecuting() const override;
    // What happened to the last transfer, e.g. "HTTP 200 OK",
    // "HTTP 404 Not Found", "Connection refused", "Timed out".
    QString responseInfo() const override { return m_responseInfo; }
    // The last transfer got a 2xx status and its whole body.
    bool lastSucceeded() const override { return m_succeeded; }
    // HTTP status of the last response; 0 when none arrived.
    int lastStatus() const { return m_status; }

    // Abandons the transfer in progress (its caller gets an empty result).
    void cancel() override;
    // "CLOSE" abandons any transfer in progress and closes the connections
    // kept open to the server; other commands are ignored.
    void execute(const QString &command) override;

signals:
    void transferStarted(const QUrl &url);
    void transferFinished(bool succeeded);

private:
    enum class Abort { None, Cancelled, Closed, TimedOut, TooLarge, RedirectRefused };
    void abortCurrent(Abort reason);
    void describeFailure(QNetworkReply *reply);

    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_idleTimer = nullptr;
    QTimer *m_totalTimer = nullptr;
    Limits m_limits;
    Abort m_abort = Abort::None;
    QByteArray m_body;
    QString m_responseInfo;
    bool m_succeeded = false;
    int m_status = 0;
    quint64 m_generation = 0;
};

} // namespace amb
