#include "namefirstlines.h"

#include "base/spoolnumbers.h"

#include <QHashFunctions>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <new>

// A name is kept as its line, its key's length, and its key: the name's characters as bytes
// when they are all ASCII (as most names are), else a 0xFF byte and its UTF-16 code units, so
// that two names have the same key only when they are the same (see SpoolNumbers for the
// numbers).

namespace {

constexpr int hashBits = 28;
// Keys longer than this many bytes are let go after each lookup.
constexpr qsizetype longKey = 1 << 16;
constexpr int offsetBits = 64 - hashBits;
constexpr quint64 offsetMask = (quint64(1) << offsetBits) - 1;
void makeKey(QStringView name, QByteArray &key)
{
    key.truncate(0);
    const bool ascii
        = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        key.resize(name.size());
        for (qsizetype i = 0; i < name.size(); ++i)
            key[i] = char(name[i].unicode());
        return;
    }
    key.resize(1 + name.size() * qsizetype(sizeof(char16_t)));
    key[0] = char(0xFF);
    std::memcpy(key.data() + 1, name.utf16(), size_t(name.size()) * sizeof(char16_t));
}

} // namespace

NameFirstLines::NameFirstLines(const QString &scratchFolder)
    : m_spool(scratchFolder)
{
    growTo(16);
}

void NameFirstLines::reserve(qsizetype names)
{
    qsizetype slotCount = qsizetype(m_slots.size());
    while ((m_names + names) * 4 > slotCount * 3)
        slotCount *= 2;
    if (slotCount > qsizetype(m_slots.size()))
        growTo(slotCount);
}

std::optional<qint64> NameFirstLines::firstLineOf(QStringView name, qint64 line)
{
    makeKey(name, m_key);
    // A long name is not held once it is spooled.
    const auto letGoOfALongKey = qScopeGuard([this] {
        if (m_key.size() > longKey) {
            m_key = QByteArray();
            m_kept = QByteArray();
        }
    });
    const quint64 bits
        = quint64(qHash(QByteArrayView(m_key), QHashSeed::globalSeed())) >> offsetBits;
    const quint64 mask = m_slots.size() - 1;
    quint64 at = bits >> (hashBits - m_slotBits);
    for (;; at = (at + 1) & mask) {
        const quint64 slot = m_slots[at];
        if (slot == 0)
            break;
        qint64 firstLine = 0;
        if (slot >> offsetBits == bits && keptNameIs(qint64(slot & offsetMask) - 1, firstLine))
            return firstLine;
    }
    const qint64 offset = m_spool.size();
    if (quint64(offset) + 1 > offsetMask)
        throw std::bad_alloc();
    m_entry.truncate(0);
    SpoolNumbers::append(m_entry, quint64(line));
    SpoolNumbers::append(m_entry, quint64(m_key.size()));
    m_spool.append(m_entry);
    m_spool.append(m_key);
    m_slots[at] = bits << offsetBits | quint64(offset + 1);
    if (++m_names * 4 > qsizetype(m_slots.size()) * 3)
        growTo(qsizetype(m_slots.size()) * 2);
    return std::nullopt;
}

// The slot of a name follows from its hash bits alone, so the names stay in the spool.
void NameFirstLines::growTo(qsizetype slotCount)
{
    int slotBits = 0;
    while ((qsizetype(1) << slotBits) < slotCount)
        ++slotBits;
    if (slotBits > hashBits)
        throw std::bad_alloc();
    std::vector<quint64> grown(size_t(1) << slotBits, 0);
    const quint64 mask = grown.size() - 1;
    for (const quint64 slot : m_slots) {
        if (slot == 0)
            continue;
        quint64 at = (slot >> offsetBits) >> (hashBits - slotBits);
        while (grown[at] != 0)
            at = (at + 1) & mask;
        grown[at] = slot;
    }
    m_slots = std::move(grown);
    m_slotBits = slotBits;
}

bool NameFirstLines::keptNameIs(qint64 offset, qint64 &line) const
{
    const qint64 headRoom = std::min<qint64>(2 * SpoolNumbers::room, m_spool.size() - offset);
    m_kept.resize(headRoom);
    m_spool.read(offset, m_kept.data(), headRoom);
    const char *at = m_kept.constData();
    const char *end = at + headRoom;
    const std::optional<quint64> keptLine = SpoolNumbers::take(at, end);
    const std::optional<quint64> keyLength = keptLine ? SpoolNumbers::take(at, end) : std::nullopt;
    Q_ASSERT(keyLength);
    if (!keyLength || qsizetype(*keyLength) != m_key.size())
        return false;
    const qint64 keyOffset = offset + (at - m_kept.constData());
    m_kept.resize(m_key.size());
    m_spool.read(keyOffset, m_kept.data(), m_kept.size());
    if (m_kept != m_key)
        return false;
    line = qint64(*keptLine);
    return true;
}
