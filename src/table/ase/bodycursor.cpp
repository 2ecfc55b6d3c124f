/*
 * Implements the cursor's reads. Each read takes its bytes through bytes, which checks them
 * against what is left and then advances the position, so every read either fits or throws.
 */
#include "bodycursor.h"

#include "base/kalidorerror.h"

#include <bit>

std::uint16_t BodyCursor::u16(const QString &what)
{
    const QByteArrayView b = bytes(2, what);
    // High byte first: the bytes 0x01 0x02 give 0x0102.
    return std::uint16_t(std::uint8_t(b[0]) << 8 | std::uint8_t(b[1]));
}

std::uint32_t BodyCursor::u32(const QString &what)
{
    const QByteArrayView b = bytes(4, what);
    return std::uint32_t(std::uint8_t(b[0])) << 24 | std::uint32_t(std::uint8_t(b[1])) << 16
        | std::uint32_t(std::uint8_t(b[2])) << 8 | std::uint32_t(std::uint8_t(b[3]));
}

float BodyCursor::f32(const QString &what)
{
    // The four bytes are read big-endian as an integer, and their bits are then reinterpreted as a
    // float.
    return std::bit_cast<float>(u32(what));
}

QByteArrayView BodyCursor::bytes(qsizetype size, const QString &what)
{
    if (size < 0 || size > left())
        throw KalidorError(QStringLiteral("its block ends inside %1").arg(what));
    const QByteArrayView taken = QByteArrayView(m_body).sliced(m_at, size);
    m_at += size;
    return taken;
}
