/*
 * Tries strict UTF-8 first and falls back to Windows-1252, which cannot fail because each byte
 * maps to one character. The control-character filter stands apart; neither decoder applies it.
 */
#include "base/text_decoding.h"

#include <QStringDecoder>

namespace amb {

namespace {

// 0x80-0x9F of Windows-1252.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes) {
        // A plain char may be signed, and 0x80 and up would then be negative and miss the table.
        // Byte 0x93 reads kHigh[19], which is 0x201C.
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : char16_t(b);
    }
    return text;
}

QString decodeFeedText(QByteArrayView bytes)
{
    // Plain ASCII is valid UTF-8 and reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Being stateless, the decoder also counts a sequence cut off at the end as an error.
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QString withoutControlCharacters(const QString &text)
{
    QString out = text;
    out.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return out;
}

} // namespace amb
