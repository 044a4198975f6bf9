#pragma once
// The built-in webcast server with fault switches: tests break single
// resources (missing, stalled, dripping, cut short, hostile bodies and
// heads). Only the tests link it; the shipped programs carry none of it.
#include "demo/http_server.h"
#include "demo/webcast_server.h"

#include <QList>
#include <QRegularExpression>
#include <chrono>
#include <functional>

namespace amb::test {

class HugeHeadServer;

class FaultyWebcastServer : public WebcastServer
{
public:
    enum class Fault {
        None,         // serve normally (clears a fault)
        Missing,      // 404 with an HTML page
        EmptyBody,    // 200 with no body
        Stall,        // the normal answer after a delay (default 1 s)
        Drip,         // the normal answer, its body one byte per interval (default 1 s)
        CutShort,     // half the body, then the connection closes
        ServerError,  // 500 with an HTML page
        NotAPicture,  // 200 with a body that is no picture
        HugePicture,  // 200 with a BMP header claiming 30000 x 30000 pixels and no pixels
        Gzipped,      // the normal answer, gzip-encoded (Content-Encoding: gzip)
        GzipBomb,     // 200, gzip-encoded: about 64 KB that expand to 64 MiB
        BadGzip,      // 200, Content-Encoding: gzip, a body that is no gzip stream
        ChunkedFlood, // 200, chunked, no Content-Length: 4 GiB of filler
        HugeHeaders,  // a redirect to a side port whose answer head grows and never ends
        DrippingHead, // as HugeHeaders, one header line per interval (default 1 s)
        Garbage,      // 200 with 4 KiB of binary bytes
        NoLineBreak,  // 200 with 4 MiB of text without a line break
        Rewrite,      // the normal answer, its body passed through a function (setRewrite)
        NotModified,  // the normal answer, but 304 to every conditional request (a stale cache)
    };

    using WebcastServer::WebcastServer;
    ~FaultyWebcastServer() override;

    // Breaks every path that matches the pattern (an exact path such as
    // "webcast/users.txt" or a wildcard such as "webcast/*.bmp"). The newest
    // matching switch wins. duration: stall length or drip interval.
    void setFault(const QString &pathPattern, Fault fault,
                  std::chrono::milliseconds duration = std::chrono::seconds(1));
    void clearFaults();
    // Serves the matching paths with their normal body passed through
    // `rewrite` (a changed marker, LF line ends, another encoding ...).
    void setRewrite(const QString &pathPattern,
                    std::function<QByteArray(const QByteArray &)> rewrite);

protected:
    HttpResponse answer(const HttpRequest &request,
                        const std::optional<Resource> &resource) override;

private:
    struct FaultRule {
        QString pattern;
        QRegularExpression matcher;
        Fault fault;
        std::chrono::milliseconds duration;
        std::function<QByteArray(const QByteArray &)> rewrite;
    };
    const FaultRule *faultFor(const QString &path) const;

    QList<FaultRule> m_faults;
    HugeHeadServer *m_hugeHead = nullptr;     // started on first use
    HugeHeadServer *m_drippingHead = nullptr; // started on first use
};

} // namespace amb::test
