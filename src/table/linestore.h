#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Lines as a view or a save takes them, held as compactly as they allow. Lines given whole
// (setLines) are shared with whoever gave them; lines appended one at a time are copied into
// one buffer with their offsets, a byte per character when every character of the line is
// U+00FF or below, otherwise as UTF-16 code units, so that every line reads back exactly as
// it was appended (an unpaired surrogate included). Copies share what they hold.
class LineStore {
public:
    LineStore() = default;
    // The lines of `lines`, shared.
    explicit LineStore(const QStringList &lines) : m_given(lines) { }

    qsizetype size() const { return m_given.size() + m_starts.size(); }
    bool isEmpty() const { return size() == 0; }
    QString at(qsizetype line) const;
    QString last() const { return at(size() - 1); }
    // The number of UTF-16 code units of `line`, without making it.
    qsizetype lengthOf(qsizetype line) const;

    void append(QStringView line);
    // Every line, as a list; costs a QString each.
    QStringList toStringList() const;

private:
    // Set in a start when its line is held as UTF-16 code units, not a byte per character.
    static constexpr quint64 wideLine = quint64(1) << 63;
    qsizetype startOf(qsizetype index) const { return qsizetype(m_starts[index] & ~wideLine); }
    // The bytes of appended line `index` run from its start up to the next line's start.
    qsizetype endOf(qsizetype index) const;

    QStringList m_given;
    QByteArray m_bytes;
    QList<quint64> m_starts;
};
