#include "iccnamedcoloursource.h"

#include "base/inputfile.h"
#include "base/kalidorerror.h"
#include "colorimetry/chromaticadaptation.h"
#include "colorimetry/colorimetrictables.h"
#include "colorimetry/fewestdecimals.h"
#include "table/icc/icclayout.h"
#include "table/lcmserrorcapture.h"
#include "table/rowqueue.h"
#include "table/sourcereading.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>

namespace {

// Little CMS takes a profile's size as 32 bits, as the header's size field holds it.
constexpr qint64 largestProfile = std::numeric_limits<cmsUInt32Number>::max();
// The most colours and device values of a named-colour tag that Little CMS reads; a profile it
// cannot read is not read here either.
constexpr qint64 mostColours = 65536;
constexpr qint64 mostDeviceValues = cmsMAXCHANNELS;
// Colours are read this many at a time, so that a profile is never held whole.
constexpr qint64 coloursPerChunk = 4096;

// The bytes of `file` from `offset` on, `size` of them or up to its end: a read may stop short.
QByteArray bytesOf(const InputFile &file, qint64 offset, qint64 size)
{
    QByteArray bytes(qsizetype(size), '\0');
    qint64 read = 0;
    while (read < size) {
        const qint64 got = file.readAt(offset + read, bytes.data() + read, size - read);
        if (got <= 0)
            break;
        read += got;
    }
    bytes.truncate(qsizetype(read));
    return bytes;
}

// The same, all of them: the caller has checked that they lie inside the file.
QByteArray bytesInside(const InputFile &file, qint64 offset, qint64 size)
{
    QByteArray bytes = bytesOf(file, offset, size);
    if (bytes.size() != size)
        throw KalidorError(QStringLiteral("it could not be read to byte %1; check the disk and "
                                          "try again")
                               .arg(offset + size));
    return bytes;
}

// The name as written: the tag holds 7-bit ASCII, read here as Latin-1, its superset, so that
// a byte above 127 is a character still. A control character is no text. Throws KalidorError
// naming the colour.
std::string nameText(const std::array<QByteArrayView, 3> &parts, qint64 number, qint64 offset)
{
    QString name;
    for (const QByteArrayView part : parts)
        name += QString::fromLatin1(part);
    for (QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            throw KalidorError(QStringLiteral("the name of colour %1 (at byte %2), with its "
                                              "prefix and suffix, holds the byte 0x%3, which is "
                                              "no character; correct the name in the profile")
                                   .arg(number)
                                   .arg(offset)
                                   .arg(int(code), 2, 16, QChar(u'0')));
    }
    return name.toUtf8().toStdString();
}

// The L*, a*, b* of a colour's PCS words, by the profile's PCS.
LabValues labOfPcs(cmsColorSpaceSignature pcs, const cmsUInt16Number words[3])
{
    if (pcs == cmsSigLabData) {
        cmsCIELab lab;
        cmsLabEncoded2FloatV2(&lab, words);
        return { lab.L, lab.a, lab.b };
    }
    // XYZ relative to the one D50 white of every value made, Y = 100 for the white.
    cmsCIEXYZ xyz;
    cmsXYZEncoded2Float(&xyz, words);
    const CieXyz &white = d50White();
    return labD50FromXyz({ xyz.X * 100, xyz.Y * 100, xyz.Z * 100 }, white);
}

struct ProfileCloser {
    void operator()(cmsHPROFILE profile) const { cmsCloseProfile(profile); }
};

// The profile's PCS, as Little CMS reads its header and tag table (`head`, the bytes up to the
// table's end): it checks them as it would for the whole file, which it need not hold, since it
// is not asked for a tag.
cmsColorSpaceSignature profilePcs(const QByteArray &head)
{
    LcmsErrorCapture lcms;
    const std::unique_ptr<void, ProfileCloser> profile(
        cmsOpenProfileFromMemTHR(lcms.context(), head.constData(), cmsUInt32Number(head.size())));
    if (!profile)
        throw KalidorError(
            QStringLiteral("it cannot be opened as an ICC profile%1; export the profile again")
                .arg(lcms.errors()));
    return cmsGetPCS(profile.get());
}

// Refuses the tags that Little CMS does not read: one reaching past the size the header gives,
// or of more colours or device values than it takes.
void checkReadable(const IccLayout::NamedColourTag &tag, const QByteArray &head, qint64 fileSize)
{
    const qint64 profileSize = std::min(IccLayout::declaredSize(head), fileSize);
    const auto refuse = [&](const QString &why) {
        return KalidorError(QStringLiteral("its named-colour tag (ncl2) at byte %1 cannot be read: "
                                           "%2; export the profile again")
                                .arg(tag.offset)
                                .arg(why));
    };
    if (tag.offset + tag.size > profileSize)
        throw refuse(QStringLiteral("it reaches past the profile's size, %1 bytes by its header")
                         .arg(profileSize));
    if (tag.count > mostColours)
        throw refuse(QStringLiteral("it counts %1 colours, and at most %2 are read")
                         .arg(tag.count)
                         .arg(mostColours));
    if (tag.deviceCoordinates > mostDeviceValues)
        throw refuse(QStringLiteral("its colours have %1 device values, and at most %2 are read")
                         .arg(tag.deviceCoordinates)
                         .arg(mostDeviceValues));
}

void readColours(const InputFile &file, RowQueue &rows, const std::atomic<bool> &stopRequested)
{
    if (file.size() > largestProfile)
        throw KalidorError(QStringLiteral("it is %1 bytes long, more than an ICC profile can be")
                               .arg(file.size()));
    const IccLayout::NamedColourTag tag = IccLayout::namedColourTag(
        file.size(), [&](qint64 offset, qint64 size) { return bytesInside(file, offset, size); });
    const QByteArray head = bytesInside(file, 0, tag.tableEnd);
    const cmsColorSpaceSignature pcs = profilePcs(head);
    if (pcs != cmsSigLabData && pcs != cmsSigXYZData)
        throw KalidorError(QStringLiteral("its PCS (byte 20) is neither Lab nor XYZ, so its "
                                          "colours have no CIE values; export it with a Lab PCS"));
    checkReadable(tag, head, file.size());

    const QString origin = pcs == cmsSigLabData ? QStringLiteral("from the profile's PCS Lab")
                                                : QStringLiteral("from the profile's PCS XYZ");
    const qint64 colourSize = tag.colourSize();
    qint64 index = 0;
    while (index < tag.count && !stopRequested) {
        const qint64 chunk = std::min(coloursPerChunk, tag.count - index);
        const QByteArray colours = bytesInside(file, tag.colourOffset(index), chunk * colourSize);
        for (qint64 i = 0; i < chunk; ++i, ++index) {
            const QByteArrayView colour = QByteArrayView(colours).sliced(i * colourSize);
            // Up to its NUL, as Little CMS reads it; all 32 bytes when it has none.
            const QByteArrayView name = colour.first(32);
            const qsizetype nul = name.indexOf('\0');
            const std::string text
                = nameText({ tag.prefix, nul < 0 ? name : name.first(nul), tag.suffix }, index + 1,
                    tag.colourOffset(index));
            cmsUInt16Number words[3];
            for (int w = 0; w < 3; ++w)
                words[w]
                    = cmsUInt16Number(quint8(colour[32 + 2 * w]) << 8 | quint8(colour[33 + 2 * w]));
            // The texts are digits, '.' and '-': their Latin-1 is their UTF-8.
            const std::array<QString, 3> values = fewestDecimalTexts(labOfPcs(pcs, words));
            const std::array<QByteArray, 3> texts { values[0].toLatin1(), values[1].toLatin1(),
                values[2].toLatin1() };
            const auto view = [](const QByteArray &value) {
                return std::string_view(value.data(), std::size_t(value.size()));
            };
            rows.add({ int(index), index + 1, text,
                { view(texts[0]), view(texts[1]), view(texts[2]) }, origin, {} });
        }
    }
    rows.finish({ int(index) });
}

} // namespace

QString IccNamedColourSource::kindAndTest() const
{
    return QStringLiteral("an ICC named-colour profile (no ICC header of device class nmcl)");
}

SourceVerdict IccNamedColourSource::judge(
    const InputFile &file, const ReadOptions &, const std::atomic<bool> &) const
{
    const QByteArray bytes = bytesOf(file, 0, IccLayout::headerSize);
    if (!IccLayout::isProfileHeader(bytes))
        return {};
    const QByteArray deviceClass = IccLayout::deviceClass(bytes);
    if (deviceClass == "nmcl")
        return { true };
    return { false,
        QStringLiteral("an ICC profile, but not a named-colour one (its device class is %1, not "
                       "\"nmcl\")")
            .arg(IccLayout::signatureText(deviceClass)) };
}

qsizetype IccNamedColourSource::expectedRows(const InputFile &file) const
{
    // A colour's name, PCS words and a few device words.
    return qsizetype(file.size() / 46);
}

void IccNamedColourSource::read(const InputFile &file, RowQueue &rows, const ReadOptions &,
    const std::atomic<bool> &stopRequested) const
{
    readIntoRows(file, rows, [&] { readColours(file, rows, stopRequested); });
}
