#pragma once

#include "platformfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

// Bytes written once, at the end, and read back: held in memory while they are few, and in a
// file without a name once they are many, so that a long run holds a megabyte of them or two,
// however many it makes. Where no such file can be made or written, they stay in memory, as
// they would without one: the spool never fails where memory would not.
class SpooledBytes {
public:
    // `folder`: where the scratch file is made once the bytes are many.
    explicit SpooledBytes(QString folder);

    void append(QByteArrayView bytes);
    qint64 size() const { return m_spilled + m_buffer.size(); }
    // Lets every byte go, keeping the scratch file for the next ones.
    void clear();
    // Copies the `size` bytes at `offset` into `data`. Throws KalidorError, with the platform's
    // reason, when the scratch file cannot be read back.
    void read(qint64 offset, char *data, qint64 size) const;
    // Calls `put` with every byte, a piece at a time, in order. Throws as read() does.
    void forEachPiece(const std::function<void(QByteArrayView)> &put) const;

private:
    bool spill(QByteArrayView bytes);

    QString m_folder;
    std::unique_ptr<OpenFile> m_file;
    bool m_fileRefused = false;
    qint64 m_spilled = 0; // bytes in the file, before those of the buffer
    QByteArray m_buffer;
};
