#pragma once
// The HTTP transfer the routines talk to: one transfer at a time, awaited.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

namespace amb {

class Transfer
{
public:
    virtual ~Transfer() = default;
    // The whole body as 8-bit text; empty on failure. An HTTP error status
    // still hands back its body.
    virtual QCoro::Task<QString> getText(QUrl url) = 0;
    virtual QCoro::Task<QByteArray> getBytes(QUrl url) = 0;
    virtual bool stillExecuting() const = 0;
    // What the last response or failure was, readable ("HTTP 404 Not Found").
    virtual QString responseInfo() const = 0;
    // The last transfer ended with a 2xx status and its whole body.
    virtual bool lastSucceeded() const = 0;
    virtual void cancel() = 0;
    // "CLOSE" closes the connection; other commands are ignored.
    virtual void execute(const QString &command) = 0;
};

} // namespace amb
