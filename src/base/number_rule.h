#pragma once
// How the feed means its numbers: every text read as a number goes through
// leadingNumber(), every number held by a routine through toInt16().
#include <QStringView>
#include <optional>

namespace amb {

// Blanks are spaces and TABs, nothing else, for both helpers below.
//
// Leading blanks skipped, then the longest decimal prefix (optional sign,
// digits, at most one decimal point); 0 when there is none. Independent of
// the locale.
double leadingNumber(QStringView text);

// Nearest integer, halves to the even one; nullopt when outside -32768..32767.
std::optional<qint16> toInt16(double value);

// leadingNumber() then toInt16(); nullopt on overflow.
inline std::optional<qint16> numberInt16(QStringView text)
{
    return toInt16(leadingNumber(text));
}

// True when the whole text (blanks around it allowed) is one decimal number.
bool isWellFormedNumber(QStringView text);

} // namespace amb
