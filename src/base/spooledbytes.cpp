#include "spooledbytes.h"

#include "kalidorerror.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Bytes held before they go to the file, and the piece read back at a time.
constexpr qsizetype bufferSize = 1 << 20;

} // namespace

SpooledBytes::SpooledBytes(QString folder)
    : m_folder(std::move(folder))
{
}

void SpooledBytes::append(QByteArrayView bytes)
{
    // Many bytes at once go to the file as they are, not through the buffer.
    if (!m_fileRefused && bytes.size() >= bufferSize && spill(m_buffer) && spill(bytes))
        return;
    m_buffer.append(bytes);
    if (!m_fileRefused && m_buffer.size() >= bufferSize)
        spill(m_buffer);
}

// False, with the bytes not taken, when they cannot be written to the file.
bool SpooledBytes::spill(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    try {
        if (!m_file)
            m_file = std::make_unique<OpenFile>(OpenFile::createUnnamed(m_folder));
        m_file->writeAt(m_spilled, bytes);
    } catch (const KalidorError &) {
        // Bytes that a full disk cut short are written again, from memory, if ever.
        m_fileRefused = true;
        return false;
    }
    m_spilled += bytes.size();
    // The buffer is kept for the next bytes: one freed and made again costs its pages afresh.
    if (bytes.data() == m_buffer.constData())
        m_buffer.truncate(0);
    return true;
}

void SpooledBytes::clear()
{
    m_spilled = 0;
    m_buffer.clear();
}

void SpooledBytes::read(qint64 offset, char *data, qint64 size) const
{
    Q_ASSERT(offset >= 0 && offset + size <= this->size());
    if (offset < m_spilled) {
        const qint64 fromFile = std::min(size, m_spilled - offset);
        for (qint64 done = 0; done < fromFile;) {
            const qint64 got = m_file->readAt(offset + done, data + done, fromFile - done);
            if (got == 0)
                throw KalidorError(QStringLiteral("a scratch file ended early"));
            done += got;
        }
        offset += fromFile;
        data += fromFile;
        size -= fromFile;
    }
    if (size > 0)
        std::memcpy(data, m_buffer.constData() + (offset - m_spilled), size_t(size));
}

void SpooledBytes::forEachPiece(const std::function<void(QByteArrayView)> &put) const
{
    if (m_spilled > 0) {
        QByteArray piece(std::min<qint64>(bufferSize, m_spilled), Qt::Uninitialized);
        for (qint64 offset = 0; offset < m_spilled; offset += piece.size()) {
            const qint64 size = std::min<qint64>(piece.size(), m_spilled - offset);
            read(offset, piece.data(), size);
            put(QByteArrayView(piece.constData(), size));
        }
    }
    if (!m_buffer.isEmpty())
        put(m_buffer);
}
