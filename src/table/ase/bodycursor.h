#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Reads the big-endian fields of one block's body in order, checking each against the body's
// end: a field that does not fit throws KalidorError "its block ends inside <what>", which the
// block reader places in the file.
class BodyCursor {
public:
    explicit BodyCursor(QByteArray body)
        : m_body(std::move(body))
    {
    }

    std::uint16_t u16(const QString &what);
    std::uint32_t u32(const QString &what);
    float f32(const QString &what);
    // The next `size` bytes.
    QByteArrayView bytes(qsizetype size, const QString &what);
    // How many bytes of the body are left unread.
    qsizetype left() const { return m_body.size() - m_at; }

private:
    QByteArray m_body;
    qsizetype m_at = 0;
};
