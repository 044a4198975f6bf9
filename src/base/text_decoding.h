#pragma once
// The feed texts are 8-bit: the scorer writes Windows-1252, some servers
// re-encode them as UTF-8. Bytes that are valid UTF-8 and hold non-ASCII
// characters are read as UTF-8, everything else as Windows-1252.
#include <QByteArrayView>
#include <QString>

namespace amb {

QString decodeFeedText(QByteArrayView bytes);

// Windows-1252 alone (0x80-0x9F are the quotes, dashes, euro sign ... of that
// code page, not Latin-1's control characters; its five unused bytes map to
// the control characters of the same value).
QString decodeWindows1252(QByteArrayView bytes);

// The text without control characters (CR, LF, TAB, DEL, ...), e.g. a pasted
// team code.
QString withoutControlCharacters(const QString &text);

} // namespace amb
