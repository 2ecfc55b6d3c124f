/*
 * Parses an Adobe Swatch Exchange 1.0 file block by block: a 12-byte header, then blocks that each
 * have a 6-byte type-and-length header followed by a body. Each body is read whole into a
 * BodyCursor, whose field reads throw bare reasons; the fail lambda in readAseSwatches turns each
 * reason into one error naming the file, the offset and the swatch. Colour entries become
 * AseSwatch values handed to the caller in file order. Group starts are checked and dropped, and
 * group ends must be empty. The models table both decodes a model's four-byte spelling and gives
 * the names used in messages.
 */
#include "aseswatches.h"

#include "base/inputfile.h"
#include "base/kalidorerror.h"
#include "bodycursor.h"

#include <cmath>
#include <cstdint>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 headerSize = 12; // "ASEF", version 1.0, the block count
constexpr qint64 blockHeaderSize = 6; // a block's type and length
constexpr std::uint16_t colourEntry = 0x0001;
constexpr std::uint16_t groupStart = 0xC001;
constexpr std::uint16_t groupEnd = 0xC002;
// A name's length, in UTF-16 units with its NUL, is a 16-bit number.
constexpr qint64 longestName = 2 + 2 * 0xFFFF;
// A name, a model, at most four values and the colour kind.
constexpr qint64 longestColourEntry = longestName + 4 + 4 * 4 + 2;

struct Model {
    AseModel model;
    QByteArrayView spelling;
    int values;
};
// Each spelling is four bytes, padded with a space where the name is shorter; aseModelName trims
// the padding off.
constexpr Model models[] = {
    { AseModel::Lab, "LAB ", 3 },
    { AseModel::Rgb, "RGB ", 3 },
    { AseModel::Cmyk, "CMYK", 4 },
    { AseModel::Gray, "Gray", 1 },
};

// A name: its length in UTF-16 units with the closing NUL, then the units, big-endian.
QString readName(BodyCursor &body)
{
    const std::uint16_t units = body.u16(u"its name's length"_s);
    // A zero length leaves no room for the NUL, and it would make units - 1 below negative.
    if (units == 0)
        throw KalidorError(u"its name has no closing NUL (its length is 0)"_s);
    // Widening to qsizetype keeps 65535 * 2 from overflowing; the cursor throws if the body is
    // shorter than this.
    const QByteArrayView bytes = body.bytes(qsizetype(units) * 2, u"its name"_s);
    // Each unit is two bytes, high byte first: the bytes 0x00 0x41 give u'A'.
    const auto unit = [&](qsizetype i) {
        return char16_t(std::uint8_t(bytes[2 * i]) << 8 | std::uint8_t(bytes[2 * i + 1]));
    };
    if (unit(units - 1) != 0)
        throw KalidorError(u"its name has no closing NUL"_s);
    // The string is sized for the units before the NUL, so a name whose length is 1 is empty.
    QString name(units - 1, Qt::Uninitialized);
    for (qsizetype i = 0; i + 1 < units; ++i) {
        if (unit(i) == 0)
            throw KalidorError(u"its name holds a NUL before its end"_s);
        name[i] = QChar(unit(i));
    }
    return name;
}

// A block must be used up exactly; bytes left over mean its length and its content disagree.
void checkNothingAfter(const BodyCursor &body, const QString &last)
{
    if (body.left() != 0)
        throw KalidorError(u"its block holds %1 bytes after %2"_s.arg(body.left()).arg(last));
}

AseSwatch readColourEntry(BodyCursor &body, int number)
{
    AseSwatch swatch;
    swatch.number = number;
    swatch.name = readName(body);
    const QByteArrayView spelling = body.bytes(4, u"its colour model"_s);
    // The loop has no break, but the spellings are distinct, so at most one of them matches.
    const Model *model = nullptr;
    for (const Model &known : models) {
        if (known.spelling == spelling)
            model = &known;
    }
    if (!model) {
        throw KalidorError(u"its colour model (bytes %1) is none of LAB, RGB, CMYK, Gray"_s.arg(
            QString::fromLatin1(spelling.toByteArray().toHex(' '))));
    }
    swatch.model = model->model;
    const QString modelName = aseModelName(model->model);
    for (int i = 0; i < model->values; ++i) {
        // The model gives how many floats are read; the entries of values past that count stay 0.
        const float value = body.f32(u"its %1 values"_s.arg(modelName));
        if (!std::isfinite(value))
            throw KalidorError(
                u"its %1 value %2 is %3, not a finite number"_s.arg(modelName).arg(i + 1).arg(
                    value));
        swatch.values[std::size_t(i)] = value;
    }
    const std::uint16_t kind = body.u16(u"its colour kind"_s);
    // The kind is checked to be 0, 1 or 2 but is not kept in the swatch.
    if (kind > 2)
        throw KalidorError(
            u"its colour kind %1 is none of 0 (global), 1 (spot), 2 (process)"_s.arg(kind));
    checkNothingAfter(body, u"its colour kind"_s);
    return swatch;
}

// Reads `size` bytes at `offset`, which the caller has checked against the file's size.
QByteArray bytesAt(const InputFile &file, qint64 offset, qint64 size)
{
    // size is either fixed or at most a block's longest length, so the buffer stays bounded
    // whatever lengths the file states.
    QByteArray bytes(size, Qt::Uninitialized);
    if (file.readAt(offset, bytes.data(), size) != size)
        throw KalidorError(u"it cannot be read to its end"_s);
    return bytes;
}

} // namespace

