/*
 * Finds and checks the named-colour (ncl2) tag of an ICC profile, reading only the byte ranges it
 * needs through a caller-given reader. namedColourTag checks that the 128-byte header and tag
 * count fit, then reads the tag table and takes the first entry signed ncl2. It then checks in
 * turn that the tag lies inside the file, that its data starts with type ncl2, that it holds its
 * 84-byte head, and that the colours it counts fit. Each failure throws a KalidorError naming the
 * byte. deviceClass and declaredSize read fixed offsets without checking length, so they expect a
 * header long enough, as isProfileHeader requires.
 */
#include "icclayout.h"

#include "base/kalidorerror.h"

#include <algorithm>

namespace {

// The head of an ncl2 tag: type, reserved, vendor flag, count, device coordinates, prefix and
// suffix of 32 bytes each; then each colour: a name of 32 bytes, three PCS words and its device
// words.
constexpr qint64 tagHeadSize = 84;
// Each tag-table entry is a four-byte signature followed by a big-endian offset and a big-endian
// size.
constexpr qint64 tagEntrySize = 12;

// Reads four bytes from `at`, most significant first: 00 00 01 02 gives 258. Going through
// unsigned char keeps bytes from 0x80 up from sign-extending into the high bits.
quint32 bigEndian32(QByteArrayView bytes, qint64 at = 0)
{
    const auto byte = [&](qint64 i) { return quint32(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

QString tooShort(qint64 size, qint64 needed, const QString &what)
{
    return QStringLiteral("it ends at byte %1, inside %2 (which needs %3 bytes); the profile is "
                          "cut short: save or export it again")
        .arg(size)
        .arg(what)
        .arg(needed);
}

} // namespace

namespace IccLayout {

bool isProfileHeader(QByteArrayView header)
{
    // The length is tested first, so sliced never runs past a short view.
    return header.size() >= headerSize && header.sliced(36, 4) == "acsp";
}

QByteArray deviceClass(QByteArrayView header)
{
    return header.sliced(12, 4).toByteArray();
}

qint64 declaredSize(QByteArrayView header)
{
    return bigEndian32(header);
}

QString signatureText(QByteArrayView signature)
{
    for (char c : signature) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test, so any
        // byte outside printable ASCII turns the whole signature into hex.
        if (c < 0x20 || c > 0x7E)
            return QStringLiteral("0x") + signature.toByteArray().toHex();
    }
    return u'"' + QString::fromLatin1(signature) + u'"';
}

qint64 NamedColourTag::colourOffset(qint64 index) const
{
    // With 3 device coordinates a colour takes 38 + 6 = 44 bytes, so colour 2 starts 84 + 88 = 172
    // bytes past the tag's offset.
    return offset + tagHeadSize + index * colourSize();
}

NamedColourTag namedColourTag(qint64 fileSize, const ProfileBytes &bytesAt)
{
    const qint64 size = fileSize;
    if (size < headerSize + 4)
        throw KalidorError(
            tooShort(size, headerSize + 4, QStringLiteral("its header and tag count")));
    // The count is an unsigned 32-bit value, so tags * 12 stays well inside qint64.
    const qint64 tags = bigEndian32(bytesAt(headerSize, 4));
    const qint64 tableEnd = headerSize + 4 + tags * tagEntrySize;
    if (tableEnd > size)
        throw KalidorError(tooShort(size, tableEnd, QStringLiteral("its tag table")));

    const QByteArray table = bytesAt(headerSize + 4, tableEnd - headerSize - 4);
    // Only the first ncl2 entry is used; any later one is never looked at.
    for (qint64 entry = 0; entry < table.size(); entry += tagEntrySize) {
        if (table.sliced(entry, 4) != "ncl2")
            continue;
        NamedColourTag tag;
        tag.tableEnd = tableEnd;
        tag.offset = bigEndian32(table, entry + 4);
        tag.size = bigEndian32(table, entry + 8);
        if (tag.offset + tag.size > size)
            throw KalidorError(QStringLiteral("its named-colour tag (ncl2) at byte %1, %2 bytes "
                                              "long, reaches past the end of the file at byte %3; "
                                              "the profile is cut short or broken: export it again")
                                   .arg(tag.offset)
                                   .arg(tag.size)
                                   .arg(size));
        // The tag's size is not yet known to be 4 or more, so reading at most what remains of the
        // file keeps the read inside it. A shorter result then fails the type test.
        const QByteArray type = bytesAt(tag.offset, std::min<qint64>(4, size - tag.offset));
        if (type != "ncl2")
            throw KalidorError(QStringLiteral("its named-colour tag (ncl2) at byte %1 is of the "
                                              "type %2, not ncl2; export the profile again")
                                   .arg(tag.offset)
                                   .arg(signatureText(type)));
        if (tag.size < tagHeadSize)
            throw KalidorError(QStringLiteral("its named-colour tag (ncl2) at byte %1 is %2 bytes "
                                              "long, shorter than the %3 bytes of its own head; "
                                              "export the profile again")
                                   .arg(tag.offset)
                                   .arg(tag.size)
                                   .arg(tagHeadSize));
        // This read lies inside the file, since the checks above give size ≥ 84 and offset + size
        // ≤ fileSize.
        const QByteArray head = bytesAt(tag.offset, tagHeadSize);
        tag.count = bigEndian32(head, 12);
        tag.deviceCoordinates = bigEndian32(head, 16);
        // Each up to its NUL, its 32nd byte never taken, as Little CMS reads them.
        const auto upToNul = [](QByteArrayView bytes) {
            const qsizetype nul = bytes.indexOf('\0');
            return (nul < 0 ? bytes : bytes.first(nul)).toByteArray();
        };
        // The prefix takes 31 bytes from 20 and the suffix 31 from 52, so each field's last byte
        // is left out.
        tag.prefix = upToNul(head.sliced(20, 31));
        tag.suffix = upToNul(head.sliced(52, 31));
        // This works out to 84 + count * colourSize: for example, 10 colours of 3 device values
        // need 84 + 440 = 524 bytes.
        const qint64 needed = tag.colourOffset(tag.count) - tag.offset;
        if (needed > tag.size)
            throw KalidorError(QStringLiteral("its named-colour tag (ncl2) at byte %1 counts %2 "
                                              "colours of %3 device values, %4 bytes, but is %5 "
                                              "bytes long; export the profile again")
                                   .arg(tag.offset)
                                   .arg(tag.count)
                                   .arg(tag.deviceCoordinates)
                                   .arg(needed)
                                   .arg(tag.size));
        return tag;
    }
    throw KalidorError(QStringLiteral("it has no named-colour tag (ncl2), so it names no colours; "
                                      "export the named colours as an ICC named-colour profile"));
}

} // namespace IccLayout
