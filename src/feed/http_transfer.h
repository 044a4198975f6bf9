#pragma once
// The one HTTP client of the program: every server resource is fetched through
// an HttpTransfer, awaited as a coroutine, one transfer at a time. Its limits
// run on the program's clock.
#include "base/clock.h"
#include "feed/transfer.h"

#include <QObject>
#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace amb {

class HttpTransfer : public QObject, public Transfer
{
    Q_OBJECT
public:
    // Bounds of one transfer. A transfer that breaks one of them fails.
    struct Limits {
        Millis idle{15000};  // no byte for this long
        Millis total{60000}; // the whole transfer, from the request on
        qint64 maxBodyBytes = 16 * 1024 * 1024;
        int maxRedirects = 5;
    };

    // `clock` must outlive the transfer.
    explicit HttpTransfer(Clock &clock, QObject *parent = nullptr);
    // A transfer still running ends, its caller resumed with a stopped result.
    ~HttpTransfer() override;

    void setLimits(const Limits &limits) { m_limits = limits; }
    Limits limits() const { return m_limits; }

    // GET the URL. The body of any complete HTTP response comes back, error
    // statuses included (a server's error page is an ordinary body). A call
    // while another transfer runs stops that one first. The caller resumes
    // from the event loop, never from inside the network code. Never throws.
    QCoro::Task<TransferResult> get(QUrl url, std::stop_token stop = {}) override;

    // True while a transfer is in progress.
    bool stillExecuting() const override;
    // Abandons the transfer in progress (its caller gets a stopped result).
    void cancel() override;
    // "CLOSE" abandons any transfer in progress and closes the connections
    // kept open to the server; other commands are ignored.
    void execute(const QString &command) override;

signals:
    void transferStarted(const QUrl &url);
    void transferFinished(const amb::TransferResult &result);

private:
    struct Run;
    enum class Abort { None, Cancelled, Closed, TimedOut, TooLarge, RedirectRefused };
    void abortCurrent(Abort reason);
    void armIdle(const std::shared_ptr<Run> &run);
    std::function<void()> timeOut(const std::shared_ptr<Run> &run);
    void wake(const std::shared_ptr<Run> &run);
    static TransferResult resultOf(const Run &run);

    Clock &m_clock;
    QNetworkAccessManager *m_manager = nullptr;
    std::shared_ptr<Run> m_run;                  // the transfer in progress
    std::vector<std::shared_ptr<Run>> m_unwoken; // runs whose caller is not resumed yet
    Limits m_limits;
    int m_inReplySignal = 0; // > 0 while Qt calls us from inside a reply's signal
};

} // namespace amb
