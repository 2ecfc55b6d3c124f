#include "filetype.h"

#include "base/inputfile.h"
#include "base/inputfiledevice.h"
#include "base/codepage.h"
#include "base/kalidorerror.h"
#include "base/textencoding.h"
#include "colourtable.h"
#include "linereader.h"
#include "namespaceuri.h"
#include "textlines.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The header line and the root line are short, but the comparison passes over characters that
// it ignores (control characters, say), so a line holding them may be longer and still equal
// one. No line of a million UTF-16 units is such a line in any real file; the judges keep no
// more of a line than that, so that a file of one huge line costs them no more memory than
// any other.
constexpr qsizetype longestDecidingLine = qsizetype(1) << 20;

// The root start tag when the namespace declaration ends its line; a tag carrying further
// attributes on the same line is deliberately not this line.
QString cxf3RootLine()
{
    return QStringLiteral(R"(<cc:CxF xmlns:cc="%1")").arg(NamespaceUri::cxf3Core);
}

// Takes a file's lines in order and tells its type once it has seen enough of them: the
// header line anywhere decides at once; the CxF3 root line counts where it first stands.
class FileTypeDetector {
public:
    // Considers the next line; true once the type is decided whatever follows.
    bool consider(QStringView line)
    {
        if (m_comparer.equal(line, m_header)) {
            m_isTextTable = true;
            return true;
        }
        if (m_rootIndex < 0 && m_comparer.equal(line, m_root))
            m_rootIndex = m_index;
        ++m_index;
        return false;
    }

    TableKind kind() const
    {
        if (m_isTextTable)
            return TableKind::TextTable;
        return m_rootIndex >= 1 ? TableKind::Cxf3 : TableKind::NotRecognised;
    }

private:
    const LineComparer m_comparer;
    const QString m_header = ColourTable::headerLine();
    const QString m_root = cxf3RootLine();
    bool m_isTextTable = false;
    qsizetype m_index = 0;
    qsizetype m_rootIndex = -1;
};

// holdsHeaderLine for a file without a byte-order mark, in the default code page. There one byte
// is one character and byte 9 the only TAB; the header line holds TABs, and the comparison
// takes no other character for one. So only a line holding byte 9 is decoded and compared; the
// rest of the file, most of a CxF3 file, is only searched. Lines end at CR or LF (a CR LF's LF
// ends an empty line here, which holds no TAB either), and the text ends at its first NUL.
bool codePageTextHoldsHeaderLine(const InputFile &file, const std::atomic<bool> &stopRequested)
{
    constexpr qint64 chunkSize = 1 << 18;
    const LineComparer comparer;
    const QString header = ColourTable::headerLine();
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    // One buffer for the whole file, its pages touched as it fills: a buffer taken anew for each
    // chunk costs its page faults every time. It holds the start of the line not ended yet, up
    // to the longest that decides, and the next chunk.
    const auto buffer = std::make_unique_for_overwrite<char[]>(longestDecidingLine + chunkSize);
    char *const begin = buffer.get();
    qint64 kept = 0;
    // Whether the bytes kept start where their line does; not so for a line longer than any
    // that decides, whose start is dropped.
    bool lineStartKept = true;
    bool textEnded = false;
    for (qint64 offset = 0; !textEnded && !stopRequested;) {
        const qint64 read = file.readAt(offset, begin + kept, chunkSize);
        offset += read;
        const auto *nul = static_cast<const char *>(std::memchr(begin + kept, '\0', read));
        const char *const end = nul ? nul : begin + kept + read;
        textEnded = read == 0 || nul;

        for (const char *search = begin; search != end;) {
            const auto *tab = static_cast<const char *>(
                std::memchr(search, '\t', std::size_t(end - search)));
            if (!tab)
                break;
            const char *lineStart = tab;
            while (lineStart != begin && !isLineEnd(lineStart[-1]))
                --lineStart;
            const char *lineEnd = std::find_if(tab, end, isLineEnd);
            // A line that goes on in the next chunk is looked at there.
            if (lineEnd == end && !textEnded)
                break;
            if ((lineStart != begin || lineStartKept) && lineEnd - lineStart <= longestDecidingLine
                && comparer.equal(
                    DefaultCodePage::decode(QByteArrayView(lineStart, lineEnd)), header))
                return true;
            search = lineEnd;
        }
        const char *lastLineStart = end;
        while (lastLineStart != begin && !isLineEnd(lastLineStart[-1]))
            --lastLineStart;
        if (lastLineStart != begin)
            lineStartKept = true;
        kept = end - lastLineStart;
        if (kept > longestDecidingLine) {
            lineStartKept = false;
            kept = 0;
        }
        std::memmove(begin, lastLineStart, std::size_t(kept));
    }
    return false;
}

} // namespace

bool holdsHeaderLine(const InputFile &file, const std::atomic<bool> &stopRequested)
{
    try {
        char start[3] {};
        const qint64 got = file.readAt(0, start, sizeof start);
        qsizetype markLength = 0;
        if (ByteOrderMark::find(QByteArrayView(start, got), markLength)
            == TextEncoding::DefaultCodePage)
            return codePageTextHoldsHeaderLine(file, stopRequested);
    } catch (const KalidorError &error) {
        throw error.inFile(file.path());
    }
    return detectTableKindOfFile(file) == TableKind::TextTable;
}

QLatin1StringView fileTypeTag(TableKind kind)
{
    switch (kind) {
    case TableKind::TextTable:
        return FileTypeTag::textFile;
    case TableKind::Cxf3:
        return FileTypeTag::cxf3;
    case TableKind::NotRecognised:
        return FileTypeTag::error;
    }
    Q_UNREACHABLE();
}

TableKind detectTableKind(const QStringList &lines)
{
    FileTypeDetector detector;
    for (const QString &line : lines) {
        if (detector.consider(line))
            break;
    }
    return detector.kind();
}

TableKind detectTableKindOfFile(const InputFile &file)
{
    InputFileDevice device(file);
    try {
        FileTypeDetector detector;
        LineReader reader(device, longestDecidingLine);
        QString line;
        while (reader.readLine(line)) {
            if (detector.consider(line))
                break;
        }
        return detector.kind();
    } catch (const KalidorError &error) {
        throw error.inFile(file.path());
    }
}

qsizetype cxf3RootLineIndex(const InputFile &file, const std::atomic<bool> *stopRequested)
{
    InputFileDevice device(file);
    try {
        const LineComparer comparer;
        const QString root = cxf3RootLine();
        LineReader reader(device, longestDecidingLine);
        QString line;
        for (qsizetype index = 0; reader.readLine(line); ++index) {
            if (stopRequested && *stopRequested)
                return -1;
            if (comparer.equal(line, root))
                return index;
        }
        return -1;
    } catch (const KalidorError &error) {
        throw error.inFile(file.path());
    }
}

TableKind detectTableKindOfFile(const QString &path)
{
    return detectTableKindOfFile(InputFile(path));
}

QString DetectFileType(const QStringList &lines)
{
    return fileTypeTag(detectTableKind(lines));
}

QString DetectFileTypeOfFile(const QString &path)
{
    return fileTypeTag(detectTableKindOfFile(path));
}
