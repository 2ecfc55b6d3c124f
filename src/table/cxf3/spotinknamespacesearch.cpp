#include "spotinknamespacesearch.h"

#include "base/inputfile.h"
#include "table/namespaceuri.h"

#include <QByteArray>

#include <algorithm>

namespace {

char folded(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

// The URI's bytes as a file in the encoding its first bytes mark would hold them, folded.
QByteArray uriBytes(const char *head, qint64 headSize)
{
    const QByteArray uri = NamespaceUri::cxf3SpotInks.toLatin1().toLower();
    const bool littleEndian = headSize >= 2 && head[0] == '\xFF' && head[1] == '\xFE';
    const bool bigEndian = headSize >= 2 && head[0] == '\xFE' && head[1] == '\xFF';
    if (!littleEndian && !bigEndian)
        return uri;
    QByteArray wide;
    for (const char c : uri) {
        wide += littleEndian ? c : '\0';
        wide += littleEndian ? '\0' : c;
    }
    return wide;
}

} // namespace

bool mentionsSpotInkNamespace(const InputFile &file, const std::atomic<bool> &stopRequested)
{
    constexpr qint64 chunkSize = 1 << 16;
    QByteArray chunk(chunkSize, '\0');
    QByteArray pattern;
    // The bytes kept from the chunk before, so that a URI across two chunks is found.
    qint64 kept = 0;
    for (qint64 offset = 0; offset < file.size() && !stopRequested;) {
        const qint64 read = file.readAt(offset, chunk.data() + kept, chunkSize - kept);
        // A file cut short meanwhile fails its read, which tells why.
        if (read <= 0)
            return false;
        if (offset == 0)
            pattern = uriBytes(chunk.constData(), read);
        const qint64 filled = kept + read;
        const char *begin = chunk.constData();
        const char *end = begin + filled;
        if (std::search(begin, end, pattern.cbegin(), pattern.cend(),
                [](char a, char b) { return folded(a) == b; })
            != end)
            return true;
        offset += read;
        kept = std::min(filled, qint64(pattern.size()) - 1);
        std::copy(end - kept, end, chunk.data());
    }
    return false;
}
