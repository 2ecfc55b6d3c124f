#pragma once

#include "base/spooledbytes.h"

#include <QByteArray>
#include <QStringView>

#include <optional>
#include <vector>

// The line each name was first seen on, for a million names or names of megabytes each in
// little memory: the names and their lines go to a spool (see SpooledBytes), and memory holds
// one 8-byte slot a name (an open-addressing table at most three quarters full), each with 28
// bits of its name's hash, so that a name is read back only when those bits match.
// Names are compared code unit for code unit.
class NameFirstLines {
public:
    // `scratchFolder`: where the spool's file goes once the names are many.
    explicit NameFirstLines(const QString &scratchFolder);

    // Makes room for about `names` names more, so that the table need not grow for them.
    void reserve(qsizetype names);
    // The line `name` was first seen on; when it is new, it is kept with `line`, and nothing is
    // returned. Throws std::bad_alloc beyond 200 million names or 64 GB of them, KalidorError
    // when the spool cannot be read back.
    std::optional<qint64> firstLineOf(QStringView name, qint64 line);

private:
    void growTo(qsizetype slotCount);
    // Whether the name kept at `offset` of the spool is the one in m_key; its line in `line`.
    bool keptNameIs(qint64 offset, qint64 &line) const;

    SpooledBytes m_spool;
    std::vector<quint64> m_slots; // 0, or a name's hash bits and its offset in the spool + 1
    int m_slotBits = 0;
    qsizetype m_names = 0;
    QByteArray m_key; // the name looked up last, as it is kept
    QByteArray m_entry; // a name's line and length, as they go to the spool
    mutable QByteArray m_kept; // a name read back
};
