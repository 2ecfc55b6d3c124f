/*
 * Lines are numbered with the given ones first, then the appended ones, offset by the given count.
 * An appended line's bytes run from its start to the next line's start, or to the buffer's end for
 * the last line. The top bit of the start says whether those bytes are one byte per character or
 * UTF-16 code units.
 */
#include "linestore.h"

#include <algorithm>
#include <cstring>

qsizetype LineStore::endOf(qsizetype index) const
{
    return index + 1 < m_starts.size() ? startOf(index + 1) : m_bytes.size();
}

QString LineStore::at(qsizetype line) const
{
    if (line < m_given.size())
        return m_given.at(line);
    const qsizetype index = line - m_given.size();
    const qsizetype start = startOf(index);
    const char *bytes = m_bytes.constData() + start;
    const qsizetype count = endOf(index) - start;
    // One byte per character: Latin-1 gives back each code point up to U+00FF exactly.
    if (!(m_starts[index] & wideLine))
        return QString::fromLatin1(bytes, count);
    // Wide lines hold two bytes per code unit, in host order, as append copied them: 6 bytes make
    // 3 units.
    QString text(count / 2, Qt::Uninitialized);
    std::memcpy(text.data(), bytes, std::size_t(count));
    return text;
}

qsizetype LineStore::lengthOf(qsizetype line) const
{
    if (line < m_given.size())
        return m_given.at(line).size();
    const qsizetype index = line - m_given.size();
    const qsizetype count = endOf(index) - startOf(index);
    return m_starts[index] & wideLine ? count / 2 : count;
}

void LineStore::append(QStringView line)
{
    const bool wide
        = std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() > 0xFF; });
    m_starts.append(quint64(m_bytes.size()) | (wide ? wideLine : 0));
    if (wide) {
        m_bytes.append(reinterpret_cast<const char *>(line.utf16()), line.size() * 2);
        return;
    }
    const qsizetype from = m_bytes.size();
    m_bytes.resize(from + line.size());
    char *bytes = m_bytes.data() + from;
    for (const QChar c : line)
        *bytes++ = char(c.unicode());
}

QStringList LineStore::toStringList() const
{
    // With nothing appended, the given list is returned shared, with no copies made.
    if (m_starts.isEmpty())
        return m_given;
    QStringList lines = m_given;
    lines.reserve(size());
    for (qsizetype line = m_given.size(); line < size(); ++line)
        lines.append(at(line));
    return lines;
}

bool operator==(const LineStore &a, const LineStore &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype line = 0; line < a.size(); ++line) {
        if (a.lengthOf(line) != b.lengthOf(line) || a.at(line) != b.at(line))
            return false;
    }
    return true;
}