// Searches the same table the parser decodes with, and returns an empty string for a model that is
// not in it.
QString aseModelName(AseModel model)
{
    for (const Model &known : models) {
        if (known.model == model)
            return QString::fromLatin1(known.spelling).trimmed();
    }
    return {};
}

int readAseSwatches(const InputFile &file, const std::function<void(const AseSwatch &)> &take,
    const std::atomic<bool> &stopRequested)
{
    const qint64 size = file.size();
    int swatches = 0;
    qint64 offset = 0;
    // This is true only while a colour entry's block is handled, so fail can tell a fault inside a
    // swatch from one between swatches.
    bool inColourEntry = false;
    // Where a fault is: the block's offset and the swatch read or last read.
    const auto fail = [&](const QString &what) {
        // swatches counts the entries already taken, so a fault in the third entry is placed at
        // "swatch 3".
        const QString swatch = inColourEntry ? u"swatch %1"_s.arg(swatches + 1)
            : swatches == 0                  ? u"before the first swatch"_s
                                             : u"after swatch %1"_s.arg(swatches);
        return KalidorError::at(file.path(),
            u"byte %1, %2: %3; the file is damaged or not Adobe Swatch Exchange 1.0: export "
            "the swatches again"_s.arg(offset)
                .arg(swatch, what));
    };

    if (size < headerSize)
        throw fail(u"it ends inside its %1-byte header"_s.arg(headerSize));
    // The header is the 4-byte mark, two 16-bit version numbers and a 32-bit block count, all
    // big-endian.
    BodyCursor header(bytesAt(file, 0, headerSize));
    if (header.bytes(4, u"its mark"_s) != "ASEF")
        throw fail(u"it does not start with \"ASEF\""_s);
    const std::uint16_t major = header.u16(u"its version"_s);
    const std::uint16_t minor = header.u16(u"its version"_s);
    if (major != 1 || minor != 0)
        throw fail(u"it is version %1.%2, and only 1.0 is read"_s.arg(major).arg(minor));
    const std::uint32_t count = header.u32(u"its block count"_s);

    std::uint32_t blocks = 0;
    // The loop runs to the file's end rather than to the count, so both a file with too many
    // blocks and one with too few are caught.
    for (offset = headerSize; offset < size; ++blocks) {
        // The stop is checked before each block, so a stop returns only swatches already handed on
        // and never a half-read one.
        if (stopRequested)
            return swatches;
        if (blocks == count)
            throw fail(u"the file goes on past the %1 block(s) its header counts"_s.arg(count));
        if (size - offset < blockHeaderSize)
            throw fail(u"it ends inside a block's type and length"_s);
        BodyCursor blockHeader(bytesAt(file, offset, blockHeaderSize));
        const std::uint16_t type = blockHeader.u16(u"its type"_s);
        const std::uint32_t length = blockHeader.u32(u"its length"_s);
        inColourEntry = type == colourEntry;
        // The check is written as size - offset - 6 so that the 32-bit length is never added to
        // offset; the check above keeps that difference from being negative.
        if (length > size - offset - blockHeaderSize)
            throw fail(
                u"its length %1 runs past the end of the file (%2 bytes)"_s.arg(length).arg(size));
        // This gives a known type's longest body, or -1 for an unknown type. A group end has 0, so
        // any body it holds is refused.
        const qint64 longest = type == colourEntry ? longestColourEntry
            : type == groupStart                   ? longestName
            : type == groupEnd                     ? 0
                                                   : -1;
        if (longest < 0)
            throw fail(
                u"its type 0x%1 is none of 0x0001 (colour), 0xC001 (group start), 0xC002 "
                "(group end)"_s.arg(QString::number(type, 16).toUpper().rightJustified(4, u'0')));
        // This bounds what bytesAt allocates for a body to at most 131094 bytes.
        if (length > longest)
            throw fail(
                u"its length %1 is more than such a block holds (%2 bytes at most)"_s.arg(length)
                    .arg(longest));
        std::optional<AseSwatch> swatch;
        // Reasons thrown by the cursor and the readers carry no place, so they are rethrown
        // through fail, which adds the offset and the swatch.
        try {
            BodyCursor body(bytesAt(file, offset + blockHeaderSize, length));
            if (type == colourEntry) {
                swatch = readColourEntry(body, swatches + 1);
            } else if (type == groupStart) {
                readName(body);
                checkNothingAfter(body, u"its name"_s);
            }
        } catch (const KalidorError &error) {
            throw fail(error.reason());
        }
        if (swatch) {
            // take runs outside the try, so an error it throws passes through without being
            // rewritten by fail.
            take(*swatch);
            ++swatches;
        }
        // Cleared here so that a fault after the last block, such as a short block count, is
        // placed after the last swatch.
        inColourEntry = false;
        offset += blockHeaderSize + length;
    }
    // For example, a header counting 5 blocks in a file that holds 4 ends the loop with blocks at
    // 4, and the file is refused here.
    if (blocks != count)
        throw fail(
            u"the file ends after %1 of the %2 blocks its header counts"_s.arg(blocks).arg(count));
    return swatches;
}
