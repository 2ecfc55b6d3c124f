#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// Numbers in spooled bytes take 7 bits a byte, the high bit set on all but the last, so that
// an entry of short texts takes few bytes more than its texts.
namespace SpoolNumbers {

// The most bytes a number takes.
constexpr qsizetype room = 10;

// Writes `number` at `out`, which has room for it; returns where it ends.
inline char *write(char *out, quint64 number)
{
    while (number >= 0x80) {
        *out++ = char(number | 0x80);
        number >>= 7;
    }
    *out++ = char(number);
    return out;
}

inline void append(QByteArray &out, quint64 number)
{
    char bytes[room];
    out.append(bytes, write(bytes, number) - bytes);
}

// The number at `at`, moving `at` past it; nothing, and `at` anywhere, when the bytes end
// first.
inline std::optional<quint64> take(const char *&at, const char *end)
{
    quint64 number = 0;
    for (int shift = 0; at < end && shift < 64; shift += 7) {
        const auto byte = quint8(*at++);
        number |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return number;
    }
    return std::nullopt;
}

} // namespace SpoolNumbers
