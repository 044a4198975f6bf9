#include "base/number_rule.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace amb {

namespace {
// The blanks of the number rule, for leading and trailing alike.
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

// The value of a numeric prefix (sign, digits, at most one point), read
// without locale and without allocating. Digits past the buffer lie far
// below the precision of a double and are left out.
double prefixValue(QStringView number)
{
    bool negative = false;
    if (number.front() == u'+' || number.front() == u'-') {
        negative = number.front() == u'-';
        number = number.sliced(1);
    }
    while (number.size() > 1 && number[0] == u'0' && number[1] != u'.')
        number = number.sliced(1);
    const qsizetype integerDigits = [&] {
        const qsizetype point = number.indexOf(u'.');
        return point < 0 ? number.size() : point;
    }();
    constexpr qsizetype kBuffer = 800; // more than a double's longest exact decimal
    const double infinity = std::numeric_limits<double>::infinity();
    if (integerDigits > 310) // beyond the largest double
        return negative ? -infinity : infinity;
    char ascii[kBuffer];
    const qsizetype n = std::min(number.size(), kBuffer);
    for (qsizetype i = 0; i < n; ++i)
        ascii[i] = char(number[i].unicode());
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii, ascii + n, value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range)
        value = integerDigits > 1 || (integerDigits == 1 && number[0] != u'0') ? infinity : 0.0;
    return negative ? -value : value;
}
} // namespace

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const qsizetype n = numericPrefix(text, i);
    return n == 0 ? 0.0 : prefixValue(text.sliced(i, n));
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
    qsizetype from = 0;
    while (from < text.size() && isBlank(text[from]))
        ++from;
    qsizetype to = text.size();
    while (to > from && isBlank(text[to - 1]))
        --to;
    const qsizetype n = numericPrefix(text, from);
    return n > 0 && from + n == to;
}

} // namespace amb
