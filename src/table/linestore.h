#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Lines as a table, a view or a save holds them, as compactly as they allow. Lines given whole
// (a list) are shared with whoever gave them; lines appended one at a time are copied into one
// buffer with their offsets, a byte per character when every character of the line is U+00FF
// or below, otherwise as UTF-16 code units, so that every line reads back exactly as it was
// appended (an unpaired surrogate included). Copies share what they hold. A line is made
// afresh each time it is asked for.
class LineStore {
public:
    LineStore() = default;
    // The lines of `lines`, shared: a list of lines is a store of them.
    LineStore(const QStringList &lines)
        : m_given(lines)
    {
    }
    LineStore(std::initializer_list<QString> lines)
        : m_given(lines)
    {
    }

    qsizetype size() const { return m_given.size() + m_starts.size(); }
    bool isEmpty() const { return size() == 0; }
    QString at(qsizetype line) const;
    QString operator[](qsizetype line) const { return at(line); }
    QString first() const { return at(0); }
    QString last() const { return at(size() - 1); }
    // The number of UTF-16 code units of `line`, without making it.
    qsizetype lengthOf(qsizetype line) const;

    void append(QStringView line);
    // Room for about `lines` lines more.
    void reserve(qsizetype lines) { m_starts.reserve(m_starts.size() + lines); }
    void clear() { *this = LineStore(); }
    // Every line, as a list; costs a QString each.
    QStringList toStringList() const;
    operator QStringList() const { return toStringList(); }

    // Line by line.
    friend bool operator==(const LineStore &a, const LineStore &b);
    friend bool operator==(const LineStore &a, const QStringList &b) { return a == LineStore(b); }
    friend bool operator==(const QStringList &a, const LineStore &b) { return LineStore(a) == b; }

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
