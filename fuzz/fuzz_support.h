#pragma once
// What every fuzz target shares: one Qt application for the whole run and
// the input as the 8-bit text the readers get.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace amb::fuzz {

// The application the target runs in, made on the first input.
QCoreApplication &application();

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString latin1(const uint8_t *data, size_t size)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut in two at the first "\n====\n" (the second part empty
// without one).
inline std::pair<QByteArray, QByteArray> halves(const QByteArray &input)
{
    static const QByteArray separator("\n====\n");
    const qsizetype at = input.indexOf(separator);
    if (at < 0)
        return {input, QByteArray()};
    return {input.left(at), input.mid(at + separator.size())};
}

// A folder of its own for targets that read files; it lives for the run.
QString scratchFolder();

} // namespace amb::fuzz
