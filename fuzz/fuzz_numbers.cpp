// The number helpers against each other: a text that is one well-formed
// number reads, whole, as the number it spells, and the same with any
// trailing text; blanks are the same for both.
#include "base/number_rule.h"
#include "fuzz_support.h"

#include <cmath>

namespace {
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // UTF-8, so blanks beyond Latin-1 (NEL, ideographic space) come in too.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const double value = amb::leadingNumber(text);
    (void)amb::toInt16(value);
    if (!amb::isWellFormedNumber(text))
        return 0;
    QStringView core(text);
    while (!core.isEmpty() && (core.front() == u' ' || core.front() == u'\t'))
        core = core.sliced(1);
    while (!core.isEmpty() && (core.back() == u' ' || core.back() == u'\t'))
        core.chop(1);
    if (!same(amb::leadingNumber(core), value))
        __builtin_trap();
    const QString followed = core.toString() + QStringLiteral(":x");
    if (!same(amb::leadingNumber(followed), value))
        __builtin_trap();
    if (core.size() < 300) {
        bool ok = false;
        const double spelled = core.toLatin1().toDouble(&ok);
        if (ok && !same(spelled, value))
            __builtin_trap();
    }
    return 0;
}
