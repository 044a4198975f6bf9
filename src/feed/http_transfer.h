#pragma once
// The one HTTP client of the program: every server resource is fetched through
// an HttpTransfer, awaited as a coroutine, one transfer at a time. Its limits
// run on the program's clock. libcurl speaks HTTP, driven from this thread's
// event loop: it reads answers in whole buffers, where Qt 6.4's client reads
// each byte of a head with its own system call (a 304 poll cost ~190 reads).
#include "base/clock.h"
#include "feed/transfer.h"

#include <QObject>
#include <QUrl>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace amb {

class HttpTransfer : public QObject, public Transfer
{
    Q_OBJECT
public:
    // Bounds of one transfer. A transfer that breaks one of them fails.
    struct Limits {
        Millis idle{15000};    // no byte for this long
        Millis headers{10000}; // the response head, from the request (and each redirect) on
        Millis total{60000};   // the whole transfer, from the request on
        // The body as it is used, decoded; a compressed body may not expand
        // past it either.
        qint64 maxBodyBytes = 16 * 1024 * 1024;
        int maxRedirects = 5;
        // The head of an answer: status line and header lines together.
        qint64 maxHeadBytes = 64 * 1024;
    };
    // Pictures are decoration: a stalling picture server must not hold up
    // the start for long.
    static Limits defaultPictureLimits()
    {
        Limits limits;
        limits.idle = Millis(3000);
        limits.headers = Millis(3000);
        limits.total = Millis(5000);
        return limits;
    }

    // `clock` must outlive the transfer.
    explicit HttpTransfer(Clock &clock, QObject *parent = nullptr);
    // A transfer still running ends, its caller resumed with a stopped result.
    ~HttpTransfer() override;

    void setLimits(const Limits &limits) { m_limits = limits; }
    Limits limits() const { return m_limits; }
    void setPictureLimits(const Limits &limits) { m_pictureLimits = limits; }
    Limits pictureLimits() const { return m_pictureLimits; }
    // Pictures fetched one after another (no get() between them) share this
    // much time in all; once it is spent, the rest fail at once ("Timed
    // out"), so decoration never holds up a start for long.
    void setPictureBudget(Millis budget) { m_pictureBudget = budget; }
    Millis pictureBudget() const { return m_pictureBudget; }

    // GET the URL. The body of any complete HTTP response comes back, error
    // statuses included (a server's error page is an ordinary body). A call
    // while another transfer runs stops that one first. The caller resumes
    // from the event loop, never from inside the network code. Never throws.
    //
    // The answer of a URL that came with an ETag or Last-Modified is
    // remembered; the next GET of the URL asks with If-None-Match (or,
    // without an ETag, If-Modified-Since), and a 304 hands back the remembered answer
    // (notModified set). gzip-encoded bodies are decoded within the limits.
    QCoro::Task<TransferResult> get(QUrl url, std::stop_token stop = {}) override;
    // As get(), within the picture limits.
    QCoro::Task<TransferResult> getPicture(QUrl url, std::stop_token stop = {}) override;

    void forget(const QUrl &url) override;
    void rememberAnswer(const QUrl &url, const QByteArray &etag, const QByteArray &lastModified,
                        const QByteArray &body) override;
    // True while a transfer is in progress.
    bool stillExecuting() const override;
    // Abandons the transfer in progress (its caller gets a stopped result).
    void cancel() override;
    // "CLOSE" abandons any transfer in progress and closes the connections
    // kept open (those of every transfer of this thread: they share them);
    // other commands are ignored.
    void execute(const QString &command) override;

signals:
    void transferStarted(const QUrl &url);
    void transferFinished(const amb::TransferResult &result);

private:
    struct Run;
    struct Curl;
    // The last good answer of a URL and its validators.
    struct Remembered {
        QByteArray etag;
        QByteArray lastModified;
        TransferResult result;
    };
    enum class Abort {
        None,
        Cancelled,
        Closed,
        TimedOut,
        TooLarge,
        RedirectRefused,
        TooManyRedirects
    };
    QCoro::Task<TransferResult> fetch(QUrl url, std::stop_token stop, Limits limits);
    void abortCurrent(Abort reason);
    // curl's callbacks for the head's lines and the body's bytes.
    static size_t onHeadLine(char *data, size_t size, size_t count, void *run);
    static size_t onBody(char *data, size_t size, size_t count, void *run);
    // The run's request is done (curl's outcome, or our abort): a redirect
    // goes on to its target, anything else ends the run.
    void requestDone(const std::shared_ptr<Run> &run, int curlCode);
    bool followRedirect(const std::shared_ptr<Run> &run);
    void finish(const std::shared_ptr<Run> &run);
    Curl &curl();
    // curl is done with `easy`, a request of this transfer.
    void requestEnded(void *easy, int curlCode);
    // The run's curl request, asked with what is remembered for its URL.
    bool prepare(Run &run);
    void armBounds(Run &run);
    void remember(const QUrl &url, const Run &run, const TransferResult &result);
    std::function<void()> timeOut(Run &run);
    void wake(const std::shared_ptr<Run> &run);
    static TransferResult resultOf(const Run &run);

    Clock &m_clock;
    std::shared_ptr<Curl> m_curl;                // taken with the first request
    void *m_spareEasy = nullptr;                 // a curl handle done with, for the next run
    std::shared_ptr<Run> m_run;                  // the transfer in progress
    std::vector<std::shared_ptr<Run>> m_unwoken; // runs whose caller is not resumed yet
    Limits m_limits;
    Limits m_pictureLimits = defaultPictureLimits();
    Millis m_pictureBudget{8000};
    std::optional<Millis> m_picturesSince; // start of the current run of pictures
    // Most recently used last; bounded in bytes (kRememberBytes).
    std::vector<std::pair<QUrl, Remembered>> m_remembered;
    bool m_destroying = false;       // callers resumed by the destructor start nothing new
    const Run *m_starting = nullptr; // the run fetch() is handing to curl
};

} // namespace amb
