#include "base/number_rule.h"

#include <cmath>

namespace amb {

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Length of the longest numeric prefix starting at `from`, 0 when none.
qsizetype numericPrefix(QStringView t, qsizetype from)
{
    qsizetype i = from;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    qsizetype lastGood = from;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            ++digits;
            lastGood = i + 1;
        } else if (c == u'.' && !point) {
            point = true;
            if (digits > 0)
                lastGood = i + 1;
        } else {
            break;
        }
    }
    return digits > 0 ? lastGood - from : 0;
}
} // namespace

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const qsizetype n = numericPrefix(text, i);
    if (n == 0)
        return 0.0;
    // The prefix is plain ASCII; convert without locale.
    QByteArray ascii = text.mid(i, n).toLatin1();
    if (ascii.endsWith('.'))
        ascii.chop(1);
    return std::strtod(ascii.constData(), nullptr);
}

std::optional<qint16> toInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value); // default rounding mode: halves to even
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(r);
}

bool isWellFormedNumber(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    return numericPrefix(t, 0) == t.size();
}

} // namespace amb
