#pragma once
// The HTTP transfer the routines talk to: one transfer at a time, awaited,
// its outcome handed back as one value.
#include "base/text_decoding.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <stop_token>

namespace amb {

struct TransferResult {
    int status = 0;         // HTTP status of the response; 0 when none arrived
    QString info;           // what happened, readable: "HTTP 404 Not Found", "Timed out"
    QByteArray body;        // the body of a complete response, error statuses included
    bool succeeded = false; // a 2xx status with the whole body
    bool stopped = false;   // cancelled, closed or superseded: nobody waits for it
    // The server answered 304 to a conditional request: status, info and
    // body are those of the remembered 200 answer, so the result reads as
    // that answer did. Whoever keeps a history of answers may skip it.
    bool notModified = false;
    // The answer's validators, as the server sent them (may be empty).
    QByteArray etag;
    QByteArray lastModified;

    // The body as text: UTF-8 when it is valid UTF-8, else Windows-1252.
    QString text() const { return decodeFeedText(body); }
};

class Transfer
{
public:
    virtual ~Transfer() = default;
    // GET the URL. A failed transfer (no connection, time-out, body too
    // large, cut short) has an empty body; `stop` ends it at once, stopped.
    virtual QCoro::Task<TransferResult> get(QUrl url, std::stop_token stop = {}) = 0;
    // GET a picture: decoration, so a transfer may bound it more tightly
    // than the feed.
    virtual QCoro::Task<TransferResult> getPicture(QUrl url, std::stop_token stop = {})
    {
        return get(std::move(url), stop);
    }
    // The next GET of the URL asks unconditionally: whatever answer was
    // remembered for it is forgotten.
    virtual void forget(const QUrl &url) { Q_UNUSED(url) }
    // The answer of an earlier run (a picture's local copy and the
    // validators kept beside it): the next GET of the URL asks with them,
    // and a 304 hands back `body`.
    virtual void rememberAnswer(const QUrl &url, const QByteArray &etag,
                                const QByteArray &lastModified, const QByteArray &body)
    {
        Q_UNUSED(url)
        Q_UNUSED(etag)
        Q_UNUSED(lastModified)
        Q_UNUSED(body)
    }
    virtual bool stillExecuting() const = 0;
    virtual void cancel() = 0;
    // "CLOSE" closes the connection; other commands are ignored.
    virtual void execute(const QString &command) = 0;
};

} // namespace amb
