/*
 * Answers requests with deliberate faults, picked by path from a list of rules. setFault and
 * setRewrite append rules, and answer() asks faultFor for the newest one that matches; with no
 * match the base class answers. Faults that need no real content return straight from the switch,
 * even for a path without a resource, while the rest take the normal file answer and alter it.
 * Heads without end come from side servers, reached by a redirect.
 */
#include "support/faulty_webcast_server.h"

#include "demo/pictures.h"
#include "support/huge_head_server.h"

#include <QUrl>

#include <zlib.h>

namespace amb::test {

namespace {

QByteArray gzipped(const QByteArray &bytes)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    // deflateBound gives the worst-case size for this stream, so a single deflate call with
    // Z_FINISH can take all the input. The array is cut to the real length afterwards.
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// 64 gzip members of 1 MiB of zeros each, one after the other (a valid
// gzip stream): about 64 KB.
const QByteArray &gzipBomb()
{
    static const QByteArray bomb = gzipped(QByteArray(1024 * 1024, '\0')).repeated(64);
    return bomb;
}

// A fixed pseudo-random run: every byte value, NULs and CRs included.
QByteArray garbage()
{
    QByteArray bytes(4096, Qt::Uninitialized);
    // The xorshift state must not start at zero, or it would stay zero. The fixed seed gives the
    // same bytes on each call.
    quint32 x = 2463534242u;
    for (char &b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = char(x & 0xFF);
    }
    return bytes;
}

} // namespace

FaultyWebcastServer::~FaultyWebcastServer() = default;

void FaultyWebcastServer::setFault(const QString &pathPattern, Fault fault,
                                   std::chrono::milliseconds duration)
{
    // The old rule is dropped and a new one appended, so setting a pattern again also makes it the
    // newest. Fault::None removes just the rule with this exact pattern text; a wildcard rule
    // covering the same path stays in force.
    m_faults.removeIf([&](const FaultRule &rule) { return rule.pattern == pathPattern; });
    if (fault == Fault::None)
        return;
    // "*" stands for any run of characters within one path segment.
    m_faults.append(
        FaultRule{pathPattern,
                  QRegularExpression(QRegularExpression::wildcardToRegularExpression(pathPattern)),
                  fault,
                  duration,
                  {}});
}

void FaultyWebcastServer::setRewrite(const QString &pathPattern,
                                     std::function<QByteArray(const QByteArray &)> rewrite)
{
    setFault(pathPattern, Fault::Rewrite);
    // setFault has just appended the rule, so it is the last one.
    m_faults.last().rewrite = std::move(rewrite);
}

void FaultyWebcastServer::clearFaults()
{
    m_faults.clear();
}

// Searches from the back, where the newest rule is. The pointer leads into m_faults and holds only
// until that list changes.
const FaultyWebcastServer::FaultRule *FaultyWebcastServer::faultFor(const QString &path) const
{
    for (auto rule = m_faults.crbegin(); rule != m_faults.crend(); ++rule) {
        if (rule->pattern == path || rule->matcher.match(path).hasMatch())
            return &*rule;
    }
    return nullptr;
}

HttpResponse FaultyWebcastServer::answer(const HttpRequest &request,
                                         const std::optional<Resource> &resource)
{
    const QString &path = request.path;
    const FaultRule *rule = faultFor(path);
    const Fault fault = rule ? rule->fault : Fault::None;
    const QByteArray type = resource ? resource->contentType : kTextType;

    HttpResponse response;
    switch (fault) {
    case Fault::None:
        return WebcastServer::answer(request, resource);
    case Fault::Missing:
        return htmlPage(404, path);
    case Fault::ServerError:
        return htmlPage(500, path);
    case Fault::EmptyBody:
        response.addHeader("Content-Type", type);
        return response;
    case Fault::NotAPicture:
        response.addHeader("Content-Type", kBmpType);
        response.body = QByteArrayLiteral("This is not a picture.\r\n");
        return response;
    case Fault::HugePicture:
        response.addHeader("Content-Type", kBmpType);
        response.body = pictures::bmpHeaderOnly(30000, 30000);
        return response;
    case Fault::GzipBomb:
        response.addHeader("Content-Type", type);
        response.addHeader("Content-Encoding", "gzip");
        response.body = gzipBomb();
        return response;
    case Fault::BadGzip:
        response.addHeader("Content-Type", type);
        response.addHeader("Content-Encoding", "gzip");
        // The two gzip magic bytes are right, but a space (0x20) follows where the method byte 8
        // (deflate) belongs, so decoding stops in the header.
        response.body = QByteArrayLiteral("\x1f\x8b This is no gzip stream.\r\n");
        return response;
    case Fault::ChunkedFlood:
        response.addHeader("Content-Type", type);
        // The qint64 makes the whole product 64-bit: 4294967296 does not fit a 32-bit int.
        response.floodBytes = qint64(4) * 1024 * 1024 * 1024;
        return response;
    case Fault::HugeHeaders:
    case Fault::DrippingHead: {
        // The reference lets the code below fill whichever member the fault uses. Each side server
        // is built once, owned by this object, and keeps the drip interval of its first use.
        HugeHeadServer *&side = fault == Fault::HugeHeaders ? m_hugeHead : m_drippingHead;
        if (!side)
            side = fault == Fault::HugeHeaders ? new HugeHeadServer(this)
                                               : new HugeHeadServer(clock(), rule->duration, this);
        if (!side->listen())
            return htmlPage(500, path);
        response.status = 307;
        // Slashes stay unencoded, so the redirected path keeps its segments.
        response.addHeader("Location", "http://127.0.0.1:" + QByteArray::number(side->port()) + '/'
                                           + QUrl::toPercentEncoding(path, "/"));
        return response;
    }
    case Fault::Garbage:
        response.addHeader("Content-Type", type);
        response.body = garbage();
        return response;
    case Fault::NoLineBreak:
        response.addHeader("Content-Type", type);
        response.body = QByteArray(4 * 1024 * 1024, 'x');
        return response;
    case Fault::NotModified:
    case Fault::Gzipped:
    case Fault::Rewrite:
    case Fault::Stall:
    case Fault::Drip:
    case Fault::CutShort:
        break;
    }

    // The normal answer, altered on its way out.
    if (!resource)
        return htmlPage(404, path);
    if (fault == Fault::NotModified) {
        response = fileAnswer(request, *resource, false);
        // The first, unconditional request still gets the full body. Once the client sends a
        // validator, the answer is 304 whether or not it matches.
        if (!request.header("if-none-match").isEmpty()
            || !request.header("if-modified-since").isEmpty()) {
            response.status = 304;
            response.body.clear();
        }
        return response;
    }
    if (fault == Fault::Gzipped) {
        response = fileAnswer(request, *resource);
        // Conditional requests still work here, and a 304 has no body to encode.
        if (response.status != 304) {
            response.addHeader("Content-Encoding", "gzip");
            response.body = gzipped(resource->body);
        }
        return response;
    }
    // A rewritten answer is another text: it gets its own validator. A
    // broken answer is never a 304.
    Resource served = *resource;
    if (fault == Fault::Rewrite && rule->rewrite) {
        served.body = rule->rewrite(resource->body);
        served.tag.clear();
    }
    response = fileAnswer(request, served, false);
    // These faults only mark the response; its status, headers and body stay those of the file
    // answer.
    if (fault == Fault::Stall)
        response.stall = rule->duration;
    else if (fault == Fault::Drip)
        response.dripInterval = rule->duration;
    else if (fault == Fault::CutShort)
        response.cutShort = true;
    return response;
}

} // namespace amb::test
